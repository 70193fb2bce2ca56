#include "view3d/outputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/steppump.h"
#include "base/vb.h"
#include "platform/filedialogs.h"
#include "platform/rm/xfile.h"
#include "platform/rm/xtexname.h"

namespace hx {

namespace {
constexpr int16_t FileMissing = 53, FolderMissing = 76;
const char* const kViewerFiles[] = {"QZXview.exe", "light1.qzx", "light2.qzx"};
// Far beyond the viewer and its light files.
constexpr int64_t ViewerFileMaxBytes = int64_t{64} << 20;

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
}  // namespace

QString xSaveErrorText(int16_t code) {
  switch (code) {
    case 5:
      return QStringLiteral("Oメソッドに渡された1つ以上のパラメータが不正である｡");
    case 7:
      return QStringLiteral("DirectDrawが処理を行うのに十分なメモリがない｡");
    default:
      return errMessage(code);
  }
}

void copyReplacing(const QString& fromHost, const QString& toHost, int64_t maxBytes) {
  // A missing file is missing even when it would be copied onto itself: the
  // caller must not take a copy that did not happen for one that did. What
  // is there but no regular file (a FIFO, a device) goes to the read, which
  // refuses it by name.
  const QFileInfo from(fromHost);
  if (!from.exists()) raise(FileMissing, "no file to copy");
  if (from.isFile() && sameFile(fromHost, toHost)) return;
  const QByteArray bytes = readFileBytes(fromHost, maxBytes);
  if (!QFileInfo(QFileInfo(toHost).absolutePath()).isDir()) raise(FolderMissing, "no target folder");
  writeFileAtomic(toHost, bytes);
}

bool SceneOutputs::sceneBuilt(const QString& title) {
  if (view_.sceneReady() && view_.hold().SceneMB) return true;
  ui_.msgBox(QStringLiteral("この3D表示ではまだＣＧが作成されていません。"), mb::OkOnly | mb::Exclamation, title);
  return false;
}

void SceneOutputs::CGsave() {
  if (!sceneBuilt(QStringLiteral("Ｘファイル保存"))) return;
  const View3d::LongStep step(view_);
  // The scene and its pictures as they are now: the file and the copies
  // beside it agree whatever happens to the view meanwhile.
  const rm::JoinedMesh held = view_.hold().SceneMB;
  const QStringList textures = view_.hold().texturePaths;
  const Pointer was = ui_.pointer();
  struct Restore {
    UiPort& ui;
    Pointer p;
    ~Restore() { ui.setPointer(p); }
  } restore{ui_, was};

  CommonDialog& cd = frame_.CommonDialog1;
  cd.CancelError = true;
  cd.Filter = QStringLiteral(".X File|*.X");
  cd.FileName = st_.AppDir + QStringLiteral("XFile\\") + st_.PlanName + QStringLiteral(".x");
  try {
    cd.ShowSave();
  } catch (const VbError&) {
    return;  // cancelled
  }
  const QString path = cd.FileName;
  if (path.isEmpty() || path.trimmed().compare(QStringLiteral("*.x"), Qt::CaseInsensitive) == 0) return;

  host_.xProgressShow(hostPath(path));
  ui_.beep();
  st_.PickX = host_.askXFormat(hostPath(path));
  ui_.setPointer(Pointer::Hourglass);
  int format;
  if (st_.PickX == 1.0f) format = rm::xof::Binary;
  else if (st_.PickX == 2.0f) format = rm::xof::Text;
  else {
    host_.xProgressHide();
    return;
  }
  try {
    // The window repaints while the file is written.
    StepPump pumps(ui_);
    rm::saveXFile(held.pieces(), path, format, rm::xof::All, [&pumps] { pumps.tick(); });
  } catch (const VbError& e) {
    host_.xProgressHide();
    ui_.msgBox(xSaveErrorText(e.code()), mb::OkOnly, QStringLiteral("Ｘファイル保存"));
    return;
  }
  const QString folder = PathDir(storedPath(path));
  copyTextures(textures, folder);
  QString appDir = st_.AppDir;
  if (appDir.endsWith(u'\\')) appDir.chop(1);
  if (!sameFile(hostPath(folder), hostPath(appDir))) offerViewer(folder, path);
  host_.xProgressHide();
}

void SceneOutputs::copyTextures(const QStringList& textures, const QString& folder) {
  host_.xProgressText(QStringLiteral("テクスチャファイル保存"), QString());
  StepPump pumps(ui_);
  for (const QString& entry : textures) {
    if (entry.isEmpty()) continue;
    host_.xProgressText(QStringLiteral("テクスチャファイル保存"), hostPath(storedPath(entry)));
    pumps.tick();
    int16_t failed = 0;
    const Step copied = runStep(ui_, [&] {
      try {
        // The name the X file gives it, which every reader finds.
        copyReplacing(hostPath(storedPath(entry)), hostPath(folder + u'\\' + rm::xTextureName(entry)),
                      PictureMaxBytes);
      } catch (const FileTooLong& e) {
        // Left uncopied, told by its name; the others are copied.
        ui_.msgBox(fileTooLongText(e), mb::Exclamation + mb::OkOnly, QStringLiteral("Ｘファイル保存"));
      } catch (const FileRefused& e) {
        // No regular file (a FIFO, a device): the same.
        ui_.msgBox(errBoxText(e.code(), e.file), mb::Exclamation + mb::OkOnly, QStringLiteral("Ｘファイル保存"));
      } catch (const VbError& e) {
        // Deleted since the build, or no folder to copy into: nothing to tell.
        if (e.code() == FileMissing || e.code() == FolderMissing) return;
        failed = e.code();
        throw;
      }
    });
    // The X file names every texture: one that failed leaves the others to
    // be copied, unless the user chose to stop on a box that offered it.
    if (copied == Step::Leave && errBoxStyle(failed) != (mb::Critical | mb::OkOnly)) return;
  }
}

void SceneOutputs::offerViewer(const QString& folder, const QString& path) {
  host_.xProgressText(QStringLiteral("Ｘファイルビューワのコピー保存"), hostPath(path));
  const QString from = st_.AppDir + QStringLiteral("XFile\\");
  try {
    for (const char* f : kViewerFiles)
      copyReplacing(hostPath(from + QLatin1String(f)), hostPath(folder + u'\\' + QLatin1String(f)),
                    ViewerFileMaxBytes);
  } catch (const VbError&) {
    return;  // no viewer here: nothing to offer
  }
  ui_.beep();
  if (ui_.msgBox(QStringLiteral("Ｘファイルビューワを起動しますか？"), mb::YesNo, QStringLiteral("Ｘファイル保存完了")) !=
      mb::Yes)
    return;
  const QString viewer = hostPath(folder + QStringLiteral("\\QZXview.exe"));
  if (host_.startProgram(viewer, {hostPath(storedPath(path))}, hostPath(folder + u'\\'))) return;
  ui_.beep();
  ui_.msgBox(QStringLiteral("Ｘファイルビューワを起動できません。\r\n") + viewer, mb::OkOnly | mb::Exclamation,
             QStringLiteral("Ｘファイル保存完了"));
}

void SceneOutputs::SeSave() {
  if (!sceneBuilt(QStringLiteral("シーンの保存"))) return;
  const View3d::LongStep step(view_);
  CommonDialog& cd = frame_.CommonDialog1;
  cd.CancelError = true;
  cd.Flags = 4;
  cd.Filter = QStringLiteral("BMPファイル (*.bmp)|*.bmp|");
  cd.FilterIndex = 2;
  cd.FileName = st_.DataDir[2] + st_.PlanName + QStringLiteral(".bmp");
  try {
    cd.ShowSave();
  } catch (const VbError&) {
    return;
  }
  QString name = cd.FileName;
  st_.DataDir[2] = PathDir(storedPath(name)) + u'\\';
  if (name.isEmpty()) return;
  if (name.right(4).compare(QStringLiteral(".bmp"), Qt::CaseInsensitive) != 0) name += QStringLiteral(".bmp");
  host_.refresh3d();
  // A failed write says so itself and leaves no file.
  view_.dx().SaveScene(name);
}

void SceneOutputs::SePrint() {
  if (!sceneBuilt(QStringLiteral("シーンの印刷"))) return;
  const View3d::LongStep step(view_);
  // Not one shared name: another print while this window is open, of this
  // program or another, would take or remove this one's picture.
  std::optional<QTemporaryDir> work;
  const Step made = runStep(ui_, [&] {
    // Qt names no folder when the system's temporary folder is missing.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty()) raise(err::PathNotFound, "no temporary folder");
    errno = 0;
    work.emplace(temp + QStringLiteral("/halvex-print-XXXXXX"));
    if (!work->isValid()) {
      // The host's reason: a read-only or full temporary folder, or a file.
      const int error = errno;
      raise(hostErrorCode(error ? error : EIO, temp + QStringLiteral("/halvex-print")),
            work->errorString().toStdString());
    }
  });
  if (made != Step::Done) return;
  const QString path = work->filePath(QStringLiteral("Work.bmp"));
  host_.refresh3d();
  view_.dx().SaveScene(path);
  if (!QFileInfo::exists(path)) return;
  host_.printDialog(path, st_.DataDir[2] + st_.PlanName + QStringLiteral(".pdf"));
}

}  // namespace hx
