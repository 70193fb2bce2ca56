// A folder that takes no new file (no permission, read-only media, another
// user's install): what the program would keep there is used unwritten, and
// the user is told once in the run, naming the folder, rather than at every
// write with a retry box.
#pragma once

#include <QString>
#include <QStringList>

#include "base/errbox.h"
#include "base/uiport.h"

namespace hx {

// True when a write into `folder` (a stored path) failed with `code` because
// the folder takes no new file.
bool takesNoNewFile(int16_t code, const QString& folder);

// Runs a write into `folder` under the error box; a folder that takes no new
// file is no failure there: `unwritable` is set and the step is done.
template <class F>
Step runKeepStep(UiPort& ui, const QString& folder, bool& unwritable, F&& write) {
  return runStep(ui, [&] {
    try {
      write();
    } catch (const VbError& e) {
      if (!takesNoNewFile(e.code(), folder)) throw;
      unwritable = true;
    }
  });
}

// Whether `folder` (a stored path) is among the folders `told` holds: found
// in the run to take no new file. noteUnwritable adds it.
bool toldUnwritable(const QStringList& told, const QString& folder);
void noteUnwritable(QStringList& told, const QString& folder);

// Tells the user, once per folder in the run (`told` holds the folders told,
// as clean host paths), `text` and the folder on a line of its own.
void tellUnwritableOnce(UiPort& ui, QStringList& told, const QString& folder, const QString& text,
                        const QString& title);

}  // namespace hx
