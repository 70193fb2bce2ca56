#include "stages/fittings/ui/fittingswiring.h"

#include <QPointer>
#include <memory>

#include "app/shellcmds.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "stages/fittings/fitstage.h"
#include "stages/fittings/tategupanel.h"
#include "stages/fittings/ui/formmuta.h"
#include "stages/fittings/ui/formtategu.h"

namespace hx {

void FittingsStage::wire(PanelRegistry& panels, ShellHooks& hooks) {
  (void)hooks;
  attachFittingsStage(canvas_, st_, ui_, frame_);
  // The shell opens and closes the panel and sets the menus around it.
  panels.registerPanel(2, [this](QWidget* parent) {
    auto holder = std::make_shared<QPointer<QWidget>>();
    TateguPanelHooks h;
    h.croff = [this] { canvas_.Croff(); };
    h.inputRestore = [this] { canvas_.InputRestore(); };
    h.showPicker = [this, holder] { pickRegisteredFitting(*holder ? (*holder)->window() : nullptr, st_, ui_); };
    auto* form = new FormTategu(st_, std::make_unique<TateguPanel>(st_, frame_, ui_, std::move(h)), parent);
    *holder = form;
    form->formLoad();
    return form;
  });
}

}  // namespace hx
