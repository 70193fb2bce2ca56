#include "plan/planstore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "base/errbox.h"
#include "base/fileio.h"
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
// writes nothing); one a table could not take whole counts in `leftOut`.
// False when the file does not exist. A file that cannot be read raises its
// failure: the load is left.
template <class Take>
bool loadRecordFile(const QString& path, int64_t maxBytes, int& leftOut, Take take) {
  const std::optional<QByteArray> bytes = readIfPresent(path, maxBytes);
  if (!bytes) return false;
  LoadReport report;
  // A foreign or damaged file: what fits is loaded, and the user is told.
  if (take(*bytes, report)) leftOut += report.leftOut;
  return true;
}

// The plan's drawing, roof and panel files as they lie. Every save makes
// new files, so another copy's save changes their device and inode numbers
// even within one tick of a coarse clock (whole seconds on a share, two on
// FAT); size and time tell a file put back by hand over the same inode. A
// failed save, putting the old files back, keeps them all.
QByteArray planFilesDigest(const PlanScope& st) {
  QByteArray d;
  for (const char* ext : {".M1", ".M2", ".CGK"}) {
    struct stat f {};
    d += ext;
    if (::stat(QFile::encodeName(hostPath(planFile(st, QLatin1String(ext)))).constData(), &f) == 0)
      d += ' ' + QByteArray::number(quint64(f.st_dev)) + ' ' + QByteArray::number(quint64(f.st_ino)) + ' ' +
           QByteArray::number(qint64(f.st_size)) + ' ' + QByteArray::number(qint64(f.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(f.st_mtim.tv_nsec));
  }
  return d;
}

// Which plan the digest is of.
QString planFilesKey(const PlanScope& st) { return st.DataDir[1] + st.PlanName; }

void notePlanFiles(PlanScope& st) {
  st.PlanFilesOf = planFilesKey(st);
  st.PlanFilesDigest = planFilesDigest(st);
}

}  // namespace

QString planFile(const PlanScope& st, const QString& ext) { return st.DataDir[1] + st.PlanName + ext; }

