// Drawing and writing a scene of 100,000 faces: one frame at 1024 x 768 with
// the OpenGL renderer (Mesa's software renderer under Xvfb), and its text and
// binary X files; the shipped sample house in the 3D view: opening it (plan
// reload and build) and one animation step (tick and picture); the first
// frame after a build of the large plan, with its buffers made by the frame
// itself or before it, inside the build's step; that build in a window on
// the screen behind its progress window, its first frame drawn inside the
// step or by the paint after it, and the longest the windows stand still.
// Run under xvfb-run with QT_QPA_PLATFORM=xcb.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/rm/glrenderer.h"
#include "platform/rm/offscreen.h"
#include "platform/rm/ui/rmview.h"
#include "app/startup.h"
#include "app/state.h"
#include "base/paths.h"
#include "cgsettings/cgfiles.h"
#include "plan/planstore.h"
#include "support/large_plan.h"
#include "platform/rm/xfile.h"
#include "view3d/dx7support.h"
#include "view3d/ui/view3dforms.h"
#include "view3d/view3d.h"

using namespace hx;
using namespace hx::rm;

namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "render_bench";
  static char* argv[] = {name, nullptr};
  static QApplication a(argc, argv);
  return a;
}

// Answers nothing: the benchmark shows no boxes.
struct QuietUi : UiPort {
  int msgBox(const QString&, int, const QString&) override { return mb::Ok; }
  void beep() override {}
  Pointer pointer() const override { return Pointer::Default; }
  void setPointer(Pointer) override {}
  void setMainEnabled(bool) override {}
  QString inputDialog(const QString&, const QString&, const QString&) override { return {}; }
};

// A house-like scene: boxes on a grid, every twentieth one glass, a third of
// them textured, all merged into three builders under one turning frame.
struct Scene {
  // The application must exist before the offscreen window below.
  struct AppFirst {
    AppFirst() { app(); }
  } appFirst;
  QuietUi ui;
  Dx7D3drmSupport dx{ui};
  OffscreenHost host{QSize(1024, 768)};
  MeshBuilderRef house, glass, ground;
  FrameRef frame;
  int faces = 0;

