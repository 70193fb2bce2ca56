// Opening a plan for editing: the plan store, the canvas and the roof stage's
// work tables together.
#pragma once

#include <functional>

#include "app/state.h"
#include "base/uiport.h"

namespace hx {

// What the plan start needs of the canvas.
struct PlanStartHooks {
  std::function<void()> openCanvas = [] {};  // opens and shows the canvas window
  std::function<void()> drawGrid = [] {};    // clears the surface and draws its grid
};

// Opens the current plan for editing: the tables sized and cleared, the plan
// loaded, then the canvas, floor 1. A refused name opens nothing. False when
// the load failed (nothing is opened) or a step failed and the user chose to
// leave.
bool PlanStart(AppState& st, UiPort& ui, const PlanStartHooks& hooks = {});

}  // namespace hx
