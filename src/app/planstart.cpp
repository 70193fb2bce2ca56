#include "app/planstart.h"

#include "base/errbox.h"
#include "plan/planstore.h"

namespace hx {

bool PlanStart(AppState& st, UiPort& ui, const PlanStartHooks& hooks) {
  // A refused name opens nothing.
  if (!acceptLoadName(st, ui)) return false;
  if (runStep(ui, [&] {
        resetPlanTables(st);
        resetRoofWork(st);
      }) == Step::Leave)
    return false;
  st.ReqMode = 0;
  // A plan whose load failed is not opened for editing.
  if (!PlanLoad(st, ui)) return false;
  if (runStep(ui, [&] { hooks.openCanvas(); }) == Step::Leave) return false;
  if (runStep(ui, [&] { hooks.drawGrid(); }) == Step::Leave) return false;
  st.CurStage = 0;
  st.CurFloor = 1;
  st.CurStep = 0;
  st.PtY(2) = 0;
  return true;
}

}  // namespace hx
