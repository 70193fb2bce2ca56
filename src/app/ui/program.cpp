#include "app/ui/program.h"


#include "app/decodeerror.h"
#include "app/planstart.h"
#include "app/shell.h"
#include "app/shellcmds.h"
#include "app/state.h"
#include "app/view3dcmds.h"
#include "app/ui/dialogservice.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "canvas/ui/formsakuz.h"
#include "cgsettings/ui/form3ddefdialog.h"
#include "cgsettings/ui/formtsakudialog.h"
#include "cgsettings/ui/formtxsetdialog.h"
#include "dxf/ui/formdxf.h"
#include "plan/planstore.h"
#include "schedules/ui/formhirosu.h"
#include "platform/imagepicturebox.h"
#include "platform/mainframe.h"
#include "platform/ui/qtuiport.h"
#include "stages/cgsymbols/kigostage.h"
#include "stages/cgsymbols/ui/kigowiring.h"
#include "stages/drawing/drawingstage.h"
#include "stages/drawing/ui/drawingwiring.h"
#include "stages/fittings/fitstage.h"
#include "stages/fittings/ui/fittingswiring.h"
#include "stages/roof/roofstage.h"
#include "stages/roof/ui/roofwiring.h"
#include "stages/roof/yanepanel.h"
#include "stages/rooms/roomstage.h"
#include "stages/rooms/ui/roomwiring.h"
#include "view3d/outputs.h"
#include "view3d/ui/view3dwindows.h"
#include "view3d/view3d.h"

namespace hx {

class Program::Host : public StartupHost {
 public:
  Host(MainWindow& w, MainFrame& f, View3dCommands& view3d) : window_(w), frame_(f), view3d_(view3d) {}
  void showMainWindow() override {
    window_.load();
    window_.show();
  }
  void applyNoPlanMenus(bool hideSceneItems) override { hx::applyNoPlanMenus(frame_, hideSceneItems); }
  void commandLineStart() override { view3d_.commandLineStart(); }

