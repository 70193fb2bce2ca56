// The plan's record files: the drawing file ".M1" (plan elements, symbol
// elements and rooms of every floor, with the basic settings, floor areas and
// floor extents in its header) and the roof file ".M2" (roof lines and tile
// lines). Both are 256-byte records of 14 items of nine little-endian 16-bit
// values and 4 spare bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include "plan/planindex.h"
#include "plan/planscope.h"

namespace hx {

constexpr int RecLen = 256;
constexpr int ItemsPerRec = 14;

// The records of one group a save writes for a table of entries 1 to
// `lastEntry`: 14 to a record, and one more.
constexpr int64_t groupRecords(int lastEntry) { return lastEntry / ItemsPerRec + 1; }
// The longest drawing and roof files the tables can take, as a save writes
// them at the tables' largest (loaded) shapes: the header, then per floor
// the element, symbol and room groups, or the roof and tile line groups
// (their counts are one past the last line). A partial record after them is
// never read. A longer file holds nothing the tables could take and is
// refused unread.
constexpr int64_t M1MaxBytes =
    (1 + Floors * (groupRecords(shape::PlanElemLoaded.hi) + groupRecords(shape::KigoElemLoaded.hi) +
                   groupRecords(shape::RoomLoaded.hi))) *
        RecLen +
    RecLen - 1;
constexpr int64_t M2MaxBytes =
    (1 + groupRecords(shape::RoofLine.hi + 1) + groupRecords(shape::TileLine.hi + 1)) * RecLen + RecLen - 1;

// Byte offset of value i (1-9) of item j (1-14) in a record.
constexpr int dOffset(int i, int j) { return 2 * ((i - 1) + 9 * (j - 1)); }

// Symbol elements that stand at their start point. (Plan elements: see
// isPointElem in planviews.h.)
inline bool onePointKigo(int kind) { return kind == 8 || kind == 9 || kind == 10 || kind == 15 || kind == 16; }

// A floor area as the drawing file's header holds it: whole square metres
// and thousandths, both 16-bit. False when the area cannot be written so.
bool areaFields(float area, int16_t& whole, int16_t& part);
// The largest and smallest areas the header can hold.
constexpr float MaxFloorArea = 32767.998f;
constexpr float MinFloorArea = -32768.996f;

// The extent of each floor's drawing, floors 1 to n (at most 5); the other
// floors are 0.
FloorBoxes computeFloorBoxes(const PlanTables& t, int n);

// Merges coincident columns, then cuts walls where other elements of their
// floor cross or touch them, on floors 1 to n. Cutting stops when the table is
// full.
void HeimSeiri(PlanTables& t, int n);

// The drawing file written over its old image `old` (records past the new
// groups keep their bytes). Raises KihonSet(9) to 3, tidies the elements when
// PlanFlag(15) asks for it, and finds the floor extents into `box`. Values no
// rule sets are written as 0.
QByteArray buildM1(PlanTables& t, FloorBoxes& box, const QByteArray& old);
// The roof file written over its old image.
QByteArray buildM2(const PlanTables& t, const QByteArray& old);

// What a loader met that did not fit the tables.
struct LoadReport {
  // Something of the file was left out: items past the end of a table, a
  // floor area cut to the largest the save can write, panel lines that
  // cannot be taken. The load tells the user once.
  bool leftOut = false;
};

// Fills the element tables from a drawing file image, as the load does after
// resetting the counters and areas. False when the image holds fewer than two
// records: nothing is taken and the tables keep their size. Never writes past
// a table: items that do not fit are left out and noted in `report`. Only what
// buildM1 writes again is taken, so a loaded plan can always be saved: an
// area the header cannot hold again becomes the nearest one it can (noted in
// `report`), and symbol elements of a negative kind are left out.
bool loadDrawingBytes(PlanTables& t, const QByteArray& file, LoadReport& report);
// Fills the roof tables from a roof file image; the tables are re-sized and
// cleared first, whatever the image holds. False when it holds fewer than two
// records.
bool loadRoofBytes(PlanTables& t, const QByteArray& file, LoadReport& report);

}  // namespace hx
