// The Edit menu's mirror items driven through the shell with the drawing
// stage registered from its logic alone: no main window, no tool panel.
#include <gtest/gtest.h>

#include "app/shellcmds.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "stages/drawing/drawingstage.h"
#include "support/app_env.h"

namespace hx {
namespace {

// Every window request does nothing and startProgram reports failure, so the shell runs the Edit
// menu without any widgets.
struct NoWindows : ShellHost {
  void openPanel(int16_t) override {}
  void closePanel() override {}
  void openCanvas() override {}
  void closeCanvas() override {}
  void showPlanFileDialog() override {}
  void showKihonDialog() override {}
  void showEnvDialog() override {}
  void showAboutBox() override {}
  void openDocument(const QString&, std::function<void(OpenFailure)>) override {}
  bool startProgram(const QString&, const QString&) override { return false; }
};

TEST(DrawingHeadless, MirrorItemsRunTheRegisteredExecutor) {
  test::AppEnv env;
  AppState& st = env.st;
  PlanCanvas canvas(st, env.frame, env.ui, std::make_unique<RecordingPictureBox>());
  PlanDraw draw(st, canvas.pic());
  attachPlanDraw(canvas, draw);
  DrawingStage drawing(st, env.frame, env.ui, canvas, draw);
  drawing.attach();
  NoWindows windows;
  ShellHooks hooks;
  // The shell reaches the drawing stage's Edit executor through the canvas stage list that
  // drawing.attach() filled; without this pointer the mirror commands would find no executor to
  // call.
  hooks.stages = &canvas.stages;
  hooks.HeimDsp = [&] { canvas.HeimDsp(); };
  Shell shell(st, env.frame, env.ui, windows, hooks);

  st.CurStage = 0;
  // One wall from (0, 480) to (960, 480) with kind 1 in field 5; the count of 2 makes it the
  // single live entry, because the count is the next free index.
  const int16_t wall[] = {0, 480, 960, 480, 1};
  for (int k = 1; k <= 5; ++k) st.PlanElemTbl(k, 1, 1) = wall[k - 1];
  st.PlanElemCnt(1) = 2;
  auto x1 = [&] { return st.PlanElemTbl(1, 1, 1); };
  // Command 44 is checked on field 1 (x) and command 43 on field 2 (y); running either command
  // once must change the value, and running it again must restore it.
  for (int16_t cmd : {44, 43}) {
    const int16_t before = cmd == 44 ? x1() : st.PlanElemTbl(2, 1, 1);
    shell.editCommand(cmd);
    const int16_t after = cmd == 44 ? x1() : st.PlanElemTbl(2, 1, 1);
    EXPECT_NE(after, before) << cmd;
    shell.editCommand(cmd);
    EXPECT_EQ(cmd == 44 ? x1() : st.PlanElemTbl(2, 1, 1), before) << cmd;
  }
  EXPECT_EQ(st.CurCmd, 0);
}

}  // namespace
}  // namespace hx
