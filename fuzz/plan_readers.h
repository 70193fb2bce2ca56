// The plan file readers driven with arbitrary bytes: shared by the fuzz
// targets and by the test that replays the kept findings.
#pragma once

#include <QByteArray>
#include <QDate>
#include <cstddef>
#include <cstdint>

#include "app/startup.h"
#include "app/state.h"
#include "base/vb.h"
#include "plan/cgkfile.h"
#include "plan/planindex.h"
#include "plan/recordfiles.h"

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

// The bytes as a panel list, then written back.
inline void planPanels(const uint8_t* data, size_t size) {
  static AppState* st = new AppState;
  resetPanelTables(*st);
  const QString appDir = QStringLiteral("\\opt\\hx\\");
  loadPanelBytes(*st, bytesOf(data, size), appDir);
  try {
    buildCgk(*st, appDir);
  } catch (const VbError&) {
    // A name the list cannot hold is refused by the writer.
  }
}

}  // namespace hx::fuzz
