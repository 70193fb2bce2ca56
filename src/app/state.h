// The one state object of the program: every shared table and the editing
// state, as plain members, assembled from the scopes each subsystem works on.
// The program holds one; each test makes its own.
#pragma once

#include "base/copyonly.h"
#include "cgbuild/scenescope.h"
#include "stages/cgsymbols/kigostate.h"
#include "stages/drawing/drawstate.h"
#include "stages/fittings/fitstate.h"
#include "stages/roof/roofwork.h"
#include "stages/rooms/roomstate.h"
#include "view3d/view3dscope.h"

namespace hx {

struct AppState : virtual PlanDialogScope, virtual DrawingScope, virtual RoomScope, virtual FittingsScope,
                  virtual RoofScope, virtual View3dScope, virtual KigoScope {
  HX_COPY_ONLY(AppState)
};

}  // namespace hx
