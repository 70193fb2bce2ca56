/*
 * Decides whether a failed write means its folder takes no new file, and keeps the run's list of
 * such folders as cleaned host paths, so tellUnwritableOnce beeps and shows one box per folder and
 * later calls for it stay silent.
 */
#include "base/unwritable.h"

#include <QDir>

#include "base/paths.h"
#include "base/safewrite.h"

namespace hx {

bool takesNoNewFile(int16_t code, const QString& folder) {
  // A permission failure in a folder that still takes new files is a real failure.
  return code == err::PermissionDenied && !folderTakesNewFiles(folder);
}

namespace {

// Stored paths become cleaned host paths so two spellings of one folder match.
QString toldForm(const QString& folder) { return QDir::cleanPath(hostPath(folder)); }

}  // namespace

bool toldUnwritable(const QStringList& told, const QString& folder) { return told.contains(toldForm(folder)); }

void noteUnwritable(QStringList& told, const QString& folder) {
  if (!toldUnwritable(told, folder)) told << toldForm(folder);
}

void tellUnwritableOnce(UiPort& ui, QStringList& told, const QString& folder, const QString& text,
                        const QString& title) {
  if (toldUnwritable(told, folder)) return;
  noteUnwritable(told, folder);
  const QString host = toldForm(folder);
  ui.beep();
  ui.msgBox(text + QStringLiteral("\r\n") + host, mb::Information + mb::OkOnly, title);
}

}  // namespace hx