bool PlanLoad(PlanScope& st, UiPort& ui, std::chrono::milliseconds lockWait) {
  const QString name = trimTrailingBlanks(st.PlanName);
  if (!acceptPlanName(ui, name, LoadTitle)) return false;

  // Until its end the plan may not be saved.
  st.PlanLoadIncomplete = true;

  // The plan is read under the folder's lock, so that no save of another
  // copy is half way through its files, and what a save cut short left is
  // made whole first; the boxes wait until the lock is let go.
  const PlanFolderUse use{PlanUse::Load, st.DataDir[1], name, lockWait};
  int16_t idxFailure = 0;
  QString idxFailureFile;  // the index, when refused for what it is
  bool skipIdx = false;
  int leftOut = 0;
  bool listed = false, found = false;
  std::optional<FileTooLong> idxTooLong, partTooLong;
  auto work = [&](const FolderLock*) {
    idxFailure = 0;
    idxFailureFile.clear();
    leftOut = 0;
    listed = found = false;
    idxTooLong.reset();
    partTooLong.reset();
    // The index only says whether the plan is listed: a plan loads the same
    // with or without an entry, but one listed whose files are all missing
    // is told. The load reads; it never creates, removes or rewrites a file.
    if (!skipIdx) {
      try {
        listed = idxListsPlan(st.DataDir[1], idxKey(name));
      } catch (const FileTooLong& e) {
        idxTooLong = e;
      } catch (const FileRefused& e) {
        idxFailure = e.code();
        idxFailureFile = e.file;
        return;
      } catch (const VbError& e) {
        idxFailure = e.code();
        return;
      }
    }
    st.PlanName = name;

    // Every table is cleared before any part is read, so a load left halfway
    // never leaves another plan's items behind.
    for (int f = 1; f <= Floors; ++f) {
      st.PlanElemCnt(f) = st.KigoElemCnt(f) = st.RoomCnt(f) = 1;
      st.FloorArea(f) = 0;
    }
    resetRoofTables(st);
    resetPanelTables(st);

    // A part that cannot be read is not an empty part: the load fails. One
    // longer than its tables can take is not read at all.
    try {
      found |= loadRecordFile(planFile(st, QStringLiteral(".M1")), M1MaxBytes, leftOut,
                              [&](const QByteArray& b, LoadReport& r) { return loadDrawingBytes(st, b, r); });
      found |= loadRecordFile(planFile(st, QStringLiteral(".M2")), M2MaxBytes, leftOut,
                              [&](const QByteArray& b, LoadReport& r) { return loadRoofBytes(st, b, r); });
    } catch (const FileTooLong& e) {
      partTooLong = e;
      return;
    }
    if (st.RoofHdrVal < 0.5f) st.RoofHdrVal = 0.5f;

    // The panel list: lines that cannot be taken are left out (the data-error
    // box), and one far too long to be a list is not read (the box too); a
    // list that cannot be read at all leaves the plan unsaveable.
    std::optional<QByteArray> cgk;
    const QString cgkPath = planFile(st, QStringLiteral(".CGK"));
    if (fileLength(cgkPath) > SeqFileMaxBytes) ++leftOut;
    else cgk = readIfPresent(cgkPath, SeqFileMaxBytes);
    found |= QFileInfo::exists(hostPath(cgkPath));
    LoadReport panels;
    try {
      if (cgk) loadPanelBytes(st, *cgk, st.AppDir, panels);
    } catch (const VbError&) {
    }
    leftOut += panels.leftOut;
    notePlanFiles(st);
  };
  auto tell = [&] {
    if (idxFailure) {
      const int answer = ErrBox(ui, idxFailure, idxFailureFile);
      if (answer == errans::Leave) return Told::Leave;
      skipIdx = answer == errans::Continue;
      return Told::Again;
    }
    for (const std::optional<FileTooLong>& e : {idxTooLong, partTooLong}) {
      if (!e) continue;
      ui.beep();
      ui.msgBox(fileTooLongText(*e), mb::Exclamation + mb::OkOnly, LoadTitle);
    }
    if (partTooLong) return Told::Leave;
    for (int k = 0; k < leftOut; ++k) ErrBox(ui, err::Overflow);
    if (listed && !found) {
      const QString base = hostPath(planFile(st, QString()));
      QStringList looked;
      for (const char* ext : {".M1", ".M2", ".CGK"}) looked << QFileInfo(base + QLatin1String(ext)).fileName();
      ui.beep();
      ui.msgBox(QStringLiteral("平面図 %1 は平面図索引ファイルにありますが、フォルダ %2 に平面図のファイル (%3) が"
                               "一つも見つかりません。\r\n何も描かれていない平面図として開きます。")
                    .arg(name, QDir::cleanPath(hostPath(st.DataDir[1])), looked.join(QStringLiteral(", "))),
                mb::Exclamation + mb::OkOnly, LoadTitle);
    }
    return Told::Done;
  };
  if (usePlanFolder(ui, use, work, tell) != Used::Done) return false;
  st.ReqMode = 0;
  st.PlanLoadIncomplete = false;
  return true;
}

