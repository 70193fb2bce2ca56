// How the roof stage reads and writes the roof tables: height codes, the
// fields of a roof line and of a tile line, and the counters.
#pragma once

#include <cstdint>

#include "base/vb.h"
#include "plan/tables.h"

namespace hx::roof {

// Height code of a height in mm above the ground: the smaller, the higher.
inline double heightCodeExact(double mm, int moduleLen) { return (615.0 - mm / moduleLen * 96.0) * 10.0; }
inline int64_t heightCode(double mm, int moduleLen) {
  return static_cast<int64_t>(roundEven(heightCodeExact(mm, moduleLen)));
}
// Height in mm above the ground of a height code.
inline int64_t codeHeight(double code, int moduleLen) {
  return static_cast<int64_t>(roundEven(moduleLen / 960.0 * (6150.0 - code)));
}

// Edge kinds of a roof line.
namespace kind {
constexpr int Eave = 1, Verge = 2, Ridge = 3, Hip = 4, Valley = 5, Wall = 6, WallVerge = 7;
}

// One roof line as the table holds it.
struct RoofLine {
  int x1 = 0, y1 = 0, h1 = 0, x2 = 0, y2 = 0, h2 = 0;
  int code = 0;      // roof number * 100 + edge kind
  int overFloor = 0; // overhang * 10 + floor
  int eave = 0;      // eave height, mm above the ground
  bool live() const { return code > 0; }
  int roofNo() const { return static_cast<int>(idiv(int64_t{code}, int64_t{100})); }
  int kind() const { return static_cast<int>(imod(int64_t{code}, int64_t{100})); }
  int floor() const { return static_cast<int>(imod(int64_t{overFloor}, int64_t{10})); }
};

inline int roofLineCount(const PlanTables& t) { return t.RoofCnt(1) - 1; }
inline int tileLineCount(const PlanTables& t) { return t.RoofCnt(2) - 1; }
inline int nextRoofNo(const PlanTables& t) { return t.RoofCnt(3); }

inline RoofLine readRoofLine(const PlanTables& t, int i) {
  const auto& r = t.RoofLineTbl;
  return RoofLine{r(1, i), r(2, i), r(3, i), r(4, i), r(5, i), r(6, i), r(7, i), r(8, i), r(9, i)};
}
inline void writeRoofLine(PlanTables& t, int i, const RoofLine& l) {
  auto& r = t.RoofLineTbl;
  const int v[9] = {l.x1, l.y1, l.h1, l.x2, l.y2, l.h2, l.code, l.overFloor, l.eave};
  for (int f = 0; f < 9; ++f) r(f + 1, i) = to16(v[f]);
}
// A new edge kind for line i; its roof number stays.
inline void setRoofLineKind(PlanTables& t, int i, int k) {
  t.RoofLineTbl(7, i) = to16(idiv(int64_t{t.RoofLineTbl(7, i)}, int64_t{100}) * 100 + k);
}

// One tile line: ends, height codes, roof number, floor, eave height.
struct TileLine {
  int x1 = 0, y1 = 0, h1 = 0, x2 = 0, y2 = 0, h2 = 0;
  int roofNo = 0, floor = 0, eave = 0;
  bool live() const { return roofNo > 0; }
};

inline TileLine readTileLine(const PlanTables& t, int i) {
  const auto& r = t.RoofAuxTbl;
  return TileLine{r(1, i), r(2, i), r(3, i), r(4, i), r(5, i), r(6, i), r(7, i), r(8, i), r(9, i)};
}
inline void writeTileLine(PlanTables& t, int i, const TileLine& l) {
  auto& r = t.RoofAuxTbl;
  const int v[9] = {l.x1, l.y1, l.h1, l.x2, l.y2, l.h2, l.roofNo, l.floor, l.eave};
  for (int f = 0; f < 9; ++f) r(f + 1, i) = to16(v[f]);
}

}  // namespace hx::roof