  Scene() {
    if (!dx.Init(&host)) return;
    dx.Viewport()->SetField(2.0f), dx.Viewport()->SetFront(2.0f), dx.Viewport()->SetBack(500.0f);
    dx.Scene()->SetSceneBackgroundRGB(0.6f, 0.8f, 1.0f);
    dx.Scene()->AddLight(dx.CreateLightRGB(light::Ambient, 0.4f, 0.4f, 0.4f));
    FrameRef lf = dx.CreateFrame();
    lf->AddLight(dx.CreateLightRGB(light::Directional, 1, 1, 1));
    lf->SetOrientation(dx.Scene(), -1, -1, 1, 0, 0, 1);
    TextureRef tex[3];
    for (int t = 0; t < 3; ++t) {
      QImage img(128, 128, QImage::Format_RGB32);
      img.fill(qRgb(80 * t, 120, 200 - 60 * t));
      tex[t] = std::make_shared<Texture>(img, QStringLiteral("t%1.bmp").arg(t));
    }
    house = dx.CreateMeshBuilder();
    glass = dx.CreateMeshBuilder();
    ground = dx.CreateMeshBuilder();
    MaterialRef shiny = dx.CreateMaterial(50);
    const int n = 100000 / 6 + 1;
    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i) {
      MeshBuilderRef part = dx.CreateMeshBuilder();
      float b = 0.3f, c = 0.45f;
      dx.Cube(*part, 0.35f, b, c);
      for (int k = 0; k < 8; ++k) part->SetTextureCoordinates(k, float(k & 1), float((k >> 1) & 1));
      part->Translate(float(i % side) - side / 2.0f, float((i / side) % 7) * 0.8f - 2, float(i / side) * 0.9f - side * 0.45f);
      if (i % 20 == 0) {
        part->SetColor(Dx7D3drmSupport::RGBA(0.6f, 0.8f, 0.9f, 0.6f));
        part->SetMaterial(shiny);
        glass->AddMeshBuilder(*part);
      } else {
        part->SetColorRGB(0.9f, 0.85f, 0.7f);
        if (i % 3 == 0) part->SetTexture(tex[i % 9 / 3]);
        house->AddMeshBuilder(*part);
      }
    }
    float gy = 0.1f, gz = 60;
    dx.Cube(*ground, 60, gy, gz);
    ground->Translate(0, -3, 0);
    ground->SetColorRGB(0.3f, 0.6f, 0.3f);
    faces = house->GetFaceCount() + glass->GetFaceCount() + ground->GetFaceCount();
    frame = dx.CreateFrame();
    frame->AddVisual(ground);
    frame->AddVisual(house);
    frame->AddVisual(glass);
    frame->SetPosition(dx.Scene(), 0, -20, 70.71f);
    frame->SetRotation(dx.Camera(), 0, 1, 0, 0.05f);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_RenderFrame100k(benchmark::State& state) {
  Scene& s = scene();
  if (!s.dx.Initialized() || !s.host.renderer().ok()) {
    state.SkipWithError("no OpenGL");
    return;
  }
  s.dx.Render(0);  // buffers made once
  for (auto _ : state) {
    s.dx.Scene()->Move(1.0);  // what a tick does before drawing
    s.dx.Viewport()->Clear(3);
    s.dx.Viewport()->Render(s.dx.Scene());
    s.host.renderer().renderOnly(*s.dx.Device(), QSize(1024, 768));
  }
  state.counters["faces"] = s.faces;
  state.counters["translucent"] = s.host.renderer().renderer().lastTranslucentFaces();
}
BENCHMARK(BM_RenderFrame100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderFrame100kWithReadback(benchmark::State& state) {
  Scene& s = scene();
  if (!s.dx.Initialized()) {
    state.SkipWithError("no OpenGL");
    return;
  }
  for (auto _ : state) s.dx.Tick(1.0);  // moves, draws and reads the picture back
}
BENCHMARK(BM_RenderFrame100kWithReadback)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderFirstFrame100k(benchmark::State& state) {
  Scene& s = scene();
  if (!s.dx.Initialized()) {
    state.SkipWithError("no OpenGL");
    return;
  }
  for (auto _ : state) {
    s.house->Translate(0, 0, 0);  // changed: its buffers are made again
    s.glass->Translate(0, 0, 0);
    s.dx.Viewport()->Render(s.dx.Scene());
    s.host.renderer().renderOnly(*s.dx.Device(), QSize(1024, 768));
  }
}
BENCHMARK(BM_RenderFirstFrame100k)->Unit(benchmark::kMillisecond);

void BM_XFileText100k(benchmark::State& state) {
  Scene& s = scene();
  MeshBuilderRef all = s.house->Clone();
  all->AddMeshBuilder(*s.glass);
  all->AddMeshBuilder(*s.ground);
  for (auto _ : state) benchmark::DoNotOptimize(xFileBytes(*all, xof::Text, xof::All));
  state.counters["faces"] = all->GetFaceCount();
}
BENCHMARK(BM_XFileText100k)->Unit(benchmark::kMillisecond);

void BM_XFileBinary100k(benchmark::State& state) {
  Scene& s = scene();
  MeshBuilderRef all = s.house->Clone();
  all->AddMeshBuilder(*s.glass);
  for (auto _ : state) benchmark::DoNotOptimize(xFileBytes(*all, xof::Binary, xof::All));
}
BENCHMARK(BM_XFileBinary100k)->Unit(benchmark::kMillisecond);

// A 3D view whose window is offscreen, with a silent progress.
struct OffscreenView : View3dHost {
  struct AppFirst {
    AppFirst() { app(); }
  } appFirst;
  QuietUi ui;
  AppState st;
  OffscreenHost host{QSize(1024, 768)};
  View3d view{st, ui, *this};
  cg::SilentProgress progress;

  void openWindows() override {}
  void closeWindows() override {}
  rm::Host* surface() override { return &host; }
  void showNavigation(bool) override {}
  cg::BuildProgress* openProgress() override { return &progress; }
  void closeProgress() override {}
  void settingsDialog() override {}
  void outputsEnabled() override {}
  int speed() const override { return 5; }
  bool turnHouse() const override { return true; }
};

// The sample house in a 3D view whose window is offscreen.
struct SampleView : OffscreenView {
  SampleView() {
    initPlanTables(st);
    st.AppDir = findAppDir();
    initCgState(st, st.AppDir);
    st.DataDir[1] = st.AppDir + QStringLiteral("DATA3\\");
    st.PlanName = QStringLiteral("SAMPLE");
    view.planLoad = [this] { return PlanLoad(st, ui); };
  }
  void openWindows() override {
    view.windowLoaded();
    view.panelLoaded();
  }
  void settingsDialog() override { view.confirmSettings(); }
};

// The sample plan the build ships; absent, there is nothing to measure.
bool samplePlanShipped(const SampleView& s) {
  return FileCheck(s.st.DataDir[1] + s.st.PlanName + QStringLiteral(".M1")) == 1;
}

void BM_SampleHouseOpenView(benchmark::State& state) {
  SampleView s;
  if (!samplePlanShipped(s)) {
    state.SkipWithError("no sample plan in the program folder");
    return;
  }
  for (auto _ : state) {
    s.view.CGview();
    if (!s.view.sceneReady()) {
      state.SkipWithError("the sample house did not build");
      return;
    }
    s.view.close();
  }
}
BENCHMARK(BM_SampleHouseOpenView)->Unit(benchmark::kMillisecond);

void BM_SampleHouseAnimationStep(benchmark::State& state) {
  SampleView s;
  if (!samplePlanShipped(s)) {
    state.SkipWithError("no sample plan in the program folder");
    return;
  }
  s.view.CGview();
  if (!s.view.sceneReady() || !s.view.dx().Initialized()) {
    state.SkipWithError("the sample house did not build");
    return;
  }
  s.view.press(Motion::Right);
  for (auto _ : state) s.view.Animate();  // one tick: move, draw, picture
  s.view.AnimaKill();
  state.counters["faces"] = double(s.view.hold().SceneMB.faceCount());
}
BENCHMARK(BM_SampleHouseAnimationStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The large plan (every table at its limit) built in a 3D view whose window
// is offscreen.
struct LargeView : OffscreenView {
  LargeView() {
    test::largePlan(st, 100);
    view.reload = [](SceneScope&, UiPort&) { return true; };
  }
};

void changeAll(const FrameRef& frame) {
  for (const MeshBuilderRef& mb : frame->visuals())
    if (mb) mb->Translate(0, 0, 0);  // changed: its buffers are made again
  for (const FrameRef& c : frame->children()) changeAll(c);
}

// The argument: 0, the frame makes every buffer (what the first paint after
// a build did); 1, they were made before (inside the build's step), and the
// frame only draws; 2, a frame of an unchanged scene, for comparison.
void BM_LargePlanFirstFrame(benchmark::State& state) {
  LargeView s;
  s.view.CGSAKU();
  const DeviceRef dev = s.view.dx().Device();
  if (!s.view.sceneReady() || !dev || !dev->drawnScene || !s.host.renderer().ok()) {
    state.SkipWithError("no OpenGL, or nothing built");
    return;
  }
  const QSize size(1024, 768);
  s.host.renderer().renderOnly(*dev, size);  // the context current from here on
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) < 2) changeAll(dev->drawnScene->GetScene());
    if (state.range(0) == 1) s.host.renderer().renderer().prepare(*dev);
    state.ResumeTiming();
    s.host.renderer().renderOnly(*dev, size);
  }
  state.counters["faces"] = double(s.view.hold().SceneMB.faceCount());
}
BENCHMARK(BM_LargePlanFirstFrame)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2)->ArgName("prepared");

