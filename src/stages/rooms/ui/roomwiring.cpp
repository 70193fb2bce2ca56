/*
 * Gives stage entry 1 of the canvas a factory that builds the room panel. It registers FormDansu
 * only when the UI port is the Qt one.
 */
#include "stages/rooms/ui/roomwiring.h"

#include <memory>

#include "canvas/plancanvas.h"
#include "platform/ui/qtuiport.h"
#include "stages/rooms/heyapanel.h"
#include "stages/rooms/ui/formdansu.h"
#include "stages/rooms/ui/formheya.h"

namespace hx {

void wireRoomPanel(PlanCanvas& canvas, RoomScope& st, MainFrame& frame, UiPort& ui) {
  // The shell opens and closes the panel and sets the menus around it.
  canvas.stages.at(1)->panel = [&canvas, &st, &frame, &ui](QWidget* parent) {
    HeyaPanelHooks h;
    h.croff = [&canvas] { canvas.Croff(); };
    h.heimDsp = [&canvas] { canvas.HeimDsp(); };
    h.inputRestore = [&canvas] { canvas.InputRestore(); };
    // Each call makes a fresh HeyaPanel that the form owns. Its hooks capture the canvas by
    // reference, so the canvas must outlive every form built here.
    auto* form = new FormHeya(st, std::make_unique<HeyaPanel>(st, frame, ui, std::move(h)), parent);
    form->formLoad();
    return form;
  };
  if (auto* qt = dynamic_cast<QtUiPort*>(&ui)) registerFormDansu(*qt);
}

}  // namespace hx
