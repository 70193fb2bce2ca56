// The part of the shared state the fittings stage works on.
#pragma once

#include "canvas/canvasscope.h"
#include "stages/fittings/fitstate.h"

namespace hx {

struct FittingsScope : virtual CanvasScope, virtual FittingsState {
  FittingsScope() = default;
  FittingsScope(const FittingsScope&) = default;
  FittingsScope& operator=(const FittingsScope&) = default;
};

}  // namespace hx
