// The plan file readers driven with arbitrary bytes: shared by the fuzz
// targets and by the test that replays the kept findings.
#pragma once

#include <QByteArray>
#include <QDate>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/startup.h"
#include "app/state.h"
#include "base/vb.h"
#include "plan/cgkfile.h"
#include "plan/planindex.h"
#include "plan/recordfiles.h"
#include "plan/roomsort.h"

namespace hx::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The index: collected, updated twice as a save does, erased from.
inline void planIndex(const uint8_t* data, size_t size) {
  QByteArray file = bytesOf(data, size);
  try {
    IdxSlots s = idxCollectBytes(file);
    IdxValues v;
    v.key = idxKey(QStringLiteral("AB"));
    v.today = QDate(2026, 12, 12);
    const QByteArray once = idxUpdateBytes(s, v, file);
    IdxSlots again = idxCollectBytes(once);
    v.part = 2;
    idxUpdateBytes(again, v, once);
    (void)idxUsedEntries(file);
    idxEraseBytes(file, v.key);
  } catch (const VbError&) {
    // An index too large for 16-bit counts is refused; nothing else may throw.
  }
}

// The bytes as a drawing file and as a roof file, then written back the way
// a save does, with the element clean-up.
inline void planRecords(const uint8_t* data, size_t size) {
  static AppState* st = new AppState;
  initPlanTables(*st);
  const QByteArray file = bytesOf(data, size);
  LoadReport report;
  loadDrawingBytes(*st, file, report);
  resetRoofTables(*st);
  loadRoofBytes(*st, file, report);
  st->PlanFlag(15) = 1;
  FloorBoxes box{};
  try {
    buildM1(*st, box, file);
    buildM2(*st, file);
  } catch (const VbError&) {
    // A loaded area or roof value past 16 bits is refused by the writer.
  }
}

// The panel lines of a list that hold a panel or are damaged: every line
// but blank ones, the end-of-file mark and lines of floor 0 or packed kind 0,
// which the load skips.
inline int panelLines(const QByteArray& list) {
  int n = 0;
  for (QByteArray line : list.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    QByteArray bare = line.trimmed();
    while (bare.endsWith('\x1a')) bare.chop(1);
    if (bare.isEmpty()) continue;
    const std::optional<CgkLine> p = readCgkLine(line);
    if (p && (p->floor == 0 || p->packed == 0)) continue;
    ++n;
  }
  return n;
}

inline int panelCount(const AppState& st) {
  int n = 0;
  for (int f = 1; f <= Floors; ++f) n += st.CgPanelCnt(f);
  return n;
}

// The bytes as a panel list, written back, loaded and written again: a line
// that does not load is told, the list the save wrote loads whole, and the
// two writes are the same bytes. Empty when all hold, else what failed.
inline std::string planPanels(const uint8_t* data, size_t size) {
  static AppState* st[2] = {new AppState, new AppState};
  const QString appDir = QStringLiteral("\\opt\\hx\\");
  QByteArray list = bytesOf(data, size);
  QByteArray saved[2];
  std::string failed;
  for (int k = 0; k < 2; ++k) {
    resetPanelTables(*st[k]);
    LoadReport report;
    loadPanelBytes(*st[k], list, appDir, report);
    if (k == 0 && !report.leftOut && panelCount(*st[k]) != panelLines(list))
      failed += "panel lines left out untold\n";
    if (k == 1 && report.leftOut) failed += "the saved list does not load whole\n";
    try {
      saved[k] = buildCgk(*st[k], appDir);
    } catch (const VbError&) {
      // A name the list cannot hold is refused by the writer.
      return failed;
    }
    list = saved[k];
  }
  if (panelCount(*st[0]) != panelCount(*st[1])) failed += "panel counts\n";
  if (saved[0] != saved[1]) failed += "panel list bytes\n";
  return failed;
}

// A plan as three files: one byte for the drawing file's records, one for the
// roof file's, those records of 256 bytes, and the panel list after them.
struct PlanFiles {
  QByteArray m1, m2, cgk;
  bool operator==(const PlanFiles&) const = default;
};

inline PlanFiles splitPlanFiles(const uint8_t* data, size_t size) {
  PlanFiles p;
  if (size < 2) return p;
  const char* at = reinterpret_cast<const char*>(data) + 2;
  size_t left = size - 2;
  auto take = [&](size_t n) {
    n = std::min(n, left);
    QByteArray b(at, static_cast<qsizetype>(n));
    at += n;
    left -= n;
    return b;
  };
  p.m1 = take(size_t(data[0]) * RecLen);
  p.m2 = take(size_t(data[1]) * RecLen);
  p.cgk = take(left);
  return p;
}