// What the build's step now takes for the buffers of that frame.
void BM_LargePlanPrepare(benchmark::State& state) {
  LargeView s;
  s.view.CGSAKU();
  const DeviceRef dev = s.view.dx().Device();
  if (!s.view.sceneReady() || !dev || !dev->drawnScene || !s.host.renderer().ok()) {
    state.SkipWithError("no OpenGL, or nothing built");
    return;
  }
  s.host.renderer().renderOnly(*dev, QSize(1024, 768));
  for (auto _ : state) {
    state.PauseTiming();
    changeAll(dev->drawnScene->GetScene());
    state.ResumeTiming();
    s.host.renderer().renderer().prepare(*dev);
  }
}
BENCHMARK(BM_LargePlanPrepare)->Unit(benchmark::kMillisecond);

// The large plan built in a 3D view whose window is on the screen, behind
// the build's progress window; the step's pumps let the windows paint, as
// the program's port does.
struct ShownLargeView : View3dHost {
  struct AppFirst {
    AppFirst() { app(); }
  } appFirst;
  using Clock = std::chrono::steady_clock;
  struct PaintingUi : QuietUi {
    std::vector<Clock::time_point> pumps;
    void letWindowsPaint() override {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      pumps.push_back(Clock::now());
    }
  } ui;
  AppState st;
  RmView window;
  // The step as it was: it makes the buffers only, and the first paint
  // after it draws the frame.
  struct BuffersOnly : Host {
    RmView& v;
    explicit BuffersOnly(RmView& view) : v(view) {}
    QSize clientSize() const override { return v.clientSize(); }
    QRect windowRect() const override { return v.windowRect(); }
    void setWindowRect(const QRect& r) override { v.setWindowRect(r); }
    bool glAvailable() const override { return v.glAvailable(); }
    void present(Device& device) override { v.present(device); }
    void prepareDrawing(const std::function<void()>& between) override { v.prepareBuffers(between); }
    QImage grabDisplayed() override { return v.grabDisplayed(); }
    void setFullScreen(bool on) override { v.setFullScreen(on); }
    void setCursorHidden(bool hidden) override { v.setCursorHidden(hidden); }
  } buffersOnly{window};
  bool frameInStep;
  View3d view{st, ui, *this};
  FormBild bild{ui};

