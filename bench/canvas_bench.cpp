// One pointer motion step over the plan canvas: the cross-hair and the rubber
// band erased and drawn again with the not-xor pen, snapping and the read-out.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>

#include "app/state.h"
#include "canvas/plancanvas.h"
#include "platform/imagepicturebox.h"
#include "platform/mainframe.h"
#include "quiet_ui.h"

namespace {

// The members are constructed in declaration order, so st, frame and ui exist before the canvas is
// made from them in the constructor, and they are destroyed after it.
struct Rig {
  hx::AppState st;
  hx::MainFrame frame;
  hx::bench::QuietUi ui;
  std::unique_ptr<hx::PlanCanvas> canvas;

  // A 1280 x 1024 main window; the whole or the double view.
  Rig(bool doubleView, int16_t kind) {
    st.ModuleLen = 1820;
    st.CurStage = 0;
    st.ScaleIdx = 1;
    canvas = std::make_unique<hx::PlanCanvas>(st, frame, ui, std::make_unique<hx::ImagePictureBox>());
    // The size is the window's pixels times 15, so 19200 by 15360.
    canvas->SakuzOpen(1280 * 15, 1024 * 15);
    // Only the whole view zooms to everything; the double view keeps the canvas's own starting
    // view.
    if (!doubleView) canvas->ZoomAll();
    canvas->HeimDspFrame();
    // The command and point kind are set before the first move and the press, so both calls run
    // with them; the timed loop then only moves.
    st.CurCmd = 1;
    st.CurPtKind = kind;
    canvas->Picture3MouseMove(0, 0);
    canvas->Picture3MouseDown(1);
  }
};

void motion(benchmark::State& state, bool doubleView, int16_t kind) {
  Rig rig(doubleView, kind);
  float x = 100;
  for (auto _ : state) {
    // x climbs by 7.3 from 100 and goes back to 100 once it passes 900, so no two neighbouring
    // moves land on one point; the first move goes to (107.3, 64.38).
    x = x > 900 ? 100 : x + 7.3f;
    rig.canvas->Picture3MouseMove(x, x * 0.6f);
  }
  // The counter is the picture's pixel count, widthPx times heightPx, read after the timed loop.
  state.counters["px"] = rig.canvas->pic().widthPx() * rig.canvas->pic().heightPx();
}

void BM_MotionLineWhole(benchmark::State& s) { motion(s, false, 1); }
void BM_MotionBoxWhole(benchmark::State& s) { motion(s, false, 2); }
void BM_MotionCircleWhole(benchmark::State& s) { motion(s, false, 4); }
void BM_MotionLineDouble(benchmark::State& s) { motion(s, true, 1); }
void BM_MotionCircleDouble(benchmark::State& s) { motion(s, true, 4); }
void BM_MotionCrossOnlyWhole(benchmark::State& s) { motion(s, false, 0); }

BENCHMARK(BM_MotionCrossOnlyWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionLineWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionBoxWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionCircleWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionLineDouble)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionCircleDouble)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The platform is chosen when QGuiApplication is constructed, so it must be set before that to
  // run with no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts and painters
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
