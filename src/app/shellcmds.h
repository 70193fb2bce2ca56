// The main window's plan menu and the View, Edit, Settings, Tools and Help
// items as logic: menu states of the open tool panel, the stage switch, the
// plan choice, save-and-end and abort, the floor and overlay items. Windows
// are reached through ShellHost; the other subsystems' services through
// ShellHooks, which they fill in when they are wired.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "app/state.h"
#include "base/uiport.h"
#include "canvas/stage.h"
#include "platform/mainframe.h"

namespace hx {

// One editing stage: the plan menu item that opens it and its tool panel.
struct StageDef {
  int16_t stage;     // CurStage
  const char* item;  // Fmenu20-Fmenu24
  int16_t panelNo;   // PanelNo while its panel is open
  const char* panel; // the panel's window name
};
// Stages 0-4 in CurStage order.
const StageDef& stageDef(int16_t stage);
constexpr bool isEditStage(int stage) { return stage >= 0 && stage <= 4; }

// What the shell needs of the windows.
class ShellHost {
 public:
  virtual ~ShellHost() = default;
  // Loads the stage's tool panel, places it and shows it; the window calls
  // Shell::panelOpened when it is up.
  virtual void openPanel(int16_t stage) = 0;
  // Hides and unloads the open tool panel; the window calls Shell::panelClosed.
  virtual void closePanel() = 0;
  // The plan canvas: SakuzOpen, and its closing.
  virtual void openCanvas() = 0;
  virtual void closeCanvas() = 0;
  // Modal dialogs: plan selection, basic settings, environment settings.
  virtual void showPlanFileDialog() = 0;
  virtual void showKihonDialog() = 0;
  virtual void showEnvDialog() = 0;
  virtual void showAboutBox() = 0;
  // Why the desktop's opener could not show a page.
  enum class OpenFailure {
    NotStarted,    // no opener could be started
    NoProgram,     // it found no program to show the page with
    ActionFailed,  // the program it chose could not show it
    ViewerFailed,  // the same, said late: the viewer it ran in its place may
                   // have shown the page and ended with a failure since
  };
  // Hands a document or web address to the desktop's opener without waiting
  // for it; `failed` runs when the opener says it cannot be shown, perhaps
  // much later from the event loop (an opener may wait long for the desktop
  // before it gives up).
  virtual void openDocument(const QString& urlOrHostPath, std::function<void(OpenFailure)> failed) = 0;
  // Starts a program without waiting; false when it cannot be started.
  virtual bool startProgram(const QString& hostProgram, const QString& hostWorkDir) = 0;
};

// Services of the other subsystems, filled in when they are wired. The plan
// start and save and the stage table are mandatory: unset, they are a wiring
// fault (base/diag.h) and the shell does the least that keeps the editing
// going. The others are optional: unset, they do nothing.
struct ShellHooks {
  std::function<bool()> PlanStart;   // sizes and clears the tables, loads the plan, opens the canvas; false: not opened
  std::function<bool()> PlanSave;    // false when the save failed
  // The editing stages: their entry, panel and executor (the Edit items run
  // the drawing stage's executor).
  const StageTable* stages = nullptr;
  std::function<void()> HeimDsp;     // full redraw of the canvas (also writes Label2(5))
  std::function<void()> KaiDsp;      // walls and columns of CurFloor over the canvas
  std::function<void()> YaneDsp;     // roof lines of CurFloor over the canvas
  std::function<void()> Croff;       // ends the canvas input in progress
  // The CG symbol panel's height boxes Text1(0)-(3), with its base "床" selected.
  std::function<void(const std::array<int, 4>&)> kigoShowHeights;
  // The roof panel's eave height boxes Text1(0) and Text1(3).
  std::function<void(const QString&)> yaneShowEaveHeight;
  std::function<void()> FormTXset;   // texture settings dialog
  std::function<void()> FormTsaku;   // texture conversion dialog (reads CurStage)
};

// Web pages of the help menu.
extern const char* const ProductHomePage;
extern const char* const GraphicsDownloadPage;

class Shell {
 public:
  Shell(AppState& st, MainFrame& frame, UiPort& ui, ShellHost& host, ShellHooks& hooks)
      : st_(st), frame_(frame), ui_(ui), host_(host), hooks_(hooks) {}

  // Menu states while a tool panel opens and after it closed.
  void ZMset0();
  void ZMset1();
  // The opening and closing of a stage's tool panel, as the window reports them.
  void panelOpened(int16_t stage);
  void panelClosed(int16_t stage);

  // Fmenu20-Fmenu24.
  void stageSwitch(int16_t stage);
  // Fmenu1 "ファイル名設定".
  void choosePlan();
  // The closing of the plan selection and basic settings dialogs while no
  // plan is open: the plan items follow whether a plan is chosen.
  void planChoiceClosed();
  // Fmenu12 "保存して作図終了"; Fmenu13 "作図を中止する".
  void saveAndEnd();
  void abortEditing();

  // Edit items: 45 floor copy, 44 left-right, 43 top-bottom.
  void editCommand(int16_t cmd);
  // View items.
  void floorUp();
  void floorDown();
  void overlayAbove();
  void overlayBelow();
  void roofOverlay();
  // Settings and Tools items.
  void environmentSettings();
  void textureSettings();
  void textureConversion(int16_t kind);  // 0 walls and roofs, 1 fittings
  void startViewer();
  // Help items.
  void helpPage();
  void openPage(const QString& urlOrHostPath);
  void productPage();
  void graphicsPage();
  void aboutBox();

  // Binds every item above to its menu control name.
  void bind(const std::function<void(const QString&, std::function<void()>)>& setHandler);

 private:
  void redraw();
  void endEditing();
  const StageTable* stages() const;
  void kigoHeightsForFloor(int f, bool up);
  void moveFloor(bool up);

  AppState& st_;
  MainFrame& frame_;
  UiPort& ui_;
  ShellHost& host_;
  ShellHooks& hooks_;
};

}  // namespace hx
