// The part of the shared state the roof stage works on.
#pragma once

#include "canvas/canvasscope.h"
#include "stages/roof/roofwork.h"

namespace hx {

struct RoofScope : virtual CanvasScope, virtual RoofWork {
  RoofScope() = default;
  RoofScope(const RoofScope&) = default;
  RoofScope& operator=(const RoofScope&) = default;
};

}  // namespace hx
