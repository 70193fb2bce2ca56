// The program's entry: one instance, start-up, then the window events.
#include <QApplication>
#include <QStringList>

#include "app/instance.h"
#include "app/startup.h"
#include "app/ui/program.h"
#include "base/safewrite.h"
#include "platform/ui/qtuiport.h"
#include "platform/ui/formlook.h"
#include "platform/ui/qttranslations.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails and is reported like a full disk.
  hx::ignoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));
  hx::applyFormLook(app);
  hx::installQtTranslations(app);
  const QString appDir = hx::findAppDir();

  // A second copy ends at once, silently, when the user can bring the first
  // forward; held by a copy the user cannot (another user's), it says why.
  // A lock that cannot be made is told once the window is up, and the
  // program runs without it.
  const hx::InstanceLock lock = hx::acquireInstanceLock(appDir);
  if (lock.state == hx::InstanceLock::State::OtherCopy) {
    if (!lock.othersCopy) return 0;
    hx::QtUiPort ui;
    hx::tellInstanceHeldByOthers(lock, ui);
    return 1;
  }

  hx::Program program;
  QStringList args = QApplication::arguments();
  args.removeFirst();
  const hx::StartupResult r = program.start(appDir, args.join(u' ').trimmed());
  if (r == hx::StartupResult::Abandoned) return 1;
  hx::tellInstanceLockFailure(lock, program.ui());
  // A program folder without its data says so once, rather than showing
  // empty pickers.
  if (r == hx::StartupResult::Ready) hx::reportMissingShippedFiles(appDir, program.ui());
  return QApplication::exec();
}
