#include "base/settingswrite.h"

#include <QDir>
#include <QFile>
#include <new>
#include <sys/stat.h>

#include "base/paths.h"
#include "base/unwritable.h"
#include "base/vb.h"

namespace hx {

namespace {

// What stands at a name (a host path) that is no regular file, as a box
// says it; empty for a file, a link, or nothing.
QString notAFileKind(const QString& host) {
  struct stat st {};
  if (::lstat(QFile::encodeName(host).constData(), &st) != 0) return {};
  switch (st.st_mode & S_IFMT) {
    case S_IFDIR: return QStringLiteral("フォルダ");
    case S_IFIFO: return QStringLiteral("名前付きパイプ (FIFO)");
    case S_IFSOCK: return QStringLiteral("ソケット");
    case S_IFCHR:
    case S_IFBLK: return QStringLiteral("デバイス");
    case S_IFREG:
    case S_IFLNK: return {};
    default: return QStringLiteral("通常のファイルではないもの");
  }
}

// The box of a write no retry can help: the error's words, the file, and why.
void tellUnhelped(UiPort& ui, int16_t code, const QString& file, const QString& why) {
  ui.beep();
  ui.msgBox(errMessage(code) + QStringLiteral("\r\n") + file + QStringLiteral("\r\n") + why, mb::Exclamation + mb::OkOnly,
            QStringLiteral("エラー確認"));
}

void tellFolderTakesNoFile(UiPort& ui, int16_t code, const QString& folder, const QStringList& files, bool used) {
  tellUnhelped(ui, code, files.join(QStringLiteral("\r\n")),
               QStringLiteral("フォルダ %1 には書き込みできないため、保存できません。").arg(QDir::cleanPath(hostPath(folder))) +
                   (used ? QStringLiteral("\r\n設定はこのまま使いますが、次に起動したときには残りません。") : QString()));
}

}  // namespace

Step runSettingsWrite(UiPort& ui, const QString& folder, const QStringList& files, const std::function<void()>& write,
                      bool* usedUnkept) {
  // A folder that takes no new file: told, and left, or the settings used.
  auto noFile = [&](int16_t code) {
    tellFolderTakesNoFile(ui, code, folder, files, usedUnkept != nullptr);
    if (!usedUnkept) return Step::Leave;
    *usedUnkept = true;
    return Step::Done;
  };
  for (;;) {
    int answer = errans::Leave;
    try {
      write();
      return Step::Done;
    } catch (const FileRefused& e) {
      if (const QString kind = notAFileKind(e.file); !kind.isEmpty()) {
        tellUnhelped(ui, e.code(), e.file, QStringLiteral("この名前のものは%1で、通常のファイルではないため、書き込めません。").arg(kind));
        return Step::Leave;
      }
      if (takesNoNewFile(e.code(), folder)) return noFile(e.code());
      answer = ErrBox(ui, e);
    } catch (const VbError& e) {
      if (takesNoNewFile(e.code(), folder)) return noFile(e.code());
      answer = ErrBox(ui, e.code(), files.join(QStringLiteral("\r\n")));
    } catch (const std::bad_alloc&) {
      answer = ErrBox(ui, err::OutOfMemory);
    }
    if (answer == errans::Retry) continue;
    return answer == errans::Continue ? Step::Skipped : Step::Leave;
  }
}

}  // namespace hx
