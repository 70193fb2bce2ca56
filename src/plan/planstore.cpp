#include "plan/planstore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <chrono>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/folderlock.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "base/vb.h"
#include "plan/cgkfile.h"
#include "plan/fileset.h"
#include "plan/planindex.h"
#include "plan/planname.h"
#include "plan/recordfiles.h"
#include "plan/roomsort.h"

namespace hx {
namespace {

const QString LoadTitle = QStringLiteral("平面図読込");
const QString SaveTitle = QStringLiteral("平面図保存確認");

// The bytes of a file, or nothing when it does not exist; its folder must.
// One longer than `maxBytes` raises FileTooLong, unread.
std::optional<QByteArray> readIfPresent(const QString& path, int64_t maxBytes) {
  const QString host = hostPath(path);
  const QFileInfo info(host);
  if (!info.exists()) {
    if (!info.dir().exists()) raise(err::PathNotFound, host.toStdString());
    return std::nullopt;
  }
  return readFileBytes(path, maxBytes);
}

// The name without trailing blanks, unless it is blanks only.
QString trimTrailingBlanks(const QString& name) {
  qsizetype end = name.size();
  while (end > 0 && name.at(end - 1) == u' ') --end;
  return end == 0 ? name : name.left(end);
}

// One record file of the load, read and taken into the tables; one that
// holds fewer than two records is not loaded (and left as it lies: a read
// writes nothing); one a table could not take whole joins `leftOut` (host
// paths, each told in a box of its own). Its bytes; none when the file does
// not exist. A file that cannot be read raises its failure: the load is left.
template <class Take>
std::optional<QByteArray> loadRecordFile(const QString& path, int64_t maxBytes, QStringList& leftOut, Take take) {
  std::optional<QByteArray> bytes = readIfPresent(path, maxBytes);
  if (!bytes) return bytes;
  LoadReport report;
  // A foreign or damaged file: what fits is loaded, and the user is told.
  if (take(*bytes, report) && report.leftOut) leftOut << hostPath(path);
  return bytes;
}

// The plan's drawing, roof and panel files, each with its bound.
struct PlanPart {
  const char* ext;
  int64_t maxBytes;
};
const PlanPart SeenParts[] = {{".M1", M1MaxBytes}, {".M2", M2MaxBytes}, {".CGK", CgkMaxBytes}};
constexpr size_t SeenPartCount = std::size(SeenParts);

// The bytes of each part this copy read or wrote, in SeenParts' order
// (none: not there, or not read).
using PartBytes = std::array<std::optional<QByteArray>, SeenPartCount>;

// A part as it lies: its device and inode numbers, size and time.
struct PartSeen {
  bool there = false;
  QByteArray dev, ino, size, time;
  bool sameNumbers(const PartSeen& o) const { return there == o.there && dev == o.dev && ino == o.ino; }
  bool sameSizeAndTime(const PartSeen& o) const { return there == o.there && size == o.size && time == o.time; }
};

// The plan folder as the use reads and writes it (a stored path ending in
// its separator): under the folder's lock, the folder the lock resolved, so
// that a link on the stored path changed since then sends no read or write
// elsewhere; without one (a folder read as it lies), the stored path.
QString folderUnder(const PlanScope& st, const FolderLock* lock) {
  return lock ? storedPath(lock->folder() + u'/') : st.DataDir[1];
}

// A file of the plan in that folder.
QString partIn(const QString& folder, const PlanScope& st, const QString& ext) { return folder + st.PlanName + ext; }

PartSeen partSeen(const QString& folder, const PlanScope& st, const PlanPart& part) {
  PartSeen p;
  struct stat f {};
  if (::stat(QFile::encodeName(hostPath(partIn(folder, st, QLatin1String(part.ext)))).constData(), &f) != 0) return p;
  p.there = true;
  p.dev = QByteArray::number(quint64(f.st_dev));
  p.ino = QByteArray::number(quint64(f.st_ino));
  p.size = QByteArray::number(qint64(f.st_size));
  p.time = QByteArray::number(qint64(f.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(f.st_mtim.tv_nsec));
  return p;
}

// The plan's files as this copy last read or wrote them: a line per part,
// its numbers (none when it was not there); the bytes themselves are kept
// beside them. Where bytes are kept they decide, whatever the numbers (the
// same bytes under a new time lose nothing): a save makes new files, but on
// a file system with coarse times (whole seconds on a share, two on FAT) and
// inode numbers taken again, a save within one tick can leave numbers, size
// and time as they were. The numbers alone may change with no save (a
// remount: an automounted share, a FUSE mount without stable inode numbers).
QByteArray planFilesSeen(const QString& folder, const PlanScope& st) {
  QByteArray d;
  for (size_t k = 0; k < SeenPartCount; ++k) {
    const PartSeen p = partSeen(folder, st, SeenParts[k]);
    d += SeenParts[k].ext;
    if (p.there) d += ' ' + p.dev + ' ' + p.ino + ' ' + p.size + ' ' + p.time;
    d += '\n';
  }
  return d;
}

// Which plan the record is of.
QString planFilesKey(const PlanScope& st) { return st.DataDir[1] + st.PlanName; }

void notePlanFiles(const QString& folder, PlanScope& st, const PartBytes& bytes) {
  st.PlanFilesOf = planFilesKey(st);
  st.PlanFilesSeen = planFilesSeen(folder, st);
  for (size_t k = 0; k < SeenPartCount; ++k) st.PlanFilesBytes[k] = bytes[k];
}

// Whether another copy saved the plan since this one loaded or saved it:
// a part there or gone since, or other bytes than those kept; where no
// bytes are kept, another size, time or numbers. `now` holds the parts the
// save has just read (none: not read); the others are read here.
bool planFilesChangedElsewhere(const QString& folder, const PlanScope& st, const PartBytes& now) {
  if (st.PlanFilesOf != planFilesKey(st)) return false;
  const QList<QByteArray> lines = st.PlanFilesSeen.split('\n');
  for (size_t k = 0; k < SeenPartCount; ++k) {
    const QList<QByteArray> was = qsizetype(k) < lines.size() ? lines[qsizetype(k)].split(' ') : QList<QByteArray>();
    if (was.value(0) != SeenParts[k].ext || (was.size() != 1 && was.size() != 5)) return true;
    PartSeen then;
    if (was.size() == 5) then = {true, was[1], was[2], was[3], was[4]};
    const PartSeen seen = partSeen(folder, st, SeenParts[k]);
    const std::optional<QByteArray>& kept = st.PlanFilesBytes[k];
    if (!kept || !then.there) {
      if (!seen.sameSizeAndTime(then)) return true;
      if (!seen.there || seen.sameNumbers(then)) continue;
      return true;
    }
    if (!seen.there) return true;
    // The bytes decide: equal numbers, size and time do not make equal
    // bytes, and the same bytes under a new time or inode lose nothing.
    try {
      if ((now[k] ? *now[k] : readFileBytes(partIn(folder, st, QLatin1String(SeenParts[k].ext)), SeenParts[k].maxBytes)) !=
          *kept)
        return true;
    } catch (const VbError&) {
      return true;
    }
  }
  return false;
}

// One load of a plan: what it is given, and what each pass under the
// folder's lock gathered, told once the lock is let go.
struct LoadRun {
  LoadRun(PlanScope& st, QString name) : st(st), name(std::move(name)) {}
  PlanScope& st;
  QString name;          // the plan's name, trailing blanks cut
  QString folder;        // the pass's plan folder (folderUnder)
  bool skipIdx = false;  // the user chose to go on without the index
  // What the pass found; each pass starts afresh.
  struct Found {
    int16_t idxFailure = 0;
    QString idxFailureFile;  // the index, when refused for what it is
    std::optional<FileTooLong> idxTooLong, partTooLong;
    QStringList leftOut;  // the parts a table could not take whole, host paths
    bool listed = false;  // the index lists the plan
    bool found = false;   // a file of the plan is there
  } got;
};

// The index only says whether the plan is listed: a plan loads the same with
// or without an entry, but one listed whose files are all missing is told.
// False when the index could not be read: the pass ends there.
bool lookUpIndex(LoadRun& run, const std::vector<RestoredSet>& sets) {
  if (run.skipIdx) return true;
  try {
    // While a note of an unfinished write is left alone, the index as it
    // stood before that write.
    run.got.listed = idxFileListsPlan(indexWhileLeft(run.folder, sets).path, idxKey(run.name));
  } catch (const FileTooLong& e) {
    run.got.idxTooLong = e;
  } catch (const FileRefused& e) {
    run.got.idxFailure = e.code();
    run.got.idxFailureFile = e.file;
    return false;
  } catch (const VbError& e) {
    run.got.idxFailure = e.code();
    return false;
  }
  return true;
}

// Every table is cleared before any part is read, so a load left halfway
// never leaves another plan's items behind.
void clearPlanTables(PlanScope& st) {
  for (int f = 1; f <= Floors; ++f) {
    st.PlanElemCnt(f) = st.KigoElemCnt(f) = st.RoomCnt(f) = 1;
    st.FloorArea(f) = 0;
  }
  resetRoofTables(st);
  resetPanelTables(st);
}

// The drawing and the roof taken into the tables, and the panel list read.
// A part that cannot be read is not an empty part: the load fails. One
// longer than its tables can take (the panel list: than any list) is not
// read at all, and is named: false, the pass ends there.
// While a note of an unfinished write is left alone (いいえ), each part as
// it stood before that write (readWhileLeft), as the 3D read takes its files.
bool readParts(LoadRun& run, PartBytes& read, const std::vector<RestoredSet>& sets) {
  PlanScope& st = run.st;
  auto part = [&](const char* ext) { return readWhileLeft(partIn(run.folder, st, QLatin1String(ext)), sets); };
  try {
    read[0] = loadRecordFile(part(".M1"), M1MaxBytes, run.got.leftOut,
                             [&](const QByteArray& b, LoadReport& r) { return loadDrawingBytes(st, b, r); });
    read[1] = loadRecordFile(part(".M2"), M2MaxBytes, run.got.leftOut,
                             [&](const QByteArray& b, LoadReport& r) { return loadRoofBytes(st, b, r); });
    read[2] = readIfPresent(part(".CGK"), CgkMaxBytes);
  } catch (const FileTooLong& e) {
    run.got.partTooLong = e;
    return false;
  }
  run.got.found |= read[0] || read[1] || read[2];
  if (st.RoofHdrVal < 0.5f) st.RoofHdrVal = 0.5f;
  return true;
}

// The panel list: lines that cannot be taken are left out (the data-error
// box); a list that cannot be read at all leaves the plan unsaveable.
void takePanels(LoadRun& run, const std::optional<QByteArray>& cgk) {
  LoadReport panels;
  try {
    if (cgk) loadPanelBytes(run.st, *cgk, run.st.AppDir, panels);
  } catch (const VbError&) {
  }
  if (panels.leftOut) run.got.leftOut << hostPath(partIn(run.folder, run.st, QStringLiteral(".CGK")));
}

// One pass under the folder's lock: it only reads (it never creates,
// removes or rewrites a file) and only gathers what is to be told.
void loadUnderLock(LoadRun& run, const FolderLock* lock, const std::vector<RestoredSet>& sets) {
  run.got = {};
  run.folder = folderUnder(run.st, lock);
  if (!lookUpIndex(run, sets)) return;
  run.st.PlanName = run.name;
  clearPlanTables(run.st);
  PartBytes read;
  if (!readParts(run, read, sets)) return;
  takePanels(run, read[2]);
  notePlanFiles(run.folder, run.st, read);
}

// A plan the index lists of which no file is there.
void tellListedWithoutFiles(const LoadRun& run, UiPort& ui) {
  const QString base = hostPath(planFile(run.st, QString()));
  QStringList looked;
  for (const char* ext : {".M1", ".M2", ".CGK"}) looked << QFileInfo(base + QLatin1String(ext)).fileName();
  ui.beep();
  ui.msgBox(QStringLiteral("平面図 %1 は平面図索引ファイルにありますが、フォルダ %2 に平面図のファイル (%3) が"
                           "一つも見つかりません。\r\n何も描かれていない平面図として開きます。")
                .arg(run.name, QDir::cleanPath(hostPath(run.st.DataDir[1])), looked.join(QStringLiteral(", "))),
            mb::Exclamation + mb::OkOnly, LoadTitle);
}

// What the pass gathered, told once the lock is let go: the index that
// could not be read (再試行 runs the pass again; 無視 goes on without it),
// each file past its bound, each part left out in part, a listed plan
// without files.
Told tellLoad(LoadRun& run, UiPort& ui) {
  const LoadRun::Found& got = run.got;
  if (got.idxFailure) {
    const int answer = ErrBox(ui, got.idxFailure, got.idxFailureFile);
    if (answer == errans::Leave) return Told::Leave;
    run.skipIdx = answer == errans::Continue;
    return Told::Again;
  }
  for (const std::optional<FileTooLong>& e : {got.idxTooLong, got.partTooLong}) {
    if (!e) continue;
    ui.beep();
    ui.msgBox(fileTooLongText(*e), mb::Exclamation + mb::OkOnly, LoadTitle);
  }
  if (got.partTooLong) return Told::Leave;
  for (const QString& part : got.leftOut) ErrBox(ui, err::Overflow, part);
  if (got.listed && !got.found) tellListedWithoutFiles(run, ui);
  return Told::Done;
}

// Whether the plan may be saved now (ReqMode 100, a name the check takes,
// a load that reached its end); told when not.
bool maySave(PlanScope& st, UiPort& ui) {
  const int64_t kind = idiv(static_cast<int64_t>(st.ReqMode), 100);
  st.ReqMode = static_cast<int16_t>(imod(static_cast<int64_t>(st.ReqMode), 100));
  if (kind != 1) return false;
  if (!acceptPlanName(ui, st.PlanName, SaveTitle)) return false;
  if (!st.PlanLoadIncomplete) return true;
  ui.beep();
  ui.msgBox(QStringLiteral("平面図の読込が完了していないため、保存できません。"), mb::Exclamation + mb::OkOnly, SaveTitle);
  return false;
}

// One save of a plan, and what each pass under the folder's lock gathered,
// told once the lock is let go.
struct SaveRun {
  explicit SaveRun(PlanScope& st) : st(st) {}
  PlanScope& st;
  bool replaceChanged = false;  // the user said to replace another copy's save
  struct Found {
    bool changedElsewhere = false;
    bool idxFull = false;
    std::optional<FileTooLong> tooLong;
    std::vector<FileAside> indexAside;  // the missing index's copy, aside
    std::vector<QString> kept;  // old files a failed set could not put back
    SetEnd end;
  } got;
};

// The files of the set, in the folder the lock resolved.
struct SaveFiles {
  explicit SaveFiles(const QString& folder, const PlanScope& st)
      : folder(folder),
        idx(idxPath(folder)),
        m1(partIn(folder, st, QStringLiteral(".M1"))),
        m2(partIn(folder, st, QStringLiteral(".M2"))),
        cgk(partIn(folder, st, QStringLiteral(".CGK"))) {}
  QString folder, idx, m1, m2, cgk;
};

// What the save replaces: the index, the drawing and the roof (the new
// files keep what this program does not read of them). An old file longer
// than any the program writes is not read, and nothing is saved over it.
struct OldFiles {
  std::optional<QByteArray> idx, m1, m2;
};
bool readOldFiles(SaveRun& run, const SaveFiles& at, OldFiles& old) {
  try {
    old.idx = readIfPresent(at.idx, IdxMaxBytes);
    old.m1 = readIfPresent(at.m1, M1MaxBytes);
    old.m2 = readIfPresent(at.m2, M2MaxBytes);
  } catch (const FileTooLong& e) {
    run.got.tooLong = e;
    return false;
  }
  return true;
}

// The new files, made in memory: all of them are ready before any is written.
struct NewFiles {
  QByteArray m1, m2, cgk, idx;
};
// False when the index is past its record numbers: that blocks every save
// in the folder, and it is never cut down (that would drop other plans' entries).
bool buildNewFiles(SaveRun& run, const OldFiles& old, NewFiles& made) {
  PlanScope& st = run.st;
  const QByteArray oldIdx = old.idx.value_or(QByteArray());
  run.got.idxFull = !idxHasRoomFor(oldIdx, idxKey(st.PlanName));
  if (run.got.idxFull) return false;
  IdxSlots entries = idxCollectBytes(oldIdx);
  HeyaSort(st);
  FloorBoxes box{};
  made.m1 = buildM1(st, box, old.m1.value_or(QByteArray()));
  IdxValues v;
  v.key = idxKey(st.PlanName);
  v.part = 1;
  v.floors = idxFloors(box, st.KihonSet(9));
  v.structure = idxStructure(st.KihonSet(7));
  v.module = st.ModuleLen;
  v.today = QDate::currentDate();
  const QByteArray idx1 = idxUpdateBytes(entries, v, oldIdx);
  IdxSlots entries2 = idxCollectBytes(idx1);
  made.m2 = buildM2(st, old.m2.value_or(QByteArray()));
  made.cgk = buildCgk(st, st.AppDir);
  v.part = 2;
  v.today = QDate::currentDate();
  made.idx = idxUpdateBytes(entries2, v, idx1);
  return true;
}

// Writes the set; the plan's files are noted as this copy's once they are
// in (though a sync failed after, or another restore finished them).
void writeNewFiles(SaveRun& run, const SaveFiles& at, const FolderLock& lock, const OldFiles& old, const NewFiles& made) {
  PlanScope& st = run.st;
  auto write = [&] {
    try {
      writeFileSet({{at.m1, made.m1}, {at.m2, made.m2}, {at.cgk, made.cgk}, {at.idx, made.idx}},
                   strayPlanFiles(at.folder, st.PlanName, old.idx.value_or(QByteArray())), lock);
    } catch (const FileSetError& e) {
      run.got.kept = e.kept;
      throw;
    }
  };
  // Settled by another restore: the files tell which way.
  auto holds = [&] {
    return setHolds({{at.m1, made.m1, old.m1}, {at.m2, made.m2, old.m2}, {at.cgk, made.cgk}, {at.idx, made.idx, old.idx}});
  };
  run.got.end = writeSetTelling(write, holds, st.NotesTold, at.m1);
  if (run.got.end.in()) notePlanFiles(at.folder, st, {made.m1, made.m2, made.cgk});
}

// One pass under the folder's lock: it reads the old files, asks (through
// what it gathers) before it replaces another copy's save, and writes.
void saveUnderLock(SaveRun& run, const FolderLock& lock) {
  run.got = {};
  const SaveFiles at(folderUnder(run.st, &lock), run.st);
  OldFiles old;
  if (!readOldFiles(run, at, old)) return;
  // A missing index whose copy lies aside (no record, or one that could not
  // go back) lists other plans: a fresh one written over it would drop them
  // from the list, and the copy could no longer go back without dropping
  // this plan. Nothing is written until the user has looked.
  if (!old.idx) {
    run.got.indexAside = filesAside(at.folder, {IdxFileName});
    if (!run.got.indexAside.empty()) return;
  }
  if (!run.replaceChanged && planFilesChangedElsewhere(at.folder, run.st, {old.m1, old.m2, std::nullopt})) {
    run.got.changedElsewhere = true;
    return;
  }
  NewFiles made;
  if (!buildNewFiles(run, old, made)) return;
  writeNewFiles(run, at, lock, old, made);
}

// What the pass gathered, told once the lock is let go: another copy's save
// (replaced only when the user says so: the pass runs again), an index
// full, a file too long, a set in but not synced or settled by another.
Told tellSave(SaveRun& run, UiPort& ui) {
  const SaveRun::Found& got = run.got;
  const QString plan = run.st.PlanName;
  if (got.changedElsewhere) {
    ui.beep();
    if (ui.msgBox(QStringLiteral("平面図 %1 は、このプログラムが読み込んだ後に他で保存されています。\r\n"
                                 "他で保存された内容を置き換えて保存しますか？")
                      .arg(plan),
                  mb::Question + mb::YesNo + mb::DefaultButton2, SaveTitle) != mb::Yes)
      return Told::Leave;
    run.replaceChanged = true;
    return Told::Again;
  }
  if (got.idxFull) {
    ui.beep();
    ui.msgBox(QStringLiteral("保存先フォルダの平面図索引ファイル (") + IdxFileName +
                  QStringLiteral(") が記録できる件数を超えているため、保存できません。\r\n別のフォルダに保存して下さい。"),
              mb::Exclamation + mb::OkOnly, SaveTitle);
    return Told::Leave;
  }
  if (!got.indexAside.empty()) {
    ui.beep();
    ui.msgBox(filesAsideText(got.indexAside, plan, QStringLiteral("平面図 %1 は保存できませんでした。作図は続けられます。").arg(plan),
                             QStringLiteral("保存して")),
              mb::Exclamation + mb::OkOnly, SaveTitle);
    return Told::Leave;
  }
  if (got.tooLong) {
    ui.beep();
    ui.msgBox(fileTooLongText(*got.tooLong) + QStringLiteral("\r\n平面図は保存しませんでした。作図は続けられます。"),
              mb::Exclamation + mb::OkOnly, SaveTitle);
    return Told::Leave;
  }
  const QString text = setEndText(got.end, QStringLiteral("平面図 %1 を保存しました").arg(plan),
                                  QStringLiteral("平面図 %1 の保存").arg(plan), QStringLiteral("平面図 %1").arg(plan));
  if (!text.isEmpty()) {
    ui.beep();
    ui.msgBox(text + (got.end.in() ? QString() : QStringLiteral("作図は続けられます。")), mb::Exclamation + mb::OkOnly,
              SaveTitle);
  }
  return got.end.in() ? Told::Done : Told::Leave;
}

}  // namespace

QString planFile(const PlanScope& st, const QString& ext) { return st.DataDir[1] + st.PlanName + ext; }

bool PlanLoad(PlanScope& st, UiPort& ui, std::chrono::milliseconds lockWait) {
  LoadRun run{st, trimTrailingBlanks(st.PlanName)};
  if (!acceptPlanName(ui, run.name, LoadTitle)) return false;

  // Until its end the plan may not be saved.
  st.PlanLoadIncomplete = true;

  // The plan is read under the folder's lock, so that no save of another
  // copy is half way through its files, and what a save cut short left is
  // made whole first; the boxes wait until the lock is let go.
  const PlanFolderUse use{PlanUse::Load, st.DataDir[1], run.name, lockWait, st.NotesTold};
  auto work = [&](const FolderLock* lock, const std::vector<RestoredSet>& sets) { loadUnderLock(run, lock, sets); };
  if (usePlanFolder(ui, use, work, [&] { return tellLoad(run, ui); }) != Used::Done) return false;
  st.ReqMode = 0;
  st.PlanLoadIncomplete = false;
  return true;
}

bool PlanSave(PlanScope& st, UiPort& ui, std::chrono::milliseconds lockWait) {
  if (!maySave(st, ui)) return false;
  // The folder's lock is held from the reading of the old files to the last
  // rename: a save of another copy waits, and what a save cut short left is
  // made whole before this one reads anything.
  SaveRun run{st};
  const PlanFolderUse use{PlanUse::Save, st.DataDir[1], st.PlanName, lockWait, st.NotesTold};
  const Used used = usePlanFolder(
      ui, use, [&](const FolderLock* lock) { saveUnderLock(run, *lock); }, [&] { return tellSave(run, ui); });
  if (used == Used::Done) return true;
  if (used == Used::Failed) {
    ui.beep();
    ui.msgBox(QStringLiteral("平面図を保存できませんでした。作図は続けられます。\r\n保存場所とファイル名を確かめて、もう一度保存して下さい。") +
                  keptText(run.got.kept),
              mb::Exclamation + mb::OkOnly, SaveTitle);
  }
  return false;
}

bool acceptLoadName(const PlanScope& st, UiPort& ui) {
  return acceptPlanName(ui, trimTrailingBlanks(st.PlanName), LoadTitle);
}

}  // namespace hx