  explicit ShownLargeView(bool inStep) : frameInStep(inStep) {
    test::largePlan(st, 100);
    view.reload = [](SceneScope&, UiPort&) { return true; };
    window.resize(1024, 768);
    window.show();
    for (int i = 0; i < 20 && !window.context(); ++i) QCoreApplication::processEvents();
  }
  void openWindows() override {}
  void closeWindows() override {}
  rm::Host* surface() override { return frameInStep ? static_cast<Host*>(&window) : &buffersOnly; }
  void showNavigation(bool) override {}
  cg::BuildProgress* openProgress() override {
    bild.show();
    ui.letWindowsPaint();
    return &bild;
  }
  void closeProgress() override { bild.hide(); }
  void settingsDialog() override {}
  void outputsEnabled() override {}
  int speed() const override { return 5; }
  bool turnHouse() const override { return true; }

  struct Timed {
    double step = 0, after = 0, stillMax = 0;
    int paintsAfter = 0;
  };
  // A build and the event loop's turn after it, in milliseconds; the
  // longest stretch without a pump runs from the build's start to the end
  // of that turn (the windows standing still).
  Timed build() {
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    ui.pumps.clear();
    const auto t0 = Clock::now();
    view.CGSAKU();
    const auto t1 = Clock::now();
    const int paints = window.paints();
    QCoreApplication::processEvents();
    const auto t2 = Clock::now();
    Timed t{ms(t1 - t0), ms(t2 - t1), 0, window.paints() - paints};
    ui.pumps.insert(ui.pumps.begin(), t0);
    ui.pumps.push_back(t2);
    for (size_t i = 1; i < ui.pumps.size(); ++i) t.stillMax = std::max(t.stillMax, ms(ui.pumps[i] - ui.pumps[i - 1]));
    return t;
  }
};

// The argument: 0, the paint after the step draws the first frame; 1, the
// step draws it and the window only shows it. Each iteration is a rebuild
// and the event loop's turn after it; the time is the whole, the counters
// split it (milliseconds per rebuild), give the longest stretch without a
// pump of the first build of the view (the process's first, run alone) and
// of the rebuilds, and count the frames drawn after the step.
void BM_LargePlanShownRebuild(benchmark::State& state) {
  ShownLargeView s(state.range(0) == 1);
  const ShownLargeView::Timed first = s.build();
  if (!s.view.sceneReady() || !s.window.context()) {
    state.SkipWithError("no OpenGL window, or nothing built");
    return;
  }
  double step = 0, after = 0, still = 0;
  int paintsAfter = 0;
  for (auto _ : state) {
    const ShownLargeView::Timed t = s.build();
    step += t.step, after += t.after, still = std::max(still, t.stillMax);
    paintsAfter += t.paintsAfter;
    state.SetIterationTime((t.step + t.after) / 1000);
  }
  state.counters["step_ms"] = benchmark::Counter(step, benchmark::Counter::kAvgIterations);
  state.counters["after_ms"] = benchmark::Counter(after, benchmark::Counter::kAvgIterations);
  state.counters["paintsAfter"] = benchmark::Counter(paintsAfter, benchmark::Counter::kAvgIterations);
  state.counters["firstStillMax_ms"] = first.stillMax;
  state.counters["stillMax_ms"] = still;
}
BENCHMARK(BM_LargePlanShownRebuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Arg(0)->Arg(1)->ArgName("frameInStep");

}  // namespace
