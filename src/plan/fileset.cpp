#include "plan/fileset.h"

#include <QFileInfo>

#include "base/errbox.h"
#include "base/fileio.h"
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
  if (!set.whole())
    return QStringLiteral("前回の保存が途中で止まった%1 を元に戻せませんでした。").arg(what) + keptText(set.kept);
  if (set.finished) return QStringLiteral("前回の保存が途中で止まっていたため、%1 の保存を仕上げました。").arg(what);
  return QStringLiteral("前回の保存が途中で止まっていたため、%1 を保存前の状態に戻しました。").arg(what);
}

void tellFolderBusy(UiPort& ui, const QString& plan, const QString& failed, const QString& again,
                    const QString& title) {
  ui.beep();
  ui.msgBox(QStringLiteral("平面図 %1 の保存先フォルダは他で保存中のため、%2\r\nしばらくしてから、もう一度%3下さい。")
                .arg(plan, failed, again),
            mb::Exclamation + mb::OkOnly, title);
}

namespace {

bool tell(const std::vector<RestoredSet>& sets, UiPort& ui, const QString& title) {
  bool whole = true;
  for (const RestoredSet& s : sets) {
    whole = whole && s.whole();
    ui.beep();
    ui.msgBox(restoredText(s), (s.whole() ? mb::Information : mb::Exclamation) + mb::OkOnly, title);
  }
  return whole;
}

}  // namespace

bool restorePlanFolder(const FolderLock& held, UiPort& ui, const QString& title) {
  std::vector<RestoredSet> sets;
  if (runStep(ui, [&] { sets = restoreFileSets(held); }) != Step::Done) return false;
  return tell(sets, ui, title);
}

bool restorePlanFolder(const QString& folder, UiPort& ui, const QString& title, std::chrono::milliseconds wait) {
  std::vector<RestoredSet> sets;
  if (runStep(ui, [&] { sets = restoreFileSets(folder, wait); }) != Step::Done) return false;
  return tell(sets, ui, title);
}

}  // namespace hx
