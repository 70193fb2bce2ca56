// The shared state the 3D view works on: the scene's plan and settings, and
// the editing state it resets when it opens (CurStep, CurCmd, PtY, PickX).
#pragma once

#include "base/copyonly.h"
#include "base/editstate.h"
#include "cgbuild/scenescope.h"

namespace hx {

struct View3dScope : virtual SceneScope, virtual CanvasState {
  HX_COPY_ONLY(View3dScope)
};

}  // namespace hx