inline QByteArray joinPlanFiles(const PlanFiles& p) {
  QByteArray out;
  out.append(char(p.m1.size() / RecLen)).append(char(p.m2.size() / RecLen));
  return out + p.m1 + p.m2 + p.cgk;
}

// What the loaders of the record files and of the panel list noted.
struct PlanLoadNotes {
  LoadReport records, panels;
};

// The files loaded as the plan load takes them.
inline PlanLoadNotes loadPlanFiles(AppState& st, const PlanFiles& p) {
  initPlanTables(st);
  for (int f = 1; f <= Floors; ++f) {
    st.PlanElemCnt(f) = st.KigoElemCnt(f) = st.RoomCnt(f) = 1;
    st.FloorArea(f) = 0;
  }
  resetRoofTables(st);
  resetPanelTables(st);
  PlanLoadNotes notes;
  loadDrawingBytes(st, p.m1, notes.records);
  loadRoofBytes(st, p.m2, notes.records);
  if (st.RoofHdrVal < 0.5f) st.RoofHdrVal = 0.5f;
  loadPanelBytes(st, p.cgk, QStringLiteral("\\opt\\hx\\"), notes.panels);
  return notes;
}

// The files of the tables as the plan save makes them, without the clean-up
// of the walls (which changes the plan on purpose); nothing when the writers
// refuse the tables.
inline std::optional<PlanFiles> savePlanFiles(AppState& st) {
  try {
    HeyaSort(st);
    FloorBoxes box{};
    PlanFiles p;
    p.m1 = buildM1(st, box, {});
    p.m2 = buildM2(st, {});
    p.cgk = buildCgk(st, QStringLiteral("\\opt\\hx\\"));
    return p;
  } catch (const VbError&) {
    return std::nullopt;
  }
}

// Load, save, load again and save again: what the first load took the
// second takes alike (every count), the panel list is the same bytes both
// times, a panel line the first load does not take is told, a first load
// that told nothing saves, and the files the save wrote load whole. The record files pack their groups anew at a
// save, so a foreign file with gaps changes its bytes once: from the second
// save on they stay. Empty when all agree, else what differs.
inline std::string planRoundTrip(const uint8_t* data, size_t size) {
  static AppState* loads[3] = {new AppState, new AppState, new AppState};
  std::optional<PlanFiles> saves[3];
  PlanFiles input = splitPlanFiles(data, size);
  std::string differs;
  for (int k = 0; k < 3; ++k) {
    const PlanLoadNotes notes = loadPlanFiles(*loads[k], k == 0 ? input : *saves[k - 1]);
    if (k == 0 && !notes.panels.leftOut && panelCount(*loads[0]) != panelLines(input.cgk))
      differs += "panel lines left out untold\n";
    if (k > 0 && (notes.records.leftOut || notes.panels.leftOut))
      differs += "save " + std::to_string(k) + " does not load whole\n";
    saves[k] = savePlanFiles(*loads[k]);
    if (!saves[k]) {
      // A load that told nothing took only what the save writes back.
      if (k == 0 && !notes.records.leftOut && !notes.panels.leftOut) return differs + "save 1 refused untold\n";
      return k == 0 ? differs : differs + "save " + std::to_string(k + 1) + " refused\n";
    }
  }
  const AppState& a = *loads[0];
  const AppState& b = *loads[1];
  for (int f = 1; f <= Floors; ++f) {
    auto count = [&](const char* what, int x, int y) {
      if (x != y)
        differs += std::string(what) + " of floor " + std::to_string(f) + ": " + std::to_string(x) + " then " +
                   std::to_string(y) + "\n";
    };
    count("elements", a.PlanElemCnt(f), b.PlanElemCnt(f));
    count("symbols", a.KigoElemCnt(f), b.KigoElemCnt(f));
    count("rooms", a.RoomCnt(f), b.RoomCnt(f));
    count("panels", a.CgPanelCnt(f), b.CgPanelCnt(f));
  }
  for (int g = 1; g <= 3; ++g)
    if (a.RoofCnt(g) != b.RoofCnt(g)) differs += "roof count " + std::to_string(g) + "\n";
  if (saves[1]->cgk != saves[0]->cgk) differs += "panel list bytes\n";
  if (saves[2]->m1 != saves[1]->m1) differs += "drawing file bytes\n";
  if (saves[2]->m2 != saves[1]->m2) differs += "roof file bytes\n";
  return differs;
}

}  // namespace hx::fuzz