bool PlanSave(PlanScope& st, UiPort& ui, std::chrono::milliseconds lockWait) {
  const int64_t kind = idiv(static_cast<int64_t>(st.ReqMode), 100);
  st.ReqMode = static_cast<int16_t>(imod(static_cast<int64_t>(st.ReqMode), 100));
  if (kind != 1) return false;
  if (!acceptPlanName(ui, st.PlanName, SaveTitle)) return false;
  if (st.PlanLoadIncomplete) {
    ui.beep();
    ui.msgBox(QStringLiteral("平面図の読込が完了していないため、保存できません。"), mb::Exclamation + mb::OkOnly,
              SaveTitle);
    return false;
  }

  // The folder's lock is held from the reading of the old files to the last
  // rename: a save of another copy waits, and what a save cut short left is
  // made whole before this one reads anything.
  const PlanFolderUse use{PlanUse::Save, st.DataDir[1], st.PlanName, lockWait};
  const QString idxFile = idxPath(st.DataDir[1]);
  const QString m1File = planFile(st, QStringLiteral(".M1"));
  const QString m2File = planFile(st, QStringLiteral(".M2"));
  const QString cgkFile = planFile(st, QStringLiteral(".CGK"));
  bool idxFull = false, changedElsewhere = false, replaceChanged = false;
  std::vector<QString> kept;
  std::optional<FileTooLong> tooLong;

  auto work = [&](const FolderLock* lock) {
    idxFull = changedElsewhere = false;
    kept.clear();
    tooLong.reset();
    // Another copy saved this plan since this one loaded or saved it.
    if (!replaceChanged && st.PlanFilesOf == planFilesKey(st) && st.PlanFilesDigest != planFilesDigest(st)) {
      changedElsewhere = true;
      return;
    }
    // Everything is made in memory first; the files are written only when
    // all of them are ready. An old file longer than any the program writes
    // is not read, and nothing is saved over it.
    auto readOld = [&](const QString& path, int64_t maxBytes) {
      return readIfPresent(path, maxBytes).value_or(QByteArray());
    };
    std::optional<QByteArray> oldIdx, oldM1, oldM2;
    try {
      oldIdx = readOld(idxFile, IdxMaxBytes);
      oldM1 = readOld(m1File, M1MaxBytes);
      oldM2 = readOld(m2File, M2MaxBytes);
    } catch (const FileTooLong& e) {
      tooLong = e;
      return;
    }
    // An index past its record numbers blocks every save in the folder; it is
    // never cut down, which would drop other plans' entries.
    idxFull = !idxHasRoomFor(*oldIdx, idxKey(st.PlanName));
    if (idxFull) return;
    IdxSlots entries = idxCollectBytes(*oldIdx);
    HeyaSort(st);
    FloorBoxes box{};
    const QByteArray m1 = buildM1(st, box, *oldM1);
    IdxValues v;
    v.key = idxKey(st.PlanName);
    v.part = 1;
    v.floors = idxFloors(box, st.KihonSet(9));
    v.structure = idxStructure(st.KihonSet(7));
    v.module = st.ModuleLen;
    v.today = QDate::currentDate();
    const QByteArray idx1 = idxUpdateBytes(entries, v, *oldIdx);
    IdxSlots entries2 = idxCollectBytes(idx1);
    const QByteArray m2 = buildM2(st, *oldM2);
    const QByteArray cgk = buildCgk(st, st.AppDir);
    v.part = 2;
    v.today = QDate::currentDate();
    const QByteArray idx2 = idxUpdateBytes(entries2, v, idx1);
    try {
      writeFileSet({{m1File, m1}, {m2File, m2}, {cgkFile, cgk}, {idxFile, idx2}}, strayPlanFiles(st.DataDir[1], st.PlanName, *oldIdx), *lock);
    } catch (const FileSetError& e) {
      kept = e.kept;
      throw;
    }
    notePlanFiles(st);
  };
  auto tell = [&] {
    if (changedElsewhere) {
      ui.beep();
      if (ui.msgBox(QStringLiteral("平面図 %1 は、このプログラムが読み込んだ後に他で保存されています。\r\n"
                                   "他で保存された内容を置き換えて保存しますか？")
                        .arg(st.PlanName),
                    mb::Question + mb::YesNo + mb::DefaultButton2, SaveTitle) != mb::Yes)
        return Told::Leave;
      replaceChanged = true;
      return Told::Again;
    }
    if (idxFull) {
      ui.beep();
      ui.msgBox(QStringLiteral("保存先フォルダの平面図索引ファイル (") + IdxFileName +
                    QStringLiteral(") が記録できる件数を超えているため、保存できません。\r\n別のフォルダに保存して下さい。"),
                mb::Exclamation + mb::OkOnly, SaveTitle);
      return Told::Leave;
    }
    if (tooLong) {
      ui.beep();
      ui.msgBox(fileTooLongText(*tooLong) + QStringLiteral("\r\n平面図は保存しませんでした。作図は続けられます。"),
                mb::Exclamation + mb::OkOnly, SaveTitle);
      return Told::Leave;
    }
    return Told::Done;
  };
  const Used used = usePlanFolder(ui, use, work, tell);
  if (used == Used::Done) return true;
  if (used == Used::Failed) {
    ui.beep();
    ui.msgBox(QStringLiteral("平面図を保存できませんでした。作図は続けられます。\r\n保存場所とファイル名を確かめて、もう一度保存して下さい。") +
                  keptText(kept),
              mb::Exclamation + mb::OkOnly, SaveTitle);
  }
  return false;
}

bool acceptLoadName(const PlanScope& st, UiPort& ui) {
  return acceptPlanName(ui, trimTrailingBlanks(st.PlanName), LoadTitle);
}

}  // namespace hx
