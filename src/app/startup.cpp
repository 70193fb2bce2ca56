#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "base/unwritable.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/texdefault.h"
#include "plan/cgkfile.h"
#include "plan/fileset.h"

namespace hx {

QString findAppDir() {
  QString dir = qEnvironmentVariable("HALVEX_APPDIR");
  if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
  dir = storedPath(QDir::cleanPath(QFileInfo(dir).absoluteFilePath()));
  if (!dir.endsWith(u'\\')) dir += u'\\';
  return dir;
}

const QStringList& shippedDataFiles() {
  static const QStringList files{QStringLiteral("MUHDAT.qzk"), QStringLiteral("MULPDAT.qzk"),
                                 QStringLiteral("MUTGDAT.qzk"), QStringLiteral("help\\knv.html")};
  return files;
}

QStringList missingShippedFiles(const QString& appDir) {
  QStringList missing;
  for (const QString& f : shippedDataFiles())
    if (!QFileInfo(hostPath(appDir + f)).isFile()) missing << f;
  return missing;
}

void reportMissingShippedFiles(const QString& appDir, UiPort& ui) {
  const QStringList missing = missingShippedFiles(appDir);
  if (missing.isEmpty()) return;
  QStringList shown;
  for (const QString& f : missing) shown << hostPath(f);
  ui.msgBox(QStringLiteral("プログラムのデータがありません。") + QStringLiteral("\r\n") + hostPath(appDir) +
                QStringLiteral("\r\n") + shown.join(QStringLiteral("\r\n")),
            mb::Exclamation + mb::OkOnly, QStringLiteral("Korvane"));
}

void initPlanTables(PlanScope& st) {
  resetPlanTables(st);
  st.ModuleLen = 1820;
  resetKihonSet(st);
  for (QString& d : st.DataDir) d.clear();
  // Basic settings.
  st.KihonSet(7) = 1;
  st.KihonSet(1) = 500;
  for (int i = 2; i <= 6; ++i) st.KihonSet(i) = static_cast<int16_t>(3000 * (i - 1));
  st.KihonSet(8) = 105;
  st.KihonSet(9) = 3;
  st.KihonSet(10) = st.ModuleLen;
}

namespace {

void initPanelTables(AppState& st) {
  resetPanelTables(st);
  st.KigoOpt.clear();
  st.PanelPicWall = st.AppDir + QStringLiteral("CG部品\\外壁\\壁08-1.bmp");
  st.PanelPicClear = st.AppDir + QStringLiteral("CG部品\\透明用\\門扉.bmp");
  st.PanelPic = st.PanelPicWall;
  st.PanelNo = 0;
  st.SakuzShown = 0;
}

}  // namespace

bool readRazivivFile(AppState& st, UiPort& ui) {
  std::optional<SeqReader> r;
  const QString path = st.AppDir + QStringLiteral("Raziviv.cgs");
  if (!openSettingsFile(ui, path, CgFileMaxBytes, r, nullptr, NotAFile::Skip)) return false;
  if (r) readCgSettings(*r, st, settingsItemGuard(ui, hostPath(path)));
  return true;
}

bool readRorevazaFile(AppState& st, UiPort& ui) {
  std::optional<SeqReader> r;
  bool empty = false;
  const QString path = st.AppDir + QStringLiteral("Rorevaza.isu");
  // Given up (the user left its error box): the defaults, as for one not read.
  const bool read = openSettingsFile(ui, path, TexFileMaxBytes, r, &empty, NotAFile::Skip);
  // One not read (told once: too long, or no regular file) takes the
  // defaults as a missing one does; the name is left as it is.
  if (empty || !r) {
    TexDefault(st, st.AppDir);
    for (int k = 0; k <= 17; ++k) st.TexOn(k) = 1;
  }
  if (r) readTexSettings(*r, st, st.AppDir, settingsItemGuard(ui, hostPath(path)));
  switchOffUnnamedGroups(st);
  return read;
}

void writeZaduzerFile(const AppState& st) {
  SeqWriter w;
  w.text(st.DataDir[1]).endLine();
  w.text(st.DataDir[2]).endLine();
  w.save(FollowedPath::programSettings(st.AppDir + QStringLiteral("Zaduzer.isu")));
}

namespace {

void tellSettingsUnkept(AppState& st, UiPort& ui) {
  tellUnwritableOnce(ui, st.UnwritableDirs, st.AppDir,
                     QStringLiteral("プログラムのフォルダに書き込みできないため、設定は保存せずに使います。"),
                     QStringLiteral("Korvane"));
}

}  // namespace

bool readZaduzerFile(AppState& st, UiPort& ui) {
  const QString path = st.AppDir + QStringLiteral("Zaduzer.isu");
  const QString def1 = st.AppDir + QStringLiteral("DATA3\\");
  const QString def2 = st.AppDir + QStringLiteral("BMP\\");
  // The folders are written back when they had to be set; a program folder
  // that takes no file (read-only media, another user's install) keeps
  // nothing, and the user is told once.
  bool unwritable = false;
  // Left after its error box, the folders are used all the same: only
  // their record is not written.
  auto writeBack = [&] {
    if (runKeepStep(ui, st.AppDir, unwritable, [&] { writeZaduzerFile(st); }) == Step::Leave) return;
    if (unwritable) tellSettingsUnkept(st, ui);
  };
  // Read once, from what the one open gave: a missing or empty file reads
  // as an empty one (it is not created by the read) and takes the default
  // folders; one that is no file, or too long, is told as such, never as a
  // file that cannot be written.
  std::optional<SeqReader> r;
  bool empty = false;
  // Given up (the user left its error box): the default folders, and the
  // file is left as it is.
  const bool read = openSettingsFile(ui, path, ZaduzerMaxBytes, r, &empty, NotAFile::Skip);
  if (!read) r.reset();
  // Not read (told once): the folders take their defaults, and what the
  // name leads to is left as it is.
  const bool refused = !read || (!r && !empty);
  if (empty && read) {
    r.reset();
    st.DataDir[1] = def1;
    st.DataDir[2] = def2;
    writeBack();
  }
  if (r && !unwritable) {
    const ItemGuard guard = settingsItemGuard(ui, hostPath(path));
    for (int i = 1; i <= 2 && !r->atEnd(); ++i)
      if (!guard([&] { r->read(st.DataDir[i]); })) break;
  }
  bool changed = false;
  const QString defaults[3] = {{}, def1, def2};
  for (int i = 1; i <= 2; ++i) {
    if (st.DataDir[i].isEmpty()) {
      st.DataDir[i] = defaults[i];
      changed = true;
    } else if (!st.DataDir[i].endsWith(u'\\')) {
      st.DataDir[i] += u'\\';
      changed = true;
    }
  }
  if (changed && !unwritable && !refused) writeBack();
  return read;
}

StartupResult runStartup(AppState& st, UiPort& ui, StartupHost& host, const QString& appDir,
                         const QString& cmdLine) {
  st.AppDir = appDir;
  // The part picker replaces its previews and "DXFInfo.tmp" as one set:
  // what a commit cut short left is made whole before anything reads them.
  (void)restorePlanFolder(st.AppDir, ui, st.NotesTold, PartPickerTitle);
  initPanelTables(st);
  initCgState(st, st.AppDir);
  // A settings file the user gave up reading (its error box left) keeps its
  // defaults and the start goes on, whichever file it is; said once the
  // window is up.
  QStringList unread;
  if (!readRazivivFile(st, ui)) {
    // No program folder at all: nothing the program needs is there.
    if (!folderExists(st.AppDir)) return StartupResult::Abandoned;
    unread << QStringLiteral("Raziviv.cgs");
  }
  host.showMainWindow();
  initPlanTables(st);
  resetRoofWork(st);
  st.PlanName.clear();
  st.CurStep = 0;
  st.PtY(2) = 0;
  st.CurStage = 99;
  st.ZoomState = 1.0f;
  if (!readRorevazaFile(st, ui)) unread << QStringLiteral("Rorevaza.isu");
  if (!readZaduzerFile(st, ui)) unread << QStringLiteral("Zaduzer.isu");
  if (!unread.isEmpty()) {
    QStringList files;
    for (const QString& f : unread) files << hostPath(st.AppDir + f);
    ui.beep();
    ui.msgBox(QStringLiteral("次の設定ファイルを読み込めなかったため、その設定は既定のまま起動します。"
                             "ファイルはそのままにしてあります。\r\n") +
                  files.join(QStringLiteral("\r\n")),
              mb::Exclamation + mb::OkOnly, QStringLiteral("Korvane"));
  }
  st.CmdLine = cmdLine;
  host.applyNoPlanMenus(st.CmdLine.isEmpty());
  if (!st.CmdLine.isEmpty()) host.commandLineStart();
  return StartupResult::Ready;
}

}  // namespace hx
