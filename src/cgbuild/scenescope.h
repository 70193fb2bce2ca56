// The part of the shared state the scene build reads, and the shape of the
// build's own snapshot of it: the plan and the CG settings.
#pragma once

#include "cgsettings/cgstate.h"
#include "plan/planscope.h"

namespace hx {

struct SceneScope : virtual PlanScope, virtual CgState {
  SceneScope() = default;
  SceneScope(const SceneScope&) = default;
  SceneScope& operator=(const SceneScope&) = default;
};

}  // namespace hx
