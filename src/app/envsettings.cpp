#include "app/envsettings.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "app/startup.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "base/settingswrite.h"
#include "base/unwritable.h"

namespace hx {

QString envRepairFolder(const QString& value, const QString& appDir) {
  QString v = value;
  if (v.isEmpty() || !QDir::isAbsolutePath(hostPath(v))) v = appDir;
  if (!v.endsWith(u'\\')) v += u'\\';
  return v;
}

namespace {

// A folder in use as the dialog shows it: as it is, with its final "\".
QString inUseFolder(const QString& value, const QString& appDir) {
  if (value.isEmpty()) return envRepairFolder(value, appDir);
  return value.endsWith(u'\\') ? value : value + u'\\';
}

}  // namespace

EnvSettingsForm loadEnvSettings(AppState& st, UiPort& ui) {
  EnvSettingsForm form;
  if (!st.DataDir[1].isEmpty()) {
    if (!folderExists(st.DataDir[1])) {
      ErrBox(ui, err::PathNotFound);
      return form;
    }
    form.listFolder = st.DataDir[1];
  }
  if (!st.DataDir[1].endsWith(u'\\')) st.DataDir[1] += u'\\';
  const QString path = st.AppDir + QStringLiteral("Zaduzer.isu");
  // A missing file reads as an empty one; the read creates nothing. The
  // first setting is asked for only where it can be kept.
  const bool unkept = toldUnwritable(st.UnwritableDirs, st.AppDir);
  if (fileLength(path) == 0 && !unkept) form.cancelVisible = false;
  // A program folder that takes no file keeps none of the folders: those in
  // use may be the start's defaults or an earlier 設定's, not the file's.
  // The boxes show them, so that 設定 keeps a folder left as shown.
  if (unkept) {
    form.Text1 = inUseFolder(st.DataDir[1], st.AppDir);
    form.Text2 = inUseFolder(st.DataDir[2], st.AppDir);
    return form;
  }
  QString list[14];
  if (QFileInfo::exists(hostPath(path)) && runStep(ui, [&] {
        SeqReader r(path, ZaduzerMaxBytes);
        for (int i = 1; i <= 13 && !r.atEnd(); ++i) r.read(list[i]);
      }) == Step::Leave)
    return form;
  form.Text1 = envRepairFolder(list[1], st.AppDir);
  form.Text2 = envRepairFolder(list[2], st.AppDir);
  return form;
}

bool commitEnvSettings(AppState& st, UiPort& ui, EnvSettingsForm& form) {
  if (!folderExists(form.Text1)) {
    ui.beep();
    ui.msgBox(QStringLiteral("平面図データ保存場所のフォルダがありません。フォルダを選んで下さい。"), mb::Exclamation,
              QStringLiteral("環境設定"));
    return false;
  }
  const QString keep1 = st.DataDir[1], keep2 = st.DataDir[2];
  st.DataDir[1] = form.Text1;
  st.DataDir[2] = form.Text2;
  // A program folder that takes no file: the folders are used unkept, as
  // the start uses them; refusing them would leave the plans in a folder
  // where perhaps no plan can be saved. Any other failure names the file,
  // the folders stay as they were, and 取消 is offered.
  bool unkept = false;
  if (runSettingsWrite(ui, st.AppDir, {hostPath(st.AppDir + QStringLiteral("Zaduzer.isu"))},
                       [&] { writeZaduzerFile(st); }, &unkept) == Step::Leave) {
    st.DataDir[1] = keep1;
    st.DataDir[2] = keep2;
    form.cancelVisible = true;
    return false;
  }
  if (unkept) noteUnwritable(st.UnwritableDirs, st.AppDir);
  return true;
}

}  // namespace hx
