// The part of the shared state the drawing stage works on.
#pragma once

#include "canvas/canvasscope.h"
#include "stages/drawing/drawstate.h"

namespace hx {

struct DrawingScope : virtual CanvasScope, virtual DrawingState {
  DrawingScope() = default;
  DrawingScope(const DrawingScope&) = default;
  DrawingScope& operator=(const DrawingScope&) = default;
};

}  // namespace hx
