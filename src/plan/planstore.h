// Loading, saving and opening the current plan: `PlanName` in `DataDir`(1).
//
// Nothing of a plan is lost without a word: what is left out is told. A
// load that cannot take an item, a line or a part says so in a box (once
// per file), a part that cannot be read leaves the plan unsaveable rather
// than empty, and a save either replaces the plan's whole set of files or
// leaves the old one, even when the process is killed on the way.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include "base/safewrite.h"
#include "base/uiport.h"
#include "plan/fileset.h"
#include "plan/planscope.h"

namespace hx {

// The file of the current plan with the given extension (".M1").
QString planFile(const PlanScope& st, const QString& ext);

// Fills the plan tables from the plan's drawing, roof and panel files.
// Missing or short files load as empty parts (and stay as they lie: a load
// writes nothing). A name that fails the plan-name check is refused with a message
// and nothing is read. Items a table cannot hold are left out and reported
// through the error box, one per file, naming it; a part longer than any the
// program writes is not read, is named with its largest size, and leaves the
// load. Every table is cleared before any part is read.
// Other failures go to the error box; false when the load did not reach its
// end (a part that could not be read included): the plan then stays marked
// incomplete and cannot be saved. The files are read under the folder's
// lock (usePlanFolder: another copy using the folder is told at once, with
// 再試行), after the sets of files a save cut short left there have been
// made whole; the boxes come once the lock is let go. A folder that cannot
// be locked (read-only media) is read as it is, unless a save there was cut
// short: that load is refused with a box that says so.
bool PlanLoad(PlanScope& st, UiPort& ui, std::chrono::milliseconds lockWait = PlanFolderWait);

// Saves the plan being edited (ReqMode 100): the rooms sorted, the drawing
// file, the roof file, the panel list and the plan's index entry. Every file
// is written through a temporary file, and none is replaced until all are
// complete, so a failed save leaves the old files. False, after the user has
// been told, when anything failed or the plan name is refused: editing is to
// stay open. A plan whose load did not complete is never written. The save
// holds the folder's lock from its reading of the old files to its last
// rename, and shows no box while it holds it; another copy using the folder
// is told at once (再試行 tries again). A save that finds the plan's files
// changed since this copy loaded or saved them asks before replacing them
// (files with new device and inode numbers alone, as a share mounted again
// gives them, are not changed: size, time and bytes are what it read).
// A folder it cannot write into is named in its box, with the advice to
// choose another. A save cut short (the process killed) is finished or
// undone by the next opener of the folder; a failed save whose old files
// could not be put back names, in its box, where they are kept.
bool PlanSave(PlanScope& st, UiPort& ui, std::chrono::milliseconds lockWait = PlanFolderWait);

// The name check of the load, with its title: false, after the user has
// been told, when the current plan name is refused.
bool acceptLoadName(const PlanScope& st, UiPort& ui);

}  // namespace hx
