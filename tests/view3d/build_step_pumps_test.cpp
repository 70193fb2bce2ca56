// The 3D build's step pumps on its clock from its start to its end: the
// window's first frame, drawn inside the step, lets the windows paint
// between its pieces, and the step's last pump comes after that frame,
// before the progress window closes.
#include <gtest/gtest.h>

#include "base/steppump.h"
#include "cgbuild/scene/scenebuild.h"
#include "platform/rm/headlesshost.h"
#include "view3d_fixture.h"

namespace hx {
namespace {

// A window whose first frame is drawn in pieces, the step's pump asked after
// each, as the program's window does.
struct PiecewiseWindow : rm::HeadlessHost {
  static constexpr int Pieces = 10;
  const test::ScriptedUi* ui = nullptr;
  int pumpsInside = -1;
  bool drawn = false;
  void prepareDrawing(const std::function<void()>& between) override {
    const int before = ui->pumps;
    for (int i = 0; i < Pieces; ++i)
      if (between) between();
    pumpsInside = ui->pumps - before;
    drawn = true;
  }
};

struct BuildStep : test::View3dFixture {
  PiecewiseWindow window;
  cg::UiBuildProgress pumping{ui};

  void SetUp() override {
    View3dFixture::SetUp();
    window.ui = &ui;
    host.surfaceHost = &window;
    host.progress = &pumping;
  }
};

TEST_F(BuildStep, TheFirstFramePumpsOnTheStepsClockToTheEnd) {
  struct Case {
    const char* what;
    int64_t msPerRead;  // how far the clock moves at each reading
    int minInside, maxInside;
    bool pumpAfterFrame;
  } const cases[] = {
      {"a clock that moves", StepPump::IntervalMs, PiecewiseWindow::Pieces, PiecewiseWindow::Pieces, true},
      {"a clock that stands", 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.drawn = false;
    int64_t now = 0;
    view.pumpClock = [&] { return now += c.msPerRead; };
    const int closedBefore = host.progressClosed;
    int afterFrame = 0, total = 0;
    ui.onPump = [&] {
      ++total;
      afterFrame += window.drawn && host.progressClosed == closedBefore;
    };
    if (view.isOpen()) view.rebuild();
    else view.CGview();
    ui.onPump = nullptr;
    ASSERT_TRUE(view.sceneReady());
    ASSERT_TRUE(window.drawn);
    EXPECT_GE(window.pumpsInside, c.minInside);
    EXPECT_LE(window.pumpsInside, c.maxInside);
    EXPECT_GT(total, window.pumpsInside) << "the build pumps before its frame";
    if (c.pumpAfterFrame) {
      EXPECT_GT(afterFrame, 0) << "a pump after the frame, before the progress window closed";
    }
  }
}

}  // namespace
}  // namespace hx
