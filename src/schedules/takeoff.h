// The room finish-area take-off: the floor, ceiling and wall areas of the
// rooms of every floor, room group by room group, and the porch slab, as the
// rows of the plan's ".S4".
#pragma once

#include <QString>
#include <array>
#include <map>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/seqfile.h"
#include "base/uiport.h"
#include "plan/planscope.h"
#include "plan/planviews.h"

namespace hx {

// One line of the room finish file.
struct SiageRow {
  int kind = 0;  // 1 床, 2 天井, 3 壁
  QString label;
  int floor = 0;
  int64_t hundredths = 0;  // area in hundredths of a square metre, above 0

  bool operator==(const SiageRow&) const = default;
};

struct Takeoff {
  std::vector<SiageRow> rows;
  // Three-point rooms whose first two points coincide: they have no area.
  int skippedRooms = 0;
  // Rooms whose kind has no finish settings (bay windows): no rows.
  int unmatchedRooms = 0;
};

// The room name of a row label, by room kind (empty outside 1-21).
QString siageName(int kind);
// "和室（A1）床": room name, number, surface word.
QString siageLabel(const Room& r, const QString& surface);
// The outline area of a room in m², uncut; none for a three-point room whose
// first two points coincide.
std::optional<double> SiageRoomArea(const Room& r, int moduleLen);

// The finish settings of a room: a record of a floor's finish table.
struct SiageFinish {
  int floorFlag = 0, wallFlag = 0, ceilFlag = 0, height = 0;
  bool operator==(const SiageFinish&) const = default;
};
struct SiageRecord {
  Room room;
  SiageFinish finish;
};

// Where a room finds its finish among its floor's records: a three-point
// room takes the first record of its exact outline (kind, stored points and
// third point), every other room, and a three-point room without one, the
// last record of its kind. Null when its kind has no record; records of a
// kind outside -99..99 are left out, and such a room has none. The index
// keeps its own copy of the records.
class SiageRecordIndex {
 public:
  void build(std::vector<SiageRecord> recs);
  const SiageRecord* lookup(const Room& r) const;

 private:
  static std::array<int, 7> outlineKey(const Room& r);
  static bool kindInRange(int kind) { return kind >= -99 && kind <= 99; }
  std::vector<SiageRecord> recs_;
  std::array<int, 199> lastOfKind_{};
  std::map<std::array<int, 7>, int> firstOutline_;
};

// Sorts the rooms of every floor (HeyaSort, which stays) and takes off every
// floor; the porch row last.
Takeoff takeOff(PlanTables& t);
// The lines of the room finish file, and the file of them.
void roomFinishLines(SeqWriter& w, const std::vector<SiageRow>& rows);
SeqWriter roomFinishFile(const std::vector<SiageRow>& rows);
// The take-off as the fittings list runs it: ".S4" written through a
// temporary file (the error box on failure; a plan folder that takes no
// file is told of once in the run), then one notice each for skipped and
// unmatched rooms. The second form writes a take-off already made.
void HeyaSiage(PlanScope& st, UiPort& ui);
void HeyaSiage(PlanScope& st, UiPort& ui, const Takeoff& t);
// Tells, once per plan folder in the run, that the lists are not kept there.
void tellSchedulesUnkept(PlanScope& st, UiPort& ui);

}  // namespace hx
