#include "base/unwritable.h"

#include <QDir>

#include "base/paths.h"
#include "base/safewrite.h"

namespace hx {

bool takesNoNewFile(int16_t code, const QString& folder) {
  return code == err::PermissionDenied && !folderTakesNewFiles(folder);
}

void tellUnwritableOnce(UiPort& ui, QStringList& told, const QString& folder, const QString& text,
                        const QString& title) {
  const QString host = QDir::cleanPath(hostPath(folder));
  if (told.contains(host)) return;
  told << host;
  ui.beep();
  ui.msgBox(text + QStringLiteral("\r\n") + host, mb::Information + mb::OkOnly, title);
}

}  // namespace hx
