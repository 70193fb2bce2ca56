// The part of the shared state the CG settings dialogs work on: the shell's
// folders, plan name and stage, the plan's floors and rooms, and the CG
// settings themselves.
#pragma once

#include "base/copyonly.h"
#include "cgsettings/cgstate.h"
#include "plan/planscope.h"

namespace hx {

struct CgSettingsScope : virtual PlanScope, virtual CgState {
  HX_COPY_ONLY(CgSettingsScope)
};

}  // namespace hx
