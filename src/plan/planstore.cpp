#include "plan/planstore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <optional>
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
std::optional<QByteArray> readIfPresent(const QString& path) {
  const QString host = hostPath(path);
  const QFileInfo info(host);
  if (!info.exists()) {
    if (!info.dir().exists()) raise(err::PathNotFound, host.toStdString());
    return std::nullopt;
  }
  return readFileBytes(path);
}

// The name without trailing blanks, unless it is blanks only.
QString trimTrailingBlanks(const QString& name) {
  qsizetype end = name.size();
  while (end > 0 && name.at(end - 1) == u' ') --end;
  return end == 0 ? name : name.left(end);
}

// One record file of the load: read, then taken into the tables; one that
// holds fewer than two records is listed in `stale`, to be deleted once the
// whole load has succeeded. False when it could not be read (the load is to
// be left).
template <class Take>
bool loadRecordFile(UiPort& ui, const QString& path, std::vector<QString>& stale, Take take) {
  std::optional<QByteArray> bytes;
  const Step read = runStep(ui, [&] { bytes = readIfPresent(path); });
  // A part that could not be read is not an empty part: the load has failed.
  if (read != Step::Done) return false;
  if (!bytes) return true;
  LoadReport report;
  if (!take(*bytes, report)) {
    stale.push_back(path);
    return true;
  }
  // A foreign or damaged file: what fits is loaded, and the user is told.
  if (report.leftOut) ErrBox(ui, err::Overflow);
  return true;
}

}  // namespace

QString planFile(const PlanScope& st, const QString& ext) { return st.DataDir[1] + st.PlanName + ext; }

