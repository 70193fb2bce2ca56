/*
 * Installs the fittings panel factory in stage entry 2 of the canvas. Each call builds the panel's
 * hooks, creates a FormTategu that owns its TateguPanel, and runs formLoad before handing the form
 * back.
 */
#include "stages/fittings/ui/fittingswiring.h"

#include <QPointer>
#include <memory>

#include "canvas/plancanvas.h"
#include "stages/fittings/fitstate.h"
#include "stages/fittings/tategupanel.h"
#include "stages/fittings/ui/formmuta.h"
#include "stages/fittings/ui/formtategu.h"

namespace hx {

void wireFittingsPanel(PlanCanvas& canvas, FittingsScope& st, MainFrame& frame, UiPort& ui,
                       FittingsListWindow fittingsList) {
  // The shell opens and closes the panel and sets the menus around it.
  canvas.stages.at(2)->panel = [&canvas, &st, &frame, &ui, fittingsList](QWidget* parent) {
    // The hooks are made before the form exists, so they reach it through this shared holder; the
    // QPointer turns null once the form is gone, and the hooks then pass a null parent.
    auto holder = std::make_shared<QPointer<QWidget>>();
    TateguPanelHooks h;
    h.croff = [&canvas] { canvas.Croff(); };
    h.inputRestore = [&canvas] { canvas.InputRestore(); };
    h.showPicker = [&st, &ui, holder] { pickRegisteredFitting(*holder ? (*holder)->window() : nullptr, st, ui); };
    // With no list window handed in, this hook stays empty.
    if (fittingsList)
      h.showFittingsList = [fittingsList, holder] { fittingsList(*holder ? (*holder)->window() : nullptr); };
    auto* form = new FormTategu(st, std::make_unique<TateguPanel>(st, frame, ui, std::move(h)), parent);
    *holder = form;
    form->formLoad();
    return form;
  };
}

}  // namespace hx
