// The part of the shared state the scene build reads, and the shape of the
// build's own snapshot of it: the plan and the CG settings.
#pragma once

#include "base/copyonly.h"
#include "cgsettings/cgstate.h"
#include "plan/planscope.h"

namespace hx {

struct SceneScope : virtual PlanScope, virtual CgState {
  HX_COPY_ONLY(SceneScope)
};

}  // namespace hx
