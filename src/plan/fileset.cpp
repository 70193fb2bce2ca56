#include "plan/fileset.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <new>
#include <optional>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "plan/planindex.h"

namespace hx {

void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files) { writeFilesAtomic(files); }

void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files, const FolderLock& held) {
  writeFilesAtomic(files, held);
}

QString keptText(const std::vector<QString>& kept) {
  if (kept.empty()) return {};
  QString t = QStringLiteral("\r\n元のファイルは次の名前で残っています。");
  for (const QString& k : kept) t += QStringLiteral("\r\n") + k;
  return t;
}

QString restoredText(const RestoredSet& set) {
  // The plans of the set by name; a set of other files by its files.
  QStringList plans, files;
  for (const QString& target : set.targets) {
    const QString name = QFileInfo(target).fileName();
    files << name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (name.compare(IdxFileName, Qt::CaseInsensitive) == 0 || dot <= 0) continue;
    if (!plans.contains(name.left(dot))) plans << name.left(dot);
  }
  const QString what = plans.isEmpty() ? files.join(QStringLiteral("、")) : QStringLiteral("平面図 ") + plans.join(QStringLiteral("、"));
  if (set.left != NoteLeft::No) {
    // The note and the folder it lies in are named: the user may remove it.
    const QFileInfo note(set.note);
    const QString why = set.left == NoteLeft::WriterAlive
                            ? QStringLiteral("他で保存中の可能性があるため")
                            : QStringLiteral("壊れているか、このフォルダのファイルだけを指していないため");
    return QStringLiteral("フォルダ %1 の保存記録 %2 は、%3、そのままにしました。")
        .arg(note.absolutePath(), note.fileName(), why);
  }
  if (!set.whole())
    return QStringLiteral("前回の保存が途中で止まった%1 を元に戻せませんでした。").arg(what) + keptText(set.kept);
  if (set.finished) return QStringLiteral("前回の保存が途中で止まっていたため、%1 の保存を仕上げました。").arg(what);
  return QStringLiteral("前回の保存が途中で止まっていたため、%1 を保存前の状態に戻しました。").arg(what);
}

namespace {

// Each set put back or left half moved, one box each; false when one could
// not be made whole (every set is told all the same).
bool tellRestored(const std::vector<RestoredSet>& sets, UiPort& ui, const QString& title) {
  bool whole = true;
  for (const RestoredSet& s : sets) {
    whole = whole && s.whole();
    ui.beep();
    ui.msgBox(restoredText(s), (s.whole() ? mb::Information : mb::Exclamation) + mb::OkOnly, title);
  }
  return whole;
}

// No set is half moved: one whose old files could not go back, or one whose
// writer may still be at work, stops the use; a damaged note left alone is
// only told (it names no set the restore could act on).
bool noneHalfMoved(const std::vector<RestoredSet>& sets) {
  return std::all_of(sets.begin(), sets.end(),
                     [](const RestoredSet& s) { return s.kept.empty() && s.left != NoteLeft::WriterAlive; });
}

// The code of the failure being handled.
int16_t failureCode(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const VbError& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    return err::OutOfMemory;
  }
}

// The lock file the failure is about, when it is there but not a regular file.
QString oddLockFile(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const LockFileError& e) {
    return e.file;
  } catch (...) {
    return {};
  }
}

// The file the failure refused for what it is, to be named in its box.
QString refusedFile(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const FileRefused& e) {
    return e.file;
  } catch (...) {
    return {};
  }
}

}  // namespace

bool restorePlanFolder(const FolderLock& held, UiPort& ui, const QString& title) {
  std::vector<RestoredSet> sets;
  if (runStep(ui, [&] { sets = restoreFileSets(held); }) != Step::Done) return false;
  return tellRestored(sets, ui, title);
}

bool restorePlanFolder(const QString& folder, UiPort& ui, const QString& title, std::chrono::milliseconds wait) {
  std::vector<RestoredSet> sets;
  if (runStep(ui, [&] { sets = restoreFileSets(folder, wait); }) != Step::Done) return false;
  return tellRestored(sets, ui, title);
}

Used usePlanFolder(UiPort& ui, const PlanFolderUse& use, const std::function<void(const FolderLock*)>& work,
                   const std::function<Told()>& tell) {
  for (;;) {
    std::vector<RestoredSet> sets;
    std::exception_ptr failure;
    bool busy = false, lockFailed = false, cutShort = false, worked = false;
    {
      // Only the file operations run under the lock; every box waits for it
      // to be let go, so that no box left open keeps another copy out.
      std::optional<FolderLock> lock;
      try {
        lock.emplace(use.folder, use.wait);
      } catch (...) {
        failure = std::current_exception();
        lockFailed = true;
      }
      try {
        if (lock && !lock->held()) {
          busy = true;
        } else if (lock) {
          sets = restoreFileSets(*lock);
          if (noneHalfMoved(sets)) {
            worked = true;
            work(&*lock);
          }
        } else if (use.readOnly) {
          // A folder that cannot be locked cannot be made whole either: it
          // is read as it lies only when no save there was cut short (the
          // restore then refuses it).
          try {
            sets = restoreFileSets(use.folder, std::chrono::milliseconds(0));
          } catch (const VbError&) {
            cutShort = true;
          }
          if (!cutShort) {
            failure = nullptr;
            lockFailed = false;
            worked = true;
            work(nullptr);
          }
        }
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (busy) {
      ui.beep();
      if (ui.msgBox(QStringLiteral("平面図 %1 の保存先フォルダは他で使用中のため、%2\r\nしばらくしてから、もう一度%3下さい。")
                        .arg(use.plan, use.failed, use.again),
                    mb::Exclamation + mb::RetryCancel, use.title) == mb::Retry)
        continue;
      return Used::Left;
    }
    if (cutShort) {
      ui.beep();
      ui.msgBox(QStringLiteral("保存先フォルダ %1 では前回の保存が途中で止まっていますが、フォルダに書き込みできないため"
                               "元に戻せません。\r\n平面図 %2 は%3")
                    .arg(hostPath(use.folder), use.plan, use.failed),
                mb::Exclamation + mb::OkOnly, use.title);
      return Used::Left;
    }
    (void)tellRestored(sets, ui, use.title);
    if (!noneHalfMoved(sets)) return Used::Failed;
    if (failure) {
      const int16_t code = failureCode(failure);
      if (const QString odd = oddLockFile(failure); lockFailed && !odd.isEmpty()) {
        ui.beep();
        ui.msgBox(QStringLiteral("保存先フォルダのロックファイル %1 が通常のファイルではないため、平面図 %2 は%3\r\n"
                                 "%1 を取り除いてから、もう一度%4下さい。")
                      .arg(odd, use.plan, use.failed, use.again),
                  mb::Exclamation + mb::OkOnly, use.title);
        return Used::Left;
      }
      if (lockFailed && code == err::PermissionDenied && !use.unwritable.isEmpty()) {
        ui.beep();
        ui.msgBox(use.unwritable, mb::Exclamation + mb::OkOnly, use.title);
        return Used::Left;
      }
      if (ErrBox(ui, code, refusedFile(failure)) == errans::Retry) continue;
      return Used::Failed;
    }
    if (!worked) return Used::Failed;
    switch (tell()) {
      case Told::Done: return Used::Done;
      case Told::Again: continue;
      case Told::Leave: return Used::Left;
    }
  }
}

}  // namespace hx
