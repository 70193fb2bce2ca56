// What most tests of the shell and the plan dialogs start from: a program
// folder of their own, a state object with the plan tables sized as start-up
// sizes them, the main window model and a scripted UI.
#pragma once

#include <memory>

#include "app/startup.h"
#include "app/state.h"
#include "platform/mainframe.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx::test {

struct AppEnv {
  TempDir dir;
  std::unique_ptr<AppState> stp = std::make_unique<AppState>();
  AppState& st = *stp;
  MainFrame frame;
  ScriptedUi ui;
  AppEnv() {
    st.AppDir = dir.stored();
    initPlanTables(st);
    st.DataDir[1] = dir.stored();
  }
};

}  // namespace hx::test
