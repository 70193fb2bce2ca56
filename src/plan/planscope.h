// The part of the shared state the plan store and its dialogs work on. The
// program's one state object is assembled from such scopes at the top; each
// layer names only what it needs, so a lower folder never sees the whole.
// The bases are virtual so that every scope of one state object shares one
// copy of each table. Scopes copy but never move: a defaulted move would
// move a shared base once for each path to it, and the later moves would
// find it emptied.
#pragma once

#include "base/editstate.h"
#include "base/shellstate.h"
#include "plan/tables.h"

namespace hx {

struct PlanScope : virtual ShellState, virtual PlanTables {
  PlanScope() = default;
  PlanScope(const PlanScope&) = default;
  PlanScope& operator=(const PlanScope&) = default;
};

// The plan selection and basic settings dialogs also keep their row, page
// and prompt in the editing state of the command in progress.
struct PlanDialogScope : virtual PlanScope, virtual CanvasState {
  PlanDialogScope() = default;
  PlanDialogScope(const PlanDialogScope&) = default;
  PlanDialogScope& operator=(const PlanDialogScope&) = default;
};

}  // namespace hx
