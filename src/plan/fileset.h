// Writing the files of one save as a set, and making whole what a save cut
// short left in a plan folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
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
// and tells the user once, in a box with the title, of each plan put back.
// False, after the user has been told where the old files are kept, when a
// set could not be made whole.
bool restorePlanFolder(const FolderLock& held, UiPort& ui, const QString& title);
// The same for a folder (a stored path) that is opened only to be read: it
// is restored when a save left anything there and no other process is
// writing it, waiting up to `wait` for its lock.
bool restorePlanFolder(const QString& folder, UiPort& ui, const QString& title,
                       std::chrono::milliseconds wait = std::chrono::milliseconds(200));

// The box of a plan whose folder another process is saving into: `failed`
// says what could not be done, `again` what to do a little later.
void tellFolderBusy(UiPort& ui, const QString& plan, const QString& failed, const QString& again,
                    const QString& title);

// The text of the box of a set put back or left half moved.
QString restoredText(const RestoredSet& set);
// The lines a failed save adds to its box: where each old file is kept.
QString keptText(const std::vector<QString>& kept);

}  // namespace hx
