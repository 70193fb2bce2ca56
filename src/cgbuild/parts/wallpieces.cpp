// A wall drawn whole past its openings: the pieces of it beside them. Each
// opening builds its own wall above and waist wall over its span, so a slab
// there too would bury the opening's fitting inside the wall.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "cgbuild/parts/parts.h"

namespace hx::cg {

void piecesBesideOpenings(const PlanSegment& w, std::span<const PlanSegment> openings, std::vector<PlanSegment>& pieces,
                          std::vector<OpeningCut>& cuts) {
  pieces.clear(), cuts.clear();
  // Stored values are 16-bit: every product below fits with room to spare.
  const int64_t dx = int64_t(w.x2) - w.x1, dy = int64_t(w.y2) - w.y1;
  const int64_t length = dx * dx + dy * dy;
  auto onLine = [&](int x, int y) { return dx * (int64_t(y) - w.y1) == dy * (int64_t(x) - w.x1); };
  auto along = [&](int x, int y) { return dx * (int64_t(x) - w.x1) + dy * (int64_t(y) - w.y1); };
  for (const PlanSegment& o : openings) {
    if (length == 0 || !onLine(o.x1, o.y1) || !onLine(o.x2, o.y2)) continue;
    OpeningCut c{along(o.x1, o.y1), along(o.x2, o.y2), o.x1, o.y1, o.x2, o.y2};
    // Drawn against the wall's way.
    if (c.lo > c.hi) std::swap(c.lo, c.hi), std::swap(c.lx, c.hx), std::swap(c.ly, c.hy);
    // Past the wall's ends: the wall ends inside the opening.
    if (c.lo < 0) c.lo = 0, c.lx = w.x1, c.ly = w.y1;
    if (c.hi > length) c.hi = length, c.hx = w.x2, c.hy = w.y2;
    // Touching the wall at an end only, or beside it on its line.
    if (c.lo >= c.hi) continue;
    cuts.push_back(c);
  }
  if (cuts.empty()) {
    pieces.push_back(w);
    return;
  }
  std::sort(cuts.begin(), cuts.end(), [](const OpeningCut& a, const OpeningCut& b) { return a.lo < b.lo; });
  int64_t at = 0;
  int ax = w.x1, ay = w.y1;
  for (const OpeningCut& c : cuts) {
    if (c.lo > at) pieces.push_back({ax, ay, c.lx, c.ly});
    // Openings side by side or overlapping leave no piece between them.
    if (c.hi > at) at = c.hi, ax = c.hx, ay = c.hy;
  }
  if (at < length) pieces.push_back({ax, ay, w.x2, w.y2});
}

std::vector<PlanSegment> piecesBesideOpenings(const PlanSegment& wall, std::span<const PlanSegment> openings) {
  std::vector<PlanSegment> pieces;
  std::vector<OpeningCut> cuts;
  piecesBesideOpenings(wall, openings, pieces, cuts);
  return pieces;
}

void wallPieces(const FloorProbes& probes, const PlanSegment& wall, FloorScratch& room) {
  room.along.clear();
  if (!probes.openings.empty()) {
    const BoxGrid::Box box{double(std::min(wall.x1, wall.x2)), double(std::max(wall.x1, wall.x2)),
                           double(std::min(wall.y1, wall.y2)), double(std::max(wall.y1, wall.y2))};
    probes.openingCells.within(box, room.near);
    for (const int32_t i : room.near) room.along.push_back(probes.openings[size_t(i)]);
  }
  piecesBesideOpenings(wall, room.along, room.pieces, room.cuts);
}

std::vector<PlanSegment> wallPieces(const BuildContext& ctx, int n) {
  const PlanElem e = planElem(ctx.plan, ctx.CurFloor, n);
  const PlanSegment wall{e.x1, e.y1, e.x2, e.y2};
  // From the probes the phase holds, worked out in the build cache's room; a
  // caller outside the phases takes probes of its own.
  const bool held = ctx.probes && ctx.probes->floor == ctx.CurFloor;
  if (held && ctx.cache->floorScratch) {
    FloorScratch& room = *ctx.cache->floorScratch;
    wallPieces(*ctx.probes, wall, room);
    return room.pieces;
  }
  FloorScratch own;
  if (!held) takeFloorProbes(ctx, own);
  wallPieces(held ? *ctx.probes : own.probes, wall, own);
  return std::move(own.pieces);
}

}  // namespace hx::cg
