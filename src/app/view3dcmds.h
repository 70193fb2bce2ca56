// The main window's side of the 3D view: "3D-CG作成" and CGget (the CG and
// texture settings of the program and the plan, then the view), the file
// menu's 3D outputs and "閉じる", and the start with a plan on the command
// line.
#pragma once

#include <QString>
#include <functional>

#include "app/state.h"
#include "base/uiport.h"
#include "platform/mainframe.h"
#include "view3d/outputs.h"
#include "view3d/view3d.h"

namespace hx {

class View3dCommands {
 public:
  // Takes the view's afterBuild: the status line follows each build.
  View3dCommands(AppState& st, MainFrame& frame, UiPort& ui, View3d& view, SceneOutputs& outputs);

  // Fmenu3 "3D-CG作成".
  void create();
  // Reads the settings and opens the view; false when a settings file could
  // not be read (the view is then not opened).
  bool CGget();
  // Fmenu7 "閉じる".
  void closeView();
  // The last step of a start with a plan on the command line: takes the plan
  // and opens its 3D view. A plan that is not there, or settings that cannot
  // be read, leave the program as started without a command line (no 3D
  // items, and closing a later view does not end the program); false then.
  bool commandLineStart();
  // Binds Fmenu3-Fmenu8 to their control names.
  void bind(const std::function<void(const QString&, std::function<void()>)>& setHandler);

  // The program started with a plan ends when the view closes.
  std::function<void()> closeMainWindow;

 private:
  bool readSettings();
  // The view's menu items and status line, then CGget; they go again when
  // no view opened. The menu's and the command line's way in alike.
  bool openView();
  // The items of an open view go again when none opened.
  void hideSceneItems();
  // Fmenu8 "3D-DXF書き出し" of the scene last built.
  void exportDxf();

  AppState& st_;
  MainFrame& frame_;
  UiPort& ui_;
  View3d& view_;
  SceneOutputs& outputs_;
};

// The status line of the 3D view ("基礎 500mm    1階桁高 3000mm").
QString view3dStatusLine(const PlanScope& st, int16_t baseHeight);

// The plan named on the command line (a host path of folder and plan name):
// DataDir(1), PlanName and the plan name box, or false after a message when
// the name is not a plan name or the plan is not in that folder (its index
// entry and ".M1"). Nothing is written either way.
bool takeCommandLinePlan(AppState& st, MainFrame& frame, UiPort& ui, const QString& cmdLine);

}  // namespace hx
