// The scene build on a plan of five floors whose room tables are full: 1000
// records per floor, rooms of every kind, three-point rooms and 200 treads.
// The first phases alone, then the whole build with 3000 plan elements on
// every floor and 100 roof lines per floor (and with a quarter and a half of
// that), and the roof height queries the walls of that build make. The
// builds share one build cache, as the 3D view's do; the program's own path
// (the 3D view building, holding the scene and building again) is measured
// with its memory, and behind the program's own progress window (Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <memory>

#include "cgbuild/parts/parts.h"
#include "cgbuild/roof/roofqueries.h"
#include "cgbuild/scene/scenebuild.h"
#include "plan/planviews.h"
#include "quiet_ui.h"
#include "support/large_plan.h"
#include "platform/ui/qtuiport.h"
#include "view3d/ui/view3dforms.h"
#include "view3d/view3d.h"

namespace {

// Pages the process faulted in so far: a build that gives its memory back and
// asks for it again pays for every page anew.
double pageFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_minflt + u.ru_majflt);
}

// Counts the pages faulted in by each build after the first of a run.
class RebuildFaults {
 public:
  void built() {
    if (++builds_ == 1) after_ = pageFaults();
  }
  void report(benchmark::State& state) const {
    if (builds_ > 1) state.counters["faultsPerRebuild"] = (pageFaults() - after_) / double(builds_ - 1);
  }

 private:
  int64_t builds_ = 0;
  double after_ = 0;
};

void BM_SceneBuildFirstPhases(benchmark::State& state) {
  hx::AppState st;
  hx::test::largeRooms(st);
  hx::bench::QuietUi ui;
  hx::cg::SceneBuilder builder;
  const auto cache = std::make_shared<hx::cg::BuildCache>();
  size_t vertices = 0;
  RebuildFaults faults;
  for (auto _ : state) {
    {
      hx::cg::BuildInput in{st, ui, nullptr, nullptr, [](hx::SceneScope&, hx::UiPort&) { return true; }, cache};
      auto ctx = builder.CGbild(in);
      vertices = ctx->SceneMB.vertexCount();
      benchmark::DoNotOptimize(ctx);
    }
    faults.built();
  }
  state.counters["vertices"] = double(vertices);
  faults.report(state);
}
BENCHMARK(BM_SceneBuildFirstPhases)->Unit(benchmark::kMillisecond);

// The argument is the fill of the tables in per cent.
void BM_SceneBuildWhole(benchmark::State& state) {
  hx::AppState st;
  hx::test::largePlan(st, int(state.range(0)));
  hx::bench::QuietUi ui;
  hx::cg::SceneBuilder builder;
  const auto cache = std::make_shared<hx::cg::BuildCache>();
  size_t vertices = 0;
  int skipped = 0;
  RebuildFaults faults;
  for (auto _ : state) {
    {
      hx::cg::BuildInput in{st, ui, nullptr, nullptr, [](hx::SceneScope&, hx::UiPort&) { return true; }, cache};
      auto ctx = builder.CGbild(in);
      vertices = ctx->SceneMB.vertexCount();
      skipped = ctx->skipped.parts;
      benchmark::DoNotOptimize(ctx);
    }
    faults.built();
  }
  state.counters["vertices"] = double(vertices);
  state.counters["skipped"] = skipped;
  faults.report(state);
}
BENCHMARK(BM_SceneBuildWhole)->Unit(benchmark::kMillisecond)->Arg(25)->Arg(50)->Arg(100);
// The first build of a process alone (run it filtered, in a process of its
// own): the one that finds no memory freed by an earlier build.
BENCHMARK(BM_SceneBuildWhole)->Name("BM_SceneBuildFirst")->Unit(benchmark::kMillisecond)->Arg(100)->Iterations(1);

// The 3D view's windows as the build needs them: no surface (the build
// renders nothing), a silent progress window.
class BenchViewHost : public hx::View3dHost {
 public:
  void openWindows() override {}
  void closeWindows() override {}
  hx::rm::Host* surface() override { return nullptr; }
  void showNavigation(bool) override {}
  hx::cg::BuildProgress* openProgress() override { return &silent; }
  void closeProgress() override {}
  void settingsDialog() override {}
  void outputsEnabled() override {}
  int speed() const override { return 5; }
  bool turnHouse() const override { return true; }
  hx::cg::SilentProgress silent;
};

double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024;
}

