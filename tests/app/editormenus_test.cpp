// The editor's menus run headless, item after item, on the sample plan as the
// program is wired: no step opens a file without a name (Qt warns, and a read
// that fails without a word hides behind each such warning).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "app/startup.h"
#include "app/state.h"
#include "app/ui/mainwindow.h"
#include "app/ui/program.h"
#include "app/view3dcmds.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "cgsettings/cgfiles.h"
#include "platform/mainframe.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

QStringList* warnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void noteWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (warnings && text.contains(QStringLiteral("No file name specified"))) *warnings << text;
  if (previousHandler) previousHandler(type, context, text);
}

// Every modal window the items open is left at once, as Escape leaves it,
// or closed when Escape does not leave it.
struct LeaveEveryDialog {
  QTimer poll;
  int left = 0;
  QDialog* last = nullptr;
  LeaveEveryDialog() {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) {
        last = nullptr;
        return;
      }
      if (d == last) {
        d->done(QDialog::Rejected);
        return;
      }
      ++left;
      last = d;
      d->reject();
    });
    poll.start(10);
  }
};

TEST(EditorMenus, NoItemOpensAFileWithoutAName) {
  test::TempDir dir;
  const QString built = QStringLiteral(HALVEX_BUILD_APPDIR);
  QStringList files;
  for (const QString& f : shippedDataFiles()) files << hostPath(f);
  QDirIterator it(built + QStringLiteral("/CG部品"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(built).relativeFilePath(it.next());
  for (const char* sub : {"DATA3", "BMP", "XFile"}) QDir().mkpath(dir.host(QString::fromLatin1(sub)));
  for (const QString& f : QDir(built + QStringLiteral("/DATA3")).entryList({QStringLiteral("SAMPLE.*"), QStringLiteral("MPLNDAT.IDX")}, QDir::Files))
    files << QStringLiteral("DATA3/") + f;
  for (const QString& f : files) {
    QDir().mkpath(QFileInfo(dir.host(f)).absolutePath());
    ASSERT_TRUE(QFile::copy(built + u'/' + f, dir.host(f))) << f.toStdString();
  }

  // A texture table saved with some boxes left empty, as the texture
  // settings save it.
  {
    AppState cg;
    initCgState(cg, dir.stored());
    for (int k : {0, 3, 12}) cg.TexName(k).clear();
    SeqWriter w;
    writeTexSettings(w, cg);
    w.save(dir.stored() + QStringLiteral("Rorevaza.isu"));
  }

  QStringList seen;
  warnings = &seen;
  previousHandler = qInstallMessageHandler(noteWarning);
  struct Uninstall {
    ~Uninstall() {
      qInstallMessageHandler(previousHandler);
      warnings = nullptr;
    }
  } uninstall;
  const QString workDir = QDir::currentPath();
  {
    LeaveEveryDialog leave;
    Program program;
    ASSERT_EQ(program.start(dir.stored(), QString()), StartupResult::Ready);
    AppState& st = program.state();
    MainWindow& window = program.window();
    // The sample as the chosen plan, as the plan selection leaves it.
    ASSERT_TRUE(takeCommandLinePlan(st, program.frame(), program.ui(), dir.host(QStringLiteral("DATA3/SAMPLE"))));
    for (const char* n : {"Fmenu2", "Fmenu3"}) program.frame().menus.setEnabled(QString::fromLatin1(n), true);
    auto run = [&](const char* item) {
      QAction* a = window.action(QString::fromLatin1(item));
      ASSERT_NE(a, nullptr) << item;
      if (a->isEnabled() && a->isVisible()) a->trigger();
      QApplication::processEvents();
    };
    for (const char* item : {"Smenu1", "Smenu2"}) run(item);
    for (const char* stage : {"Fmenu21", "Fmenu20", "Fmenu22", "Fmenu23", "Fmenu24"}) {
      SCOPED_TRACE(stage);
      run(stage);
      EXPECT_NE(st.PanelNo, 0) << "the stage opened";
      for (const char* item : {"Vmenu2", "Vmenu3", "Vmenu6", "Vmenu6", "Vmenu7", "Vmenu7", "Vmenu8", "Vmenu8", "Emenu2",
                               "Emenu3", "Emenu2", "Emenu3", "Emenu1"})
        run(item);
    }
    for (const char* item : {"Fmenu13", "Smenu1", "Smenu2", "Tmenu1", "Tmenu2", "Hmenu2", "Fmenu1"}) run(item);
    EXPECT_GT(leave.left, 0);
  }
  QDir::setCurrent(workDir);
  EXPECT_TRUE(seen.isEmpty()) << seen.size() << " times: " << seen.value(0).toStdString();
}

}  // namespace
}  // namespace hx
