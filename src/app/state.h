// The one state object of the program: every shared table and the editing
// state, as plain members, assembled from the scopes each subsystem works on.
// The program holds one; each test makes its own.
#pragma once

#include "cgbuild/scenescope.h"
#include "stages/cgsymbols/kigostate.h"
#include "stages/drawing/drawscope.h"
#include "stages/fittings/fitscope.h"
#include "stages/roof/roofscope.h"
#include "stages/rooms/roomscope.h"

namespace hx {

struct AppState : virtual PlanDialogScope, virtual DrawingScope, virtual RoomScope, virtual FittingsScope,
                  virtual RoofScope, virtual SceneScope, virtual KigoState {
  AppState() = default;
  AppState(const AppState&) = default;
  AppState& operator=(const AppState&) = default;
};

}  // namespace hx
