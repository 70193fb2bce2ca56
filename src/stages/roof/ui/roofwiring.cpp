/*
 * Installs the roof stage's panel factory in the canvas's stage entry 4. Each call builds a
 * FormYane around a fresh YanePanel, whose hooks forward to the canvas and open FormYch over the
 * form's window.
 */
#include "stages/roof/ui/roofwiring.h"

#include <QPointer>
#include <memory>

#include "canvas/plancanvas.h"
#include "stages/roof/roofwork.h"
#include "stages/roof/ui/formyane.h"
#include "stages/roof/ui/formych.h"
#include "stages/roof/yanepanel.h"

namespace hx {

void wireRoofPanel(PlanCanvas& canvas, RoofScope& st, MainFrame& frame, UiPort& ui) {
  // The shell opens and closes the panel and sets the menus around it.
  canvas.stages.at(4)->panel = [&canvas, &st, &frame, &ui](QWidget* parent) {
    // The hook is built before the form exists, so the form is reached through this shared
    // QPointer, filled in afterwards. If the form is destroyed, the pointer turns null and the
    // dialog opens without a parent.
    auto holder = std::make_shared<QPointer<QWidget>>();
    YanePanelHooks h;
    h.croff = [&canvas] { canvas.Croff(); };
    h.inputRestore = [&canvas] { canvas.InputRestore(); };
    h.showKindDialog = [&st, holder] {
      FormYch dlg(st, *holder ? (*holder)->window() : nullptr);
      dlg.exec();
    };
    auto* form = new FormYane(st, std::make_unique<YanePanel>(st, frame, ui, std::move(h)), parent);
    *holder = form;
    form->formLoad();
    return form;
  };
}

}  // namespace hx
