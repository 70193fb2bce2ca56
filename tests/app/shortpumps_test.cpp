// The short pumps that only repaint (the fittings stage's blink, the symbol
// panel's settle, the 3D window's refresh) are no long steps: the user's
// input made meanwhile is not lost but runs once, after them.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/state.h"
#include "app/ui/mainwindow.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "platform/imagepicturebox.h"
#include "stages/cgsymbols/kigostage.h"
#include "stages/fittings/fitstage.h"
#include "support/scripted_ui.h"
#include "view3d/ui/view3dwindows.h"

namespace hx {
namespace {

TEST(ShortPumps, InputMadeDuringARepaintRunsOnceAfterIt) {
  AppState st;
  initPlanTables(st);
  MainFrame frame;
  test::ScriptedUi ui;
  MainWindow window{st, frame, ui};
  PlanCanvas canvas{st, frame, ui, std::make_unique<ImagePictureBox>()};
  PlanDraw draw{st, canvas.pic()};
  View3dWindows windows{window, frame, ui};
  const TateguView fittings = fittingsStageView(st, canvas.pic(), ui);
  const KigoView kigo = kigoStageView(canvas, draw, st, ui);
  const struct {
    const char* name;
    std::function<void()> pump;
  } pumps[] = {
      {"blink", fittings.dspH},
      {"painting out", fittings.dspE},
      {"settle", kigo.settle},
      {"3D refresh", [&] { windows.refresh3d(); }},
  };
  for (const auto& p : pumps) {
    SCOPED_TRACE(p.name);
    int clicks = 0, keys = 0;
    // A second click on the canvas and a key, at that instant, whichever
    // way the pump goes.
    const auto userActs = [&] {
      ui.sendInput([&] { ++clicks; });
      ui.sendInput([&] { ++keys; });
    };
    ui.onRepaint = userActs;
    ui.onPump = userActs;
    p.pump();
    ui.onRepaint = ui.onPump = nullptr;
    EXPECT_EQ(clicks + keys, 0) << "nothing runs inside the pump";
    ui.runInput();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(ui.droppedInput, 0);
    ui.runInput();
    EXPECT_EQ(clicks + keys, 2);
  }
}

}  // namespace
}  // namespace hx
