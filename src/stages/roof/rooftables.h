// How the roof stage writes the roof tables; reads go through the plan
// views (plan/planviews.h) and height codes through plan/units.h.
#pragma once

#include "plan/planviews.h"
#include "plan/units.h"

namespace hx::roof {

// Edge kinds as plain numbers, the roof stage's arithmetic on them.
namespace kind {
constexpr int Eave = static_cast<int>(EdgeKind::Fascia);
constexpr int Verge = static_cast<int>(EdgeKind::Verge);
constexpr int Ridge = static_cast<int>(EdgeKind::Ridge);
constexpr int Hip = static_cast<int>(EdgeKind::Hip);
constexpr int Valley = static_cast<int>(EdgeKind::Valley);
constexpr int Wall = static_cast<int>(EdgeKind::WallLevel);
constexpr int WallVerge = static_cast<int>(EdgeKind::WallSloped);
}  // namespace kind

inline int nextRoofNo(const PlanTables& t) { return t.RoofCnt(3); }

// Fields 1-9 of roof line n; checked 16-bit stores.
inline void writeRoofLine(PlanTables& t, int n, int x1, int y1, int h1, int x2, int y2, int h2, int roof, int edge,
                          int overhang, int floor, int eaveHeight) {
  auto& r = t.RoofLineTbl;
  const int v[6] = {x1, y1, h1, x2, y2, h2};
  for (int f = 0; f < 6; ++f) r(f + 1, n) = to16(v[f]);
  r(7, n) = encodeRoofKind(roof, edge);
  r(8, n) = encodeRoofFloor(overhang, floor);
  r(9, n) = to16(eaveHeight);
}

// A new edge kind for line n; its roof number stays.
inline void setRoofLineKind(PlanTables& t, int n, int edge) {
  t.RoofLineTbl(7, n) = encodeRoofKind(roofLine(t, n).roof, edge);
}

// Fields 1-9 of tile line n: the roof number and the floor plain.
inline void writeTileLine(PlanTables& t, int n, int x1, int y1, int h1, int x2, int y2, int h2, int roof, int floor,
                          int eaveHeight) {
  auto& r = t.RoofAuxTbl;
  const int v[9] = {x1, y1, h1, x2, y2, h2, roof, floor, eaveHeight};
  for (int f = 0; f < 9; ++f) r(f + 1, n) = to16(v[f]);
}

}  // namespace hx::roof