 private:
  MainWindow& window_;
  MainFrame& frame_;
  View3dCommands& view3d_;
};

Program::Program() {
  st_ = std::make_unique<AppState>();
  frame_ = std::make_unique<MainFrame>();
  ui_ = std::make_unique<QtUiPort>();
  printer_ = std::make_unique<QtProgramPrinter>();
  AppState& st = *st_;
  MainFrame& frame = *frame_;
  QtUiPort& ui = *ui_;
  window_ = std::make_unique<MainWindow>(st, frame, ui);
  MainWindow& window = *window_;
  ui.setMainWindow(&window);

  // The shared dialog objects of the main window (tests set their own).
  dialogs_ = std::make_unique<QtDialogBackend>(&window);
  frame.CommonDialog1.setBackend(dialogs_.get());
  frame.LEADDlg1.setBackend(dialogs_.get());

  // The plan menu, the stage switching and the other menu items. Each
  // subsystem registers its tool panel and fills in its hooks here.
  panels_ = std::make_unique<PanelRegistry>();
  hooks_ = std::make_unique<ShellHooks>();
  PanelRegistry& panels = *panels_;
  ShellHooks& hooks = *hooks_;
  shellHost_ = std::make_unique<ShellWindowHost>(window, st, frame, ui, panels);
  shell_ = std::make_unique<Shell>(st, frame, ui, *shellHost_, hooks);
  shellHost_->setShell(shell_.get());
  shell_->bind([&window](const QString& name, std::function<void()> fn) { window.setHandler(name, std::move(fn)); });

  // The plan canvas lives for the whole run; its window opens with each plan.
  canvas_ = std::make_unique<PlanCanvas>(st, frame, ui, std::make_unique<ImagePictureBox>());
  PlanCanvas& canvas = *canvas_;
  panels.registerCanvas(
      [this, &canvas](QWidget* parent) -> QWidget* { return sakuz_ = new FormSakuz(canvas, parent); },
      [&canvas, &window] { canvas.SakuzOpen(window.widthTwips(), window.heightTwips()); },
      [this, &window] {
        if (sakuz_) sakuz_->fitToMain(window);
      });
  // The editing stages live in the canvas's stage table; the shell and the
  // panels ask it.
  hooks.stages = &canvas.stages;
  panels.stages = &canvas.stages;
  // Its drawers.
  draw_ = std::make_unique<PlanDraw>(st, canvas.pic());
  PlanDraw& draw = *draw_;
  draw.frame = &frame;
  draw.ui = &ui;
  attachPlanDraw(canvas, draw);
  hooks.HeimDsp = [&canvas] { canvas.HeimDsp(); };
  hooks.KaiDsp = [&canvas] { canvas.KaiDsp(); };
  hooks.YaneDsp = [&canvas] { canvas.YaneDsp(); };
  hooks.Croff = [this, &canvas] {
    if (sakuz_) canvas.Croff();
  };

  // The plan store.
  hooks.PlanStart = [this, &st, &ui, &canvas] {
    PlanStartHooks h;
    h.openCanvas = [this] { shellHost_->openCanvas(); };
    h.drawGrid = [&canvas] { canvas.DspInit(); };
    return PlanStart(st, ui, h);
  };
  hooks.PlanSave = [&st, &ui] { return PlanSave(st, ui); };

  // The texture settings and the texture conversion of the settings and
  // tools menus.
  hooks.FormTXset = [&st, &ui, &frame, &window] { runFormTXset(st, ui, frame, &window); };
  hooks.FormTsaku = [&st, &ui, &frame, &window] { runFormTsaku(st, ui, frame, DecodeError, &window); };

  // The editing stages: each registers itself, then its windows.
  drawing_ = std::make_unique<DrawingStage>(st, frame, ui, canvas, draw);
  drawing_->attach();
  wireDrawingPanel(*drawing_, &ui);
  attachRoomStage(canvas, draw, st, ui, frame);
  wireRoomPanel(canvas, st, frame, ui);
  attachFittingsStage(canvas, st, ui, frame);
  wireFittingsPanel(canvas, st, frame, ui,
                    [&st, &frame, &ui, &printer = *printer_](QWidget* parent) { showFittingsList(parent, st, frame, ui, printer); });
  attachKigoStage(canvas, draw, st, ui, frame);
  hooks.kigoShowHeights = wireKigoPanel(canvas, draw, st, frame, ui,
                                        dxf::makeDxfHooks(st, ui, frame.LEADDlg1, [&ui] { return ui.mainWindow(); }),
                                        [](int code) { return DecodeError(int16_t(code)); });
  attachRoofStage(canvas, st, ui, frame);
  wireRoofPanel(canvas, st, frame, ui);
  hooks.yaneShowEaveHeight = [&st](const QString& text) { yaneShowEaveHeight(st, text); };

  // The 3D view: its windows beside the main window's, the outputs and the
  // file menu's 3D items.
  view3dWindows_ = std::make_unique<View3dWindows>(window, frame, ui);
  View3dWindows& windows3d = *view3dWindows_;
  view3d_ = std::make_unique<View3d>(st, ui, windows3d);
  View3d& view3d = *view3d_;
  windows3d.setView(&view3d);
  windows3d.showSettingsDialog = [&st, &ui, &frame, &window] { runForm3Ddef(st, ui, frame, &window); };
  view3d.planLoad = [&st, &ui] { return PlanLoad(st, ui); };
  sceneOutputs_ = std::make_unique<SceneOutputs>(st, ui, frame, view3d, windows3d);
  view3dCommands_ = std::make_unique<View3dCommands>(st, frame, ui, view3d, *sceneOutputs_);
  view3dCommands_->bind([&window](const QString& name, std::function<void()> fn) { window.setHandler(name, std::move(fn)); });
  view3dCommands_->closeMainWindow = [&window] { window.close(); };
  auto fitStages = window.fitChildren;
  window.fitChildren = [&st, &windows3d, fitStages] {
    if (st.CurStage == 7 || st.CurStage == 9) windows3d.fit();
    else if (fitStages) fitStages();
  };

  host_ = std::make_unique<Host>(window, frame, *view3dCommands_);
}

Program::~Program() {
  // The windows in the work area (the canvas, a tool panel, the 3D view) show
  // subsystems made after the main window: they go first, while those are
  // still there. Their holders keep guarded pointers.
  if (QWidget* area = window_->workArea()) qDeleteAll(area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

UiPort& Program::ui() { return *ui_; }

StartupResult Program::start(const QString& appDir, const QString& commandLine) {
  return runStartup(*st_, *ui_, *host_, appDir, commandLine);
}

}  // namespace hx