// The program's rebuild of the full plan: the 3D view builds and holds its
// scene, then each iteration builds again as a confirmed "3D表示" does. Run
// it filtered, in a process of its own: the peaks are the process's, so it
// runs once, five rebuilds long. The counters give the peak after the first
// build, the peak after the rebuilds and the ratio of the two above what the
// process held before building.
void BM_ProgramRebuild(benchmark::State& state) {
  hx::AppState st;
  hx::test::largePlan(st, int(state.range(0)));
  hx::bench::QuietUi ui;
  BenchViewHost host;
  hx::View3d view(st, ui, host);
  view.reload = [](hx::SceneScope&, hx::UiPort&) { return true; };
  const double before = peakMb();
  view.CGSAKU();
  if (!view.sceneReady()) state.SkipWithError("the first build made nothing");
  const double first = peakMb();
  const double faults = pageFaults();
  for (auto _ : state) view.CGSAKU();
  state.counters["faultsPerRebuild"] = (pageFaults() - faults) / double(state.iterations());
  const double rebuilt = peakMb();
  state.counters["firstPeakMB"] = first;
  state.counters["rebuildPeakMB"] = rebuilt;
  state.counters["ratio"] = (rebuilt - before) / (first - before);
  state.counters["faces"] = double(view.hold().SceneMB.faceCount());
}
BENCHMARK(BM_ProgramRebuild)->Unit(benchmark::kMillisecond)->Arg(100)->Iterations(5);

QApplication& widgetsApp() {
  static int argc = 1;
  static char name[] = "scene_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication a(argc, argv);
  return a;
}

// The program's port, its boxes answered at once.
class AnsweringUi : public hx::QtUiPort {
 public:
  int msgBox(const QString&, int, const QString&) override { return hx::mb::Ok; }
};

// The program's progress window FormBild, shown and pumped as the 3D view's.
class WindowViewHost : public BenchViewHost {
 public:
  explicit WindowViewHost(hx::UiPort& ui) : ui_(ui) {}
  hx::cg::BuildProgress* openProgress() override {
    bild_ = std::make_unique<hx::FormBild>(ui_);
    bild_->show();
    ui_.letWindowsPaint();
    return bild_.get();
  }
  void closeProgress() override {
    if (bild_) bild_->hide();
    bild_.reset();
  }

 private:
  hx::UiPort& ui_;
  std::unique_ptr<hx::FormBild> bild_;
};

// The same rebuild behind the real progress window: what the user waits.
void BM_ProgramRebuildWindow(benchmark::State& state) {
  widgetsApp();
  hx::AppState st;
  hx::test::largePlan(st, int(state.range(0)));
  AnsweringUi ui;
  WindowViewHost host(ui);
  hx::View3d view(st, ui, host);
  view.reload = [](hx::SceneScope&, hx::UiPort&) { return true; };
  view.CGSAKU();
  if (!view.sceneReady()) state.SkipWithError("the first build made nothing");
  for (auto _ : state) view.CGSAKU();
  state.counters["faces"] = double(view.hold().SceneMB.faceCount());
}
BENCHMARK(BM_ProgramRebuildWindow)->Unit(benchmark::kMillisecond)->Arg(100)->Iterations(5);

// The roof heights the walls of that build ask for: both ends of every line
// element of every floor, probed 6 units inside, on the build's roof tables.
void BM_WallRoofHeights(benchmark::State& state) {
  hx::AppState st;
  hx::test::largePlan(st);
  hx::bench::QuietUi ui;
  hx::cg::SceneBuilder builder;
  hx::cg::BuildInput in{st, ui, nullptr, nullptr, [](hx::SceneScope&, hx::UiPort&) { return true; }};
  auto ctx = builder.CGbild(in);
  const hx::cg::roof::RoofIndex roof(ctx->roof);
  for (auto _ : state) {
    float sum = 0;
    for (int f = 1; f <= 5; ++f)
      for (int i = 1; i <= hx::MaxPlanElems; ++i) {
        const hx::PlanElem e = hx::planElem(ctx->plan, f, i);
        if (!hx::isLineElem(e.kind)) continue;
        const float x1 = float(e.x1 / 10.0), y1 = float(-e.y1 / 10.0), x2 = float(e.x2 / 10.0),
                    y2 = float(-e.y2 / 10.0);
        float XB1, YB1, XB2, YB2, h = 0;
        hx::cg::Hpxy(x1, y1, x2, y2, XB1, YB1, XB2, YB2);
        sum += hx::cg::roof::YchkLine(roof, f, 500, x1, y1, h, XB1, YB1);
        sum += hx::cg::roof::YchkLine(roof, f, 500, x2, y2, h, XB2, YB2);
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WallRoofHeights)->Unit(benchmark::kMillisecond);

}  // namespace
