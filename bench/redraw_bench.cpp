// The full redraw of a floor filled to the limits of its tables, in the whole
// view, for each stage view.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "app/state.h"
#include "base/paths.h"
#include "canvas/draw_fixture.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "platform/imagepicturebox.h"
#include "platform/mainframe.h"
#include "quiet_ui.h"

namespace {

using namespace hx;

// 1000 rooms, 3000 plan elements, 4500 symbol elements and 3000 CG panels on
// floor 1, spread over the plan area; floor 2 gets rooms for the roof view.
void fillToLimits(AppState& st) {
  test::sizePlan(st);
  const int x0 = -9600, y0 = -4800;  // stored units
  for (int i = 0; i < 1000; ++i) {
    const int cx = x0 + (i % 50) * 480, cy = y0 + (i / 50) * 480;
    const int kind = 1 + i % 22;
    if (i % 10 == 9)
      test::addRoom(st, 1, {cx, cy, cx + 480, cy, kind, cx, cy + 480, 10011});
    else
      test::addRoom(st, 1, {cx, cy, cx + 480, cy + 480, kind, 0, 0, 11 + i % 9});
    test::addRoom(st, 2, {cx, cy, cx + 480, cy + 480, kind, 0, 0, 0});
  }
  const int kinds[] = {1, 1, 1, 2, 4, 5, 6, 7, 8, 3, 11, 14, 16, 301, 18};
  for (int i = 0; i < 3000; ++i) {
    const int cx = x0 + (i % 60) * 400, cy = y0 + (i / 60) * 240;
    const int k = kinds[i % 15];
    const bool column = k == 3 || k == 14 || k == 16;
    test::addElem(st, 1, {cx, cy, column ? 0 : cx + 960, column ? 0 : cy, k, k == 4 ? (i % 2) * 20000 : 2005, 120});
  }
  for (int i = 0; i < 4500; ++i) {
    const int cx = x0 + (i % 75) * 320, cy = y0 + (i / 75) * 240;
    switch (i % 6) {
      case 0: test::addKigo(st, 1, {cx, cy, cx + 300, cy + 200, 1}); break;
      case 1: test::addKigo(st, 1, {cx, cy, cx + 300, cy, 2}); break;
      case 2: test::addKigo(st, 1, {cx, cy, 2 * 10 + 5, 182, 10}); break;
      case 3: test::addKigo(st, 1, {cx, cy, 20, 0, 7284}); break;
      case 4: test::addKigo(st, 1, {cx, cy, 0, static_cast<int16_t>(0x82A0), 9}); break;
      default: test::addKigo(st, 1, {cx, cy, cx + 200, cy + 200, 14}); break;
    }
  }
  for (int i = 0; i < 3000; ++i) {
    const double cx = x0 + (i % 60) * 400, cy = y0 + (i / 60) * 240;
    const int kinds7[] = {1, 2, 5, 8, 3};
    const int k = kinds7[i % 5];
    test::addPanel(st, 1, {cx, cy, cx + 300, cy + (k == 2 ? 0 : 200), 455, 0, cx + 150, cy + 300, double(k), 105});
  }
}

struct Rig {
  AppState st;
  MainFrame frame;
  hx::bench::QuietUi ui;
  std::unique_ptr<PlanCanvas> canvas;
  std::unique_ptr<PlanDraw> draw;
  explicit Rig(int mainW = 1280, int mainH = 1024) {
    fillToLimits(st);
    canvas = std::make_unique<PlanCanvas>(st, frame, ui, std::make_unique<ImagePictureBox>());
    draw = std::make_unique<PlanDraw>(st, canvas->pic());
    draw->frame = &frame;
    draw->ui = &ui;
    attachPlanDraw(*canvas, *draw);
    // a main window of 1280 x 1024 pixels: the whole view is 1139 x 796 pixels
    canvas->SakuzOpen(mainW * 15, mainH * 15);
    st.ZoomState = 0;
    canvas->ZoomAll();
  }
};

// The CG symbol view when every tenth panel is a part shown by its picture
// (one 64 x 48 bitmap shared by all 300 parts).
void BM_HeimDspPartPictures(benchmark::State& state) {
  static Rig rig;
  static QTemporaryDir dir;
  static bool ready = false;
  if (!ready) {
    QImage pic(64, 48, QImage::Format_RGB32);
    pic.fill(qRgb(255, 255, 255));
    for (int y = 8; y < 40; ++y)
      for (int x = 8; x < 56; ++x) pic.setPixel(x, y, qRgb(150, 90, 40));
    pic.save(dir.filePath("part.bmp"), "BMP");
    const QString stored = storedPath(dir.filePath("part.dxf"));
    for (int i = 1; i <= rig.st.CgPanelCnt(1); i += 10) {
      rig.st.CgPanelTbl(9, 1, i) = 7;
      rig.st.CgPanelTbl(5, 1, i) = float((i / 10 % 4) * 10000);
      rig.st.CgPanelFile(1, i) = stored;
    }
    ready = true;
  }
  rig.st.CurStage = 3;
  for (auto _ : state) rig.canvas->HeimDsp();
}
BENCHMARK(BM_HeimDspPartPictures)->Unit(benchmark::kMillisecond);

void BM_HeimDsp(benchmark::State& state) {
  static Rig rig;
  rig.st.CurStage = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    rig.canvas->HeimDsp();
    benchmark::DoNotOptimize(rig.canvas->pic().widthPx());
  }
  state.counters["px_w"] = rig.canvas->pic().widthPx();
  state.counters["px_h"] = rig.canvas->pic().heightPx();
}
// The CG symbol view on a main window of 1920 x 1200 pixels (1779 x 1245).
void BM_HeimDspLargeWindow(benchmark::State& state) {
  static Rig rig(1920, 1200);
  rig.st.CurStage = static_cast<int16_t>(state.range(0));
  for (auto _ : state) rig.canvas->HeimDsp();
  state.counters["px_w"] = rig.canvas->pic().widthPx();
  state.counters["px_h"] = rig.canvas->pic().heightPx();
}
BENCHMARK(BM_HeimDspLargeWindow)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HeimDsp)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

// Text needs a GUI application (fonts); no display is needed.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