bool PlanLoad(PlanScope& st, UiPort& ui, std::chrono::milliseconds lockWait) {
  const QString name = trimTrailingBlanks(st.PlanName);
  if (!acceptPlanName(ui, name, LoadTitle)) return false;

  // Until its end the plan may not be saved.
  st.PlanLoadIncomplete = true;

  // The plan is read under the folder's lock, so that no save of another
  // process is half way through its files, and what a save cut short left
  // is made whole first. A folder that cannot be locked (read only, or not
  // there) is read as it is.
  std::optional<FolderLock> lock;
  try {
    lock.emplace(st.DataDir[1], lockWait);
  } catch (const VbError&) {
  }
  if (lock && !lock->held()) {
    tellFolderBusy(ui, name, QStringLiteral("読み込めませんでした。"), QStringLiteral("読み込んで"), LoadTitle);
    return false;
  }
  if (lock && !restorePlanFolder(*lock, ui, LoadTitle)) return false;

  // The plan's index entry is looked up but not used: a plan loads the same
  // with or without one. A missing index is created empty, like the removal
  // of short parts only once the load has succeeded: a failed load writes
  // nothing in the plan's folder.
  const QString idx = idxPath(st.DataDir[1]);
  if (runStep(ui, [&] { (void)readIfPresent(idx); }) == Step::Leave) return false;
  std::vector<QString> stale;
  st.PlanName = name;

  // Every table is cleared before any part is read, so a load left halfway
  // never leaves another plan's items behind.
  for (int f = 1; f <= Floors; ++f) {
    st.PlanElemCnt(f) = st.KigoElemCnt(f) = st.RoomCnt(f) = 1;
    st.FloorArea(f) = 0;
  }
  resetRoofTables(st);
  resetPanelTables(st);

  if (!loadRecordFile(ui, planFile(st, QStringLiteral(".M1")), stale,
                      [&](const QByteArray& b, LoadReport& r) { return loadDrawingBytes(st, b, r); }))
    return false;
  if (!loadRecordFile(ui, planFile(st, QStringLiteral(".M2")), stale,
                      [&](const QByteArray& b, LoadReport& r) { return loadRoofBytes(st, b, r); }))
    return false;
  if (st.RoofHdrVal < 0.5f) st.RoofHdrVal = 0.5f;

  // The panel list: lines that cannot be taken are left out (the data-error
  // box), and one far too long to be a list is not read (the box too); a
  // list that cannot be read at all leaves the plan unsaveable.
  std::optional<QByteArray> cgk;
  const QString cgkPath = planFile(st, QStringLiteral(".CGK"));
  if (fileLength(cgkPath) > SeqFileMaxBytes) {
    ErrBox(ui, err::Overflow);
  } else {
    try {
      cgk = readIfPresent(cgkPath);
    } catch (const VbError&) {
      return false;
    }
  }
  LoadReport panels;
  try {
    if (cgk) loadPanelBytes(st, *cgk, st.AppDir, panels);
  } catch (const VbError&) {
  }
  if (panels.leftOut) ErrBox(ui, err::Overflow);
  for (const QString& path : stale)
    if (runStep(ui, [&] { removeFile(path); }) == Step::Leave) return false;
  if (runStep(ui, [&] { touchFile(idx); }) == Step::Leave) return false;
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
  // rename: a save of another process waits, and what a save cut short left
  // is made whole before this one reads anything.
  std::optional<FolderLock> lock;
  Step step = runStep(ui, [&] {
    lock.reset();
    lock.emplace(st.DataDir[1], lockWait);
  });
  if (step == Step::Done && !lock->held()) {
    tellFolderBusy(ui, st.PlanName, QStringLiteral("保存できませんでした。作図は続けられます。"), QStringLiteral("保存して"),
                   SaveTitle);
    return false;
  }
  if (step == Step::Done && !restorePlanFolder(*lock, ui, SaveTitle)) step = Step::Leave;

  const QString idxFile = idxPath(st.DataDir[1]);
  const QString m1File = planFile(st, QStringLiteral(".M1"));
  const QString m2File = planFile(st, QStringLiteral(".M2"));
  const QString cgkFile = planFile(st, QStringLiteral(".CGK"));
  std::vector<std::pair<QString, QByteArray>> files;
  bool idxFull = false;

  // Everything is made in memory first; the files are written only when all
  // of them are ready.
  if (step == Step::Done) step = runStep(ui, [&] {
    files.clear();
    const QByteArray oldIdx = readIfPresent(idxFile).value_or(QByteArray());
    // An index past its record numbers blocks every save in the folder; it is
    // never cut down, which would drop other plans' entries.
    idxFull = !idxHasRoomFor(oldIdx, idxKey(st.PlanName));
    if (idxFull) return;
    IdxSlots entries = idxCollectBytes(oldIdx);
    HeyaSort(st);
    FloorBoxes box{};
    const QByteArray m1 = buildM1(st, box, readIfPresent(m1File).value_or(QByteArray()));
    IdxValues v;
    v.key = idxKey(st.PlanName);
    v.part = 1;
    v.floors = idxFloors(box, st.KihonSet(9));
    v.structure = idxStructure(st.KihonSet(7));
    v.module = st.ModuleLen;
    v.today = QDate::currentDate();
    const QByteArray idx1 = idxUpdateBytes(entries, v, oldIdx);
    IdxSlots entries2 = idxCollectBytes(idx1);
    const QByteArray m2 = buildM2(st, readIfPresent(m2File).value_or(QByteArray()));
    const QByteArray cgk = buildCgk(st, st.AppDir);
    v.part = 2;
    v.today = QDate::currentDate();
    const QByteArray idx2 = idxUpdateBytes(entries2, v, idx1);
    files = {{m1File, m1}, {m2File, m2}, {cgkFile, cgk}, {idxFile, idx2}};
  });
  if (step == Step::Done && idxFull) {
    ui.beep();
    ui.msgBox(QStringLiteral("保存先フォルダの平面図索引ファイル (") + IdxFileName +
                  QStringLiteral(") が記録できる件数を超えているため、保存できません。\r\n別のフォルダに保存して下さい。"),
              mb::Exclamation + mb::OkOnly, SaveTitle);
    return false;
  }
  std::vector<QString> kept;
  if (step == Step::Done) step = runStep(ui, [&] {
    try {
      writeFileSet(files, *lock);
    } catch (const FileSetError& e) {
      kept = e.kept;
      throw;
    }
  });
  if (step == Step::Done) return true;
  ui.beep();
  ui.msgBox(QStringLiteral("平面図を保存できませんでした。作図は続けられます。\r\n保存場所とファイル名を確かめて、もう一度保存して下さい。") +
                keptText(kept),
            mb::Exclamation + mb::OkOnly, SaveTitle);
  return false;
}

bool acceptLoadName(const PlanScope& st, UiPort& ui) {
  return acceptPlanName(ui, trimTrailingBlanks(st.PlanName), LoadTitle);
}

}  // namespace hx
