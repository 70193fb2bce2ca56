// The program's entry: one instance, start-up, then the window events.
#include <QApplication>
#include <QPointer>
#include <memory>

#include "app/decodeerror.h"
#include "app/instance.h"
#include "app/planstart.h"
#include "app/shell.h"
#include "app/shellcmds.h"
#include "app/startup.h"
#include "app/state.h"
#include "app/view3dcmds.h"
#include "app/ui/dialogservice.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "base/paths.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "canvas/ui/formsakuz.h"
#include "dxf/ui/formdxf.h"
#include "plan/planstore.h"
#include "platform/imagepicturebox.h"
#include "platform/mainframe.h"
#include "platform/ui/formlook.h"
#include "platform/ui/qtuiport.h"
#include "stages/cgsymbols/kigostage.h"
#include "stages/cgsymbols/ui/kigowiring.h"
#include "stages/drawing/drawingstage.h"
#include "stages/drawing/ui/drawingwiring.h"
#include "stages/fittings/fitstage.h"
#include "stages/fittings/ui/fittingswiring.h"
#include "stages/roof/roofstage.h"
#include "stages/roof/ui/roofwiring.h"
#include "stages/rooms/roomstage.h"
#include "stages/rooms/ui/roomwiring.h"
#include "view3d/outputs.h"
#include "view3d/ui/view3dwindows.h"
#include "view3d/view3d.h"

namespace {

class Host : public hx::StartupHost {
 public:
  Host(hx::MainWindow& w, hx::MainFrame& f, hx::AppState& st, hx::UiPort& ui, hx::View3dCommands& view3d)
      : window_(w), frame_(f), st_(st), ui_(ui), view3d_(view3d) {}
  void showMainWindow() override {
    window_.load();
    window_.show();
  }
  void applyNoPlanMenus(bool hideSceneItems) override { hx::applyNoPlanMenus(frame_, hideSceneItems); }
  // A plan that is not there starts the program as without a command line.
  void commandLineStart() override {
    if (!hx::takeCommandLinePlan(st_, frame_, ui_, st_.CmdLine)) {
      st_.CmdLine.clear();
      hx::applyNoPlanMenus(frame_, true);
      return;
    }
    view3d_.CGget();
  }

 private:
  hx::MainWindow& window_;
  hx::MainFrame& frame_;
  hx::AppState& st_;
  hx::UiPort& ui_;
  hx::View3dCommands& view3d_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));
  hx::applyFormLook(app);
  const QString appDir = hx::findAppDir();

  // A second copy ends at once, silently.
  const auto lock = hx::acquireInstanceLock(appDir);
  if (!lock) return 0;

  auto st = std::make_unique<hx::AppState>();
  hx::MainFrame frame;
  hx::QtUiPort ui;
  hx::MainWindow window(*st, frame, ui);
  ui.setMainWindow(&window);

  // The shared dialog objects of the main window.
  hx::QtDialogBackend dialogs(&window);
  frame.CommonDialog1.setBackend(&dialogs);
  frame.LEADDlg1.setBackend(&dialogs);

  // The plan menu, the stage switching and the other menu items. Each
  // subsystem registers its tool panel and fills in its hooks here.
  hx::PanelRegistry panels;
  hx::ShellHooks hooks;
  hx::ShellWindowHost shellHost(window, *st, frame, ui, panels);
  hx::Shell shell(*st, frame, ui, shellHost, hooks);
  shellHost.setShell(&shell);
  shell.bind([&window](const QString& name, std::function<void()> fn) { window.setHandler(name, std::move(fn)); });

  // The plan canvas lives for the whole run; its window opens with each plan.
  hx::PlanCanvas canvas(*st, frame, ui, std::make_unique<hx::ImagePictureBox>());
  QPointer<hx::FormSakuz> sakuz;
  panels.registerCanvas(
      [&](QWidget* parent) -> QWidget* { return sakuz = new hx::FormSakuz(canvas, parent); },
      [&] { canvas.SakuzOpen(window.widthTwips(), window.heightTwips()); },
      [&] {
        if (sakuz) sakuz->fitToMain(window);
      });
  // The editing stages live in the canvas's stage table; the shell and the
  // panels ask it.
  hooks.stages = &canvas.stages;
  panels.stages = &canvas.stages;
  // Its drawers.
  hx::PlanDraw draw(*st, canvas.pic());
  draw.frame = &frame;
  draw.ui = &ui;
  hx::attachPlanDraw(canvas, draw);
  hooks.HeimDsp = [&] { canvas.HeimDsp(); };
  hooks.KaiDsp = [&] { canvas.KaiDsp(); };
  hooks.YaneDsp = [&] { canvas.YaneDsp(); };
  hooks.Croff = [&] {
    if (sakuz) canvas.Croff();
  };

  // The plan store.
  hooks.PlanStart = [&] {
    hx::PlanStartHooks h;
    h.openCanvas = [&] { shellHost.openCanvas(); };
    h.drawGrid = [&] { canvas.DspInit(); };
    return hx::PlanStart(*st, ui, h);
  };
  hooks.PlanSave = [&] { return hx::PlanSave(*st, ui); };

  // The editing stages: each registers itself, then its windows.
  hx::DrawingStage drawing(*st, frame, ui, canvas, draw);
  drawing.attach();
  hx::wireDrawingPanel(drawing, &ui);
  hx::attachRoomStage(canvas, draw, *st, ui, frame);
  hx::wireRoomPanel(canvas, *st, frame, ui);
  hx::attachFittingsStage(canvas, *st, ui, frame);
  hx::wireFittingsPanel(canvas, *st, frame, ui);
  hx::attachKigoStage(canvas, draw, *st, ui, frame);
  hooks.kigoShowHeights = hx::wireKigoPanel(canvas, draw, *st, frame, ui,
                                            hx::dxf::makeDxfHooks(*st, ui, frame.LEADDlg1, [&ui] { return ui.mainWindow(); }),
                                            [](int code) { return hx::DecodeError(int16_t(code)); });
  hx::attachRoofStage(canvas, *st, ui, frame);
  hx::wireRoofPanel(canvas, *st, frame, ui);
  hooks.yaneShowEaveHeight = [&](const QString& text) { hx::yaneShowEaveHeight(*st, text); };

  // The 3D view: its windows beside the main window's, the outputs and the
  // file menu's 3D items.
  hx::View3dWindows view3dWindows(window, frame, ui);
  hx::View3d view3d(*st, ui, view3dWindows);
  view3dWindows.setView(&view3d);
  view3d.planLoad = [&] { return hx::PlanLoad(*st, ui); };
  hx::SceneOutputs sceneOutputs(*st, ui, frame, view3d, view3dWindows);
  hx::View3dCommands view3dCommands(*st, frame, ui, view3d, sceneOutputs);
  view3dCommands.bind([&window](const QString& name, std::function<void()> fn) { window.setHandler(name, std::move(fn)); });
  view3dCommands.closeMainWindow = [&window] { window.close(); };
  auto fitStages = window.fitChildren;
  window.fitChildren = [&, fitStages] {
    if (st->CurStage == 7 || st->CurStage == 9) view3dWindows.fit();
    else if (fitStages) fitStages();
  };

  QStringList args = QApplication::arguments();
  args.removeFirst();
  Host host(window, frame, *st, ui, view3dCommands);
  const hx::StartupResult r = hx::runStartup(*st, ui, host, appDir, args.join(u' ').trimmed());
  if (r == hx::StartupResult::Abandoned) return 1;
  return QApplication::exec();
}
