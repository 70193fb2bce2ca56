// The part of the shared state the canvas works on: the plan and the editing
// state of the command in progress.
#pragma once

#include "base/copyonly.h"
#include "base/editstate.h"
#include "plan/planscope.h"

namespace hx {

struct CanvasScope : virtual PlanScope, virtual CanvasState {
  HX_COPY_ONLY(CanvasScope)
};

}  // namespace hx
