// Writing the files of one save as a set, and making whole what a save cut
// short left in a plan folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "base/safewrite.h"
#include "base/uiport.h"

namespace hx {

// Writes each file (stored path, bytes) as one set through writeFilesAtomic:
// a failure at any step, a rename too, leaves every old file as it was, and
// so does a process killed on the way, once the folder is next opened.
// Raises the mapped failure (a FileSetError names the old files it could not
// put back).
void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files);
// The same under the plan folder's lock, held by the save.
void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files, const FolderLock& held);

// Makes whole every set of files a save cut short left in the held folder
// and tells the user once, in a box with the title, of each plan put back
// and each note left alone. False, after the user has been told, when any
// set could not be made whole or a note was left alone.
bool restorePlanFolder(const FolderLock& held, UiPort& ui, const QString& title);
// The same for a folder (a stored path) that is opened only to be read: it
// is restored when a save left anything there and no other process is
// writing it, waiting up to `wait` for its lock.
bool restorePlanFolder(const QString& folder, UiPort& ui, const QString& title,
                       std::chrono::milliseconds wait = std::chrono::milliseconds(200));

// How long the load, the save and the deletion wait for another copy's
// quick use of a plan folder before they say it is in use and offer 再試行:
// short enough that the window is never seen frozen.
inline constexpr std::chrono::milliseconds PlanFolderWait{300};

// One use of a plan folder's files: the load, the save or the deletion of
// the plan `plan`, under the title of its boxes. `failed` says what could
// not be done when another copy uses the folder, `again` what to do once it
// is free.
struct PlanFolderUse {
  QString folder;  // stored path
  QString plan, title, failed, again;
  // A use that only reads: a folder that cannot be locked (read-only
  // media) is read as it is, unless a save there was cut short.
  bool readOnly = false;
  // Shown instead of the error box when the folder cannot be written into
  // (its lock cannot be made); empty: the error box.
  QString unwritable;
  std::chrono::milliseconds wait = PlanFolderWait;
};

// What the caller makes of what its work gathered, told after the lock is
// let go: Again runs the work once more under the lock taken anew.
enum class Told { Done, Again, Leave };

enum class Used {
  Done,    // the work ran to its end and `tell` said Done
  Left,    // the user left, or `tell` said Leave
  Failed,  // a failure was told and not retried, or a set could not be made whole
};

// Opens a plan folder for one use: takes its lock, makes whole what a save
// cut short left, and runs `work` under the lock (given it; null for a
// folder read as it is without one). Work only touches files:
// what it has to tell it gathers, and a failure it throws (VbError) ends it.
// No box is shown while the lock is held: once it is let go, the user is
// told of each plan put back, then of the failure (the error box, whose
// 再試行 runs everything again), then `tell` shows what work gathered.
// Another copy using the folder is told at once with 再試行.
Used usePlanFolder(UiPort& ui, const PlanFolderUse& use, const std::function<void(const FolderLock*)>& work,
                   const std::function<Told()>& tell);

// The title of the boxes about the part picker's set in the program folder.
inline const QString PartPickerTitle = QStringLiteral("3DDXF選択");

// The text of the box of a set put back or left half moved, or of a note
// left alone (naming it and its folder).
QString restoredText(const RestoredSet& set);
// The lines a failed save adds to its box: where each old file is kept.
QString keptText(const std::vector<QString>& kept);

}  // namespace hx
