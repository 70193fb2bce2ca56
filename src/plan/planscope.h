// The part of the shared state the plan store and its dialogs work on. The
// program's one state object is assembled from such scopes at the top; each
// layer names only what it needs, so a lower folder never sees the whole.
// The bases are virtual so that every scope of one state object shares one
// copy of each table; scopes copy but never move (base/copyonly.h).
#pragma once

#include "base/copyonly.h"
#include "base/editstate.h"
#include "base/shellstate.h"
#include "plan/tables.h"

namespace hx {

struct PlanScope : virtual ShellState, virtual PlanTables {
  HX_COPY_ONLY(PlanScope)
};

// The plan selection and basic settings dialogs also keep their row, page
// and prompt in the editing state of the command in progress.
struct PlanDialogScope : virtual PlanScope, virtual CanvasState {
  HX_COPY_ONLY(PlanDialogScope)
};

}  // namespace hx
