#include "stages/drawing/ui/drawingwiring.h"

#include "app/shellcmds.h"
#include "app/ui/qtuiport.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "catalogue/ui/formmuki.h"
#include "stages/drawing/heiminput.h"
#include "stages/drawing/ui/formheim.h"
#include "stages/drawing/ui/formkai.h"

namespace hx {

DrawingStage::DrawingStage(AppState& st, MainFrame& frame, UiPort& ui, PlanCanvas& canvas, PlanDraw& draw)
    : host(st, canvas, draw), cx{st, ui, frame, host}, canvas_(canvas) {}

void DrawingStage::wire(PanelRegistry& panels, ShellHooks& hooks, QtUiPort* qt) {
  canvas_.stages.registerStage(0, [this] { HeimPrompt(cx.st, cx.frame); }, [this] { HeimInput(cx); });
  // The shell opens and closes the panel and sets the menus around it.
  panels.registerPanel(0, [this](QWidget* parent) { return new FormHeim(cx, parent); });
  hooks.HeimInput = [this] { HeimInput(cx); };
  if (!qt) return;
  registerFormKai(*qt, cx.st);
  host.symbolPicker = [this, qt] {
    HeimPanelModel& p = cx.st.FormHeim;
    SymbolLabels labels{p.Label6, p.Label7, p.Option1[5]};
    pickRegisteredSymbol(qt->mainWindow(), cx.st, cx.ui, labels);
    p.Label6 = labels.entry;
    p.Label7 = labels.turn;
    p.changed();
  };
}

}  // namespace hx
