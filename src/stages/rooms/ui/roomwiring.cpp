#include "stages/rooms/ui/roomwiring.h"

#include <memory>

#include "app/shellcmds.h"
#include "app/ui/qtuiport.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "stages/rooms/heyapanel.h"
#include "stages/rooms/roomstage.h"
#include "stages/rooms/ui/formdansu.h"
#include "stages/rooms/ui/formheya.h"

namespace hx {

void RoomStage::wire(PanelRegistry& panels, ShellHooks& hooks) {
  (void)hooks;
  attachRoomStage(canvas_, draw_, st_, ui_, frame_);
  // The shell opens and closes the panel and sets the menus around it.
  panels.registerPanel(1, [this](QWidget* parent) {
    HeyaPanelHooks h;
    h.croff = [this] { canvas_.Croff(); };
    h.heimDsp = [this] { canvas_.HeimDsp(); };
    h.inputRestore = [this] { canvas_.InputRestore(); };
    auto* form = new FormHeya(st_, std::make_unique<HeyaPanel>(st_, frame_, ui_, std::move(h)), parent);
    form->formLoad();
    return form;
  });
  if (auto* qt = dynamic_cast<QtUiPort*>(&ui_)) registerFormDansu(*qt);
}

}  // namespace hx
