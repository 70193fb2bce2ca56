// Loading, saving and opening the current plan: `PlanName` in `DataDir`(1).
#pragma once

#include <QString>
#include <functional>

#include "base/uiport.h"
#include "plan/planscope.h"

namespace hx {

// The file of the current plan with the given extension (".M1").
QString planFile(const PlanScope& st, const QString& ext);

// Fills the plan tables from the plan's drawing, roof and panel files.
// Missing or short files load as empty parts (and short record files are
// deleted). A name that fails the plan-name check is refused with a message
// and nothing is read. Items a table cannot hold are left out and reported
// through the error box. Every table is cleared before any part is read.
// Other failures go to the error box; false when the load did not reach its
// end (a part that could not be read included): the plan then stays marked
// incomplete and cannot be saved.
bool PlanLoad(PlanScope& st, UiPort& ui);

// Saves the plan being edited (ReqMode 100): the rooms sorted, the drawing
// file, the roof file, the panel list and the plan's index entry. Every file
// is written through a temporary file, and none is replaced until all are
// complete, so a failed save leaves the old files. False, after the user has
// been told, when anything failed or the plan name is refused: editing is to
// stay open. A plan whose load did not complete is never written.
bool PlanSave(PlanScope& st, UiPort& ui);

// The name check of the load, with its title: false, after the user has
// been told, when the current plan name is refused.
bool acceptLoadName(const PlanScope& st, UiPort& ui);

}  // namespace hx
