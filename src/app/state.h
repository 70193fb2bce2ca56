// The one state object of the program: every shared table and the editing
// state, as plain members. The program holds one; each test makes its own.
#pragma once

#include "app/shellstate.h"
#include "canvas/editstate.h"
#include "cgsettings/cgstate.h"
#include "plan/tables.h"
#include "stages/cgsymbols/kigostate.h"
#include "stages/drawing/drawstate.h"
#include "stages/fittings/fitstate.h"
#include "stages/roof/roofwork.h"
#include "stages/rooms/roomstate.h"

namespace hx {

struct AppState : ShellState, PlanTables, CanvasState, CgState, RoofWork, KigoState, RoomStageState, DrawingState,
                  FittingsState {};

}  // namespace hx
