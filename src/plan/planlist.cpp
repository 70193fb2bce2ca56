#include "plan/planlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "base/cp932.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/vb.h"
#include "plan/fileset.h"
#include "plan/planindex.h"
#include "plan/planname.h"

namespace hx {

namespace {

// The used entries of an index file as stored; false without a whole record
// (a missing index too). What the name gives is read as the file layer
// reads it: no regular file, or too long, is refused, never taken for an
// empty index.
bool readUsedEntries(const QString& path, std::vector<IdxEntry>& out) {
  out.clear();
  QByteArray bytes;
  try {
    bytes = readIdxBytes(path);
  } catch (const VbError& e) {
    if (e.code() == err::FileNotFound || e.code() == err::PathNotFound) return false;
    throw;
  }
  if (bytes.size() < IdxRecLen) return false;
  out = idxUsedEntries(bytes);
  if (out.size() > 32766) raise(err::Overflow);
  return true;
}

PlanIndexEntry listEntry(const IdxEntry& e) {
  return PlanIndexEntry{fromCp932(e.name), e.floors, e.module, fromCp932(e.date), fromCp932(e.parts)};
}

}  // namespace

bool readPlanIndex(const QString& folder, std::vector<PlanIndexEntry>& out) {
  out.clear();
  std::vector<IdxEntry> used;
  if (!readUsedEntries(idxPath(folder), used)) return false;
  for (const IdxEntry& e : used) out.push_back(listEntry(e));
  return true;
}

QString planListDate(const QString& d) {
  const QString yy = d.mid(0, 2), mm = d.mid(2, 2), dd = d.mid(4, 2);
  const QString century = val(yy) < 50 ? QStringLiteral("20") : QStringLiteral("19");
  return century + yy + u'/' + mm + u'/' + dd;
}

int PlanFileForm::pageStart() const { return static_cast<int>(roundEven(st_.PtY(2))); }

QString PlanFileForm::folder() const {
  QString f = Text1;
  if (!f.isEmpty() && !f.endsWith(u'\\')) f += u'\\';
  return f;
}

void PlanFileForm::clearRows() {
  for (PlanRow& r : rows) r = PlanRow{};
}

void PlanFileForm::PlanList() {
  // A save cut short in the folder is made whole before its list is read,
  // and the user is told of each plan put back.
  (void)restorePlanFolder(st_.DataDir[1], ui_, st_.NotesTold, QStringLiteral("ファイル選択"), left_);
  // A note left alone whose write left no index: the list says why it is empty.
  if (const RestoredSet* lost = indexWhileLeft(st_.DataDir[1], left_).lostBy) {
    ui_.beep();
    ui_.msgBox(indexLostText(*lost), mb::Exclamation + mb::OkOnly, QStringLiteral("ファイル選択"));
  }
  // An index that lies aside where it cannot go back (or with no record of
  // a set) is named, never taken for a folder without plans.
  const std::vector<FileAside> aside = filesAside(st_.DataDir[1], {IdxFileName});
  if (!aside.empty()) {
    ui_.beep();
    ui_.msgBox(filesAsideText(aside, {}, QStringLiteral("このフォルダの平面図は一覧に表示できません。"), QStringLiteral("開いて")),
               mb::Exclamation + mb::OkOnly, QStringLiteral("ファイル選択"));
    return;
  }
  readList();
}

void PlanFileForm::readList() {
  std::vector<IdxEntry> list;
  bool found = false;
  std::optional<FileTooLong> tooLong;
  // While a note is left alone, the plans as the index stood before its
  // write (those it names open only once it is settled).
  const IndexWhileLeft from = indexWhileLeft(st_.DataDir[1], left_);
  if (runStep(ui_, [&] {
        try {
          found = readUsedEntries(from.path, list);
        } catch (const FileTooLong& e) {
          tooLong = e;
        }
      }) == Step::Leave)
    return;
  if (tooLong) {
    ui_.beep();
    ui_.msgBox(fileTooLongText(*tooLong), mb::Exclamation + mb::OkOnly, QStringLiteral("ファイル選択"));
    return;
  }
  // Without a whole record the page keeps what it shows.
  if (!found) return;
  Label18 = QString::number(list.size());
  const int start = pageStart();
  for (int r = 0; r < 12; ++r) {
    PlanRow& row = rows[static_cast<size_t>(r)];
    row = PlanRow{};
    const int p = start + r + 1;
    if (p < 1 || p > static_cast<int>(list.size())) continue;
    // Only the shown page is turned into text.
    const PlanIndexEntry e = listEntry(list[static_cast<size_t>(p - 1)]);
    row.no = QString::number(p);
    row.name = e.name;
    row.floors = QString::number(e.floors <= 5 ? e.floors : 0);
    row.module = QString::number(e.module) + QStringLiteral("mm");
    row.date = planListDate(e.date);
    if (e.parts.mid(0, 1) == QStringLiteral("1")) row.mark1 = QStringLiteral("★");
    if (e.parts.mid(1, 1) == QStringLiteral("1")) row.mark2 = QStringLiteral("★");
    if (e.parts.mid(2, 18).contains(u'1')) row.mark3 = QStringLiteral("★");
  }
}

void PlanFileForm::IdxRead() { showFolder(true); }

void PlanFileForm::showFolder(bool restore) {
  ui_.setPointer(Pointer::Hourglass);
  Label18.clear();
  clearRows();
  for (PlanRow& r : rows) r.date = QStringLiteral("/  /");
  // A folder that is not there (yet, while a path is typed) shows the empty
  // list; nothing is read and nothing is created.
  if (folderExists(folder())) {
    const QString keep = st_.DataDir[1];
    st_.DataDir[1] = folder();
    if (restore)
      PlanList();
    else
      readList();
    st_.DataDir[1] = keep;
  }
  ui_.setPointer(Pointer::Default);
}

void PlanFileForm::load() {
  st_.PtY(2) = 0;
  if (!st_.DataDir[1].isEmpty()) {
    if (!folderExists(st_.DataDir[1])) st_.DataDir[1] = st_.AppDir;
    listFolder = st_.DataDir[1];
  } else {
    listFolder = storedPath(QDir::currentPath());
  }
  QString t = listFolder;
  if (!t.endsWith(u'\\')) t += u'\\';
  setFolder(t);
  // The list opens with the row the editing state names picked, as shown.
  if (st_.CurStep >= 0 && st_.CurStep < 12) pick_ = st_.CurStep;
}

void PlanFileForm::setFolder(const QString& stored) {
  Text1 = stored;
  typed_ = false;
  pick_.reset();
  IdxRead();
}

void PlanFileForm::typeFolder(const QString& stored) {
  Text1 = stored;
  typed_ = true;
  pick_.reset();
  left_.clear();
  Label18.clear();
  clearRows();
  for (PlanRow& r : rows) r.date = QStringLiteral("/  /");
}

void PlanFileForm::clickRow(int i) {
  if (i < 0 || i > 11) return;
  pick_ = i;
}

const PlanRow* PlanFileForm::pickedPlan() {
  const PlanRow* row = pick_ ? &rows[static_cast<size_t>(*pick_)] : nullptr;
  if (row && !row->name.isEmpty()) return row;
  ui_.beep();
  ui_.msgBox(QStringLiteral("保存されている位置を選んで下さい。"), mb::Exclamation + mb::OkOnly,
             QStringLiteral("ファイル選択"));
  return nullptr;
}

bool PlanFileForm::select() {
  const PlanRow* row = pickedPlan();
  if (!row) return false;
  st_.DataDir[1] = folder();
  st_.PlanName = CutNul(row->name);
  st_.ModuleLen = cint(val(row->module.left(row->module.size() - 2)));
  frame_.setLabel2(0, st_.PlanName);
  frame_.setLabel2(1, QString::number(st_.ModuleLen));
  frame_.setLabel2(5, QString());
  st_.ReqMode = 0;
  st_.CurStep = 0;
  st_.CurFloor = 1;
  unload();
  return true;
}

void PlanFileForm::next() {
  if (val(Label18) > pageStart() + 12) {
    st_.PtY(2) = static_cast<float>(pageStart() + 12);
    showFolder(false);
  } else {
    ui_.beep();
  }
}

void PlanFileForm::prev() {
  if (pageStart() > 0) {
    st_.PtY(2) = static_cast<float>(std::max(0, pageStart() - 12));
    showFolder(false);
  } else {
    ui_.beep();
  }
}

bool PlanFileForm::newPlan() {
  st_.DataDir[1] = folder();
  st_.PlanName.clear();
  unload();
  return true;
}

bool PlanFileForm::cancel() {
  if (!st_.PlanName.isEmpty()) {
    unload();
    return true;
  }
  ui_.beep();
  ui_.msgBox(QStringLiteral("ﾌｧｲﾙを指定するか新規作成を選んで下さい。"), mb::Exclamation + mb::OkOnly,
             QStringLiteral("ファイル選択"));
  return false;
}

void PlanFileForm::remove() {
  const PlanRow* row = pickedPlan();
  if (!row) return;
  ui_.beep();
  if (ui_.msgBox(row->name + QStringLiteral("の全てを削除します。"), mb::OkCancel, QStringLiteral("ファイル一括削除")) !=
      mb::Ok)
    return;
  const QString keepDir = st_.DataDir[1], keepName = st_.PlanName;
  struct Restore {
    PlanDialogScope& st;
    QString dir, name;
    ~Restore() {
      st.DataDir[1] = dir;
      st.PlanName = name;
    }
  } restore{st_, keepDir, keepName};
  st_.DataDir[1] = folder();
  st_.PlanName = CutNul(row->name);
  // The name comes from the index file: one that is no plain file name would
  // make the deletion reach outside the plan's own files.
  if (!acceptPlanName(ui_, st_.PlanName, QStringLiteral("ファイル一括削除"))) return;
  // A save of another copy rewrites the folder's index and its plan's
  // files: the deletion opens the folder as a save does, and goes on from a
  // whole set. With the entry still listed the files stay too, so the list
  // never shows a plan whose files are gone.
  const PlanFolderUse use{PlanUse::Delete, st_.DataDir[1], st_.PlanName, lockWait, st_.NotesTold};
  // The index without the entry and the plan's files removed are one set:
  // cut short anywhere, the folder's restore finishes or undoes it whole.
  SetEnd end;
  auto work = [&](const FolderLock* lock) {
    end = {};
    // In the folder the lock resolved, by each file's name.
    const QString dir = storedPath(lock->folder() + u'/');
    const QString idx = idxPath(dir);
    touchFile(idx);
    QByteArray file = readIdxBytes(idx);
    std::vector<std::pair<QString, QByteArray>> rewritten;
    const QByteArray key = idxKey(st_.PlanName);
    if (idxEraseBytes(file, key)) rewritten.emplace_back(idx, file);
    std::vector<QString> removed, had;
    for (const QString& ext : planFileExtensions()) {
      removed.push_back(dir + st_.PlanName + ext);
      if (namePresent(hostPath(removed.back()))) had.push_back(removed.back());
    }
    // Settled by another restore: deleted only when the index is there and
    // no longer lists the plan, and none of its files is left; as it was
    // when it lists the plan as it did and every file is still there.
    auto holds = [&] {
      int left = 0;
      for (const QString& f : had) left += namePresent(hostPath(f));
      bool there = false, listed = false;
      try {
        there = QFileInfo(hostPath(idx)).isFile();
        listed = there && idxListsPlan(dir, key);
      } catch (const VbError&) {
        return SetHolds::Torn;
      }
      if (there && !listed && left == 0) return SetHolds::New;
      if (listed == !rewritten.empty() && left == int(had.size())) return SetHolds::Old;
      return SetHolds::Torn;
    };
    end = writeSetTelling([&] { writeFileSet(rewritten, removed, *lock); }, holds, st_.NotesTold,
                          rewritten.empty() ? QString() : idx);
  };
  auto tell = [&] {
    (void)tellSetEnd(ui_, end, QStringLiteral("平面図 %1 を削除しました").arg(st_.PlanName),
                     QStringLiteral("平面図 %1 の削除").arg(st_.PlanName), QStringLiteral("ファイル一括削除"),
                     QStringLiteral("平面図 %1").arg(st_.PlanName));
    return Told::Done;
  };
  if (usePlanFolder(ui_, use, work, tell) != Used::Done) return;
  // The deletion has just made the folder whole and told what it left: no
  // note stopped it.
  left_.clear();
  readList();
}

void PlanFileForm::unload() {
  if (st_.CurStage != 99) return;
  const bool chosen = !st_.PlanName.isEmpty();
  frame_.menus.setEnabled(QStringLiteral("Fmenu2"), chosen);
  frame_.menus.setEnabled(QStringLiteral("Fmenu3"), chosen);
}

}  // namespace hx
