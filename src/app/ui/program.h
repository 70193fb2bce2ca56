// The whole program wired together: the main window and its shell, the plan
// canvas and the editing stages, the 3D view and its outputs, built in the
// order their hooks need. main() makes one and starts it; tests start it the
// same way.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "app/startup.h"

namespace hx {

class MainFrame;
class QtUiPort;
class MainWindow;
class QtDialogBackend;
class PanelRegistry;
struct ShellHooks;
class ShellWindowHost;
class Shell;
class PlanCanvas;
class FormSakuz;
class PlanDraw;
class DrawingStage;
class View3dWindows;
class View3d;
class SceneOutputs;
class View3dCommands;
class QtProgramPrinter;

class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Start-up in the program folder `appDir` (stored form) with the command
  // line (a plan path, or empty). A plan on the command line opens its 3D
  // view before this returns.
  StartupResult start(const QString& appDir, const QString& commandLine);

  AppState& state() { return *st_; }
  MainFrame& frame() { return *frame_; }
  UiPort& ui();
  MainWindow& window() { return *window_; }
  View3dWindows& view3dWindows() { return *view3dWindows_; }
  View3d& view3d() { return *view3d_; }
  View3dCommands& view3dCommands() { return *view3dCommands_; }

 private:
  class Host;

  // In the order of their making: they go in reverse, as main()'s locals did
  // (the windows in the main window's work area first).

  std::unique_ptr<AppState> st_;
  std::unique_ptr<MainFrame> frame_;
  std::unique_ptr<QtUiPort> ui_;
  // The printer chosen for the fittings list, kept for the run; it goes
  // with the program, before the application does.
  std::unique_ptr<QtProgramPrinter> printer_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QtDialogBackend> dialogs_;
  std::unique_ptr<PanelRegistry> panels_;
  std::unique_ptr<ShellHooks> hooks_;
  std::unique_ptr<ShellWindowHost> shellHost_;
  std::unique_ptr<Shell> shell_;
  std::unique_ptr<PlanCanvas> canvas_;
  QPointer<FormSakuz> sakuz_;
  std::unique_ptr<PlanDraw> draw_;
  std::unique_ptr<DrawingStage> drawing_;
  std::unique_ptr<View3dWindows> view3dWindows_;
  std::unique_ptr<View3d> view3d_;
  std::unique_ptr<SceneOutputs> sceneOutputs_;
  std::unique_ptr<View3dCommands> view3dCommands_;
  std::unique_ptr<Host> host_;
};

}  // namespace hx
