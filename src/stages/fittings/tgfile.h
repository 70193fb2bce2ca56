// The read-only catalogue of registered fittings "MUTGDAT.qzk": 256-byte
// records, eleven name records of nine 28-byte slots (fittings 1-99), then
// five outline records per fitting of 30 lines of four 16-bit values.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "plan/planviews.h"

namespace hx {

constexpr int TgRecLen = 256;
constexpr int TgNameRecs = 11;
constexpr int TgSlotsPerRec = 9;
constexpr int TgSlotLen = 28;
constexpr int TgShortLen = 8;       // bytes of the short name
constexpr int TgFittings = LastFittingNumber;
constexpr int TgInternalLast = LastInternalFittingNumber;  // 1-80 internal, 81-99 entrance and back doors
constexpr int TgShapeRecs = 5;      // outline records per fitting
constexpr int TgLinesPerRec = 30;
constexpr int TgMaxLines = TgShapeRecs * TgLinesPerRec;
constexpr int TgFileRecs = TgNameRecs + TgShapeRecs * TgFittings;  // 506
// The longest catalogue read: its records, and a partial one that holds none.
constexpr int64_t TgFileMaxBytes = int64_t{TgFileRecs} * TgRecLen + TgRecLen - 1;

// First outline record of fitting n.
constexpr int tgFirstShapeRecord(int n) { return (n - 1) * TgShapeRecs + 12; }
// Name record and slot (both from 1) of fitting n.
constexpr int tgNameRecord(int n) { return (n - 1) / TgSlotsPerRec + 1; }
constexpr int tgNameSlot(int n) { return (n - 1) % TgSlotsPerRec + 1; }

// One outline line in tenths of a preview unit; y grows downwards.
struct TgLine {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const TgLine&) const = default;
};

// The catalogue in a program folder given in stored form ("...\").
QString mutgDatPath(const QString& appDir);

// The 28-byte slots of fittings 1-99 (index n), when the file holds more than
// ten whole records; otherwise none. A missing file gives none and is never
// created; a file that exists but cannot be read raises its failure code.
std::vector<QByteArray> readTgSlots(const QString& path);

// TateguNameTbl: entries 0-101, 1-99 the first 18 characters of each slot's
// text; empty when the file has no names.
std::array<QString, 102> readTateguNames(const QString& path);

// The picker's list text of fitting n: the number shown ("01"; n - 80 for an
// entrance door) and the 8-byte short name, blanks kept.
QString tgEntryText(int n, const QByteArray& slot);

// The present lines (y2 > 0) of fitting n in record and line order, at most
// 150, the first being the frame. None when the file is too short or n lies
// outside 1-99. Failures as readTgSlots.
std::vector<TgLine> readTgOutline(const QString& path, int n);

}  // namespace hx
