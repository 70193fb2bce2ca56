/*
 * Installs the CG symbol panel factory and the after-shown hook on canvas stage 3, and returns the
 * floor-change callback. All three share one QPointer to the open FormKigo, which becomes null
 * once Qt deletes the window. While no panel is open, the hook and the callback therefore do
 * nothing.
 */
#include "stages/cgsymbols/ui/kigowiring.h"

#include <QPointer>
#include <memory>

#include "canvas/plancanvas.h"
#include "catalogue/ui/formmuki.h"
#include "platform/ui/qtuiport.h"
#include "stages/cgsymbols/kigopanel.h"
#include "stages/cgsymbols/kigostage.h"
#include "stages/cgsymbols/ui/formkigo.h"

namespace hx {

std::function<void(const std::array<int, 4>&)> wireKigoPanel(PlanCanvas& canvas, PlanDraw& draw, KigoScope& st,
                                                             MainFrame& frame, UiPort& ui, KigoDxfHooks dxf,
                                                             std::function<QString(int)> decodeError) {
  auto open = std::make_shared<QPointer<FormKigo>>();
  // The shell opens and closes the panel and sets the menus around it.
  canvas.stages.at(3)->panel = [&canvas, &draw, &st, &frame, &ui, dxf, decodeError, open](QWidget* parent) {
    KigoPanelHooks h;
    h.croff = [&canvas] { canvas.Croff(); };
    h.inputRestore = [&canvas] { canvas.InputRestore(); };
    h.kigoInput = [&canvas, &draw, &st, &ui] { KigoInput(st, ui, kigoStageView(canvas, draw, st, ui)); };
    h.decodeError = decodeError;
    h.dxf = dxf;
    // The picker is parented to the main window when the port is the Qt one and has a main window,
    // and otherwise to the panel's parent. Its labels start from the current entry and turn, and
    // whatever it leaves in them is written back.
    h.symbolPicker = [&st, &ui, parent] {
      SymbolLabels labels{st.FormKigo.Label3, st.FormKigo.Label4, false};
      auto* qt = dynamic_cast<QtUiPort*>(&ui);
      pickRegisteredSymbol(qt && qt->mainWindow() ? qt->mainWindow() : parent, st, ui, labels);
      st.FormKigo.Label3 = labels.entry;
      st.FormKigo.Label4 = labels.turn;
      return labels.optionSelected;
    };
    auto* form = new FormKigo(st, std::make_unique<KigoPanel>(st, frame, ui, std::move(h)), parent);
    // formLoad runs before the form is stored and returned, so the controls already show the model
    // when the shell shows the window.
    form->formLoad();
    *open = form;
    return form;
  };
  canvas.stages.at(3)->afterPanelShown = [open] {
    if (*open) (*open)->panel().KigoInitd();
  };
  return [open](const std::array<int, 4>& shown) {
    if (*open) (*open)->panel().showHeights(shown);
  };
}

}  // namespace hx
