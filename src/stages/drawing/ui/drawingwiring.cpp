#include "stages/drawing/ui/drawingwiring.h"

#include "app/shellcmds.h"
#include "app/ui/qtuiport.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "stages/drawing/heiminput.h"
#include "stages/drawing/ui/formheim.h"
#include "stages/drawing/ui/formkai.h"

namespace hx {

DrawingStage::DrawingStage(AppState& st, MainFrame& frame, QtUiPort& ui, PlanCanvas& canvas, PlanDraw& draw)
    : host(st, canvas, draw), cx{st, ui, frame, host}, canvas_(canvas) {}

void DrawingStage::wire(PanelRegistry& panels, ShellHooks& hooks) {
  canvas_.stages.registerStage(0, [this] { HeimPrompt(cx.st, cx.frame); }, [this] { HeimInput(cx); });
  // The shell opens and closes the panel and sets the menus around it.
  panels.registerPanel(0, [this](QWidget* parent) { return new FormHeim(cx, parent); });
  hooks.HeimInput = [this] { HeimInput(cx); };
  registerFormKai(static_cast<QtUiPort&>(cx.ui), cx.st);
}

}  // namespace hx
