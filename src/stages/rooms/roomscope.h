// The part of the shared state the rooms stage works on.
#pragma once

#include "canvas/canvasscope.h"
#include "stages/rooms/roomstate.h"

namespace hx {

struct RoomScope : virtual CanvasScope, virtual RoomStageState {
  RoomScope() = default;
  RoomScope(const RoomScope&) = default;
  RoomScope& operator=(const RoomScope&) = default;
};

}  // namespace hx
