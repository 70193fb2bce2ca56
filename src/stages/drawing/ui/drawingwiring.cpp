/*
 * Hooks the drawing stage's windows into the shell. Stage 0's panel factory builds a FormHeim on
 * the stage context. With a Qt port, the floor-copy dialog is registered and the symbol picker is
 * set up.
 */
#include "stages/drawing/ui/drawingwiring.h"

#include "canvas/plancanvas.h"
#include "catalogue/ui/formmuki.h"
#include "platform/ui/qtuiport.h"
#include "stages/drawing/drawingstage.h"
#include "stages/drawing/drawstate.h"
#include "stages/drawing/ui/formheim.h"
#include "stages/drawing/ui/formkai.h"

namespace hx {

void wireDrawingPanel(DrawingStage& d, QtUiPort* qt) {
  // The shell opens and closes the panel and sets the menus around it.
  d.canvas.stages.at(0)->panel = [&d](QWidget* parent) { return new FormHeim(d.cx, parent); };
  if (!qt) return;
  registerFormKai(*qt, d.cx.st);
  // The picker gets Label6, Label7 and Option1[5], and changes() the model afterwards so the panel
  // shows the new entry and turn.
  d.host.symbolPicker = [&d, qt] {
    HeimPanelModel& p = d.cx.st.FormHeim;
    SymbolLabels labels{p.Label6, p.Label7, p.Option1[5]};
    pickRegisteredSymbol(qt->mainWindow(), d.cx.st, d.cx.ui, labels);
    p.Label6 = labels.entry;
    p.Label7 = labels.turn;
    p.changed();
  };
}

}  // namespace hx
