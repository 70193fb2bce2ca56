// A wall drawn whole past its openings: the pieces of it beside them. Each
// opening builds its own wall above and waist wall over its span, so a slab
// there too would bury the opening's fitting inside the wall.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {

// An opening's span on the wall: from `lo` to `hi` in the wall's own measure
// (along its direction, scaled by its length), with the points there.
struct Cut {
  int64_t lo = 0, hi = 0;
  int lx = 0, ly = 0, hx = 0, hy = 0;
};

}  // namespace

std::vector<PlanSegment> piecesBesideOpenings(const PlanSegment& w, std::span<const PlanSegment> openings) {
  // Stored values are 16-bit: every product below fits with room to spare.
  const int64_t dx = int64_t(w.x2) - w.x1, dy = int64_t(w.y2) - w.y1;
  const int64_t length = dx * dx + dy * dy;
  auto onLine = [&](int x, int y) { return dx * (int64_t(y) - w.y1) == dy * (int64_t(x) - w.x1); };
  auto along = [&](int x, int y) { return dx * (int64_t(x) - w.x1) + dy * (int64_t(y) - w.y1); };
  std::vector<Cut> cuts;
  for (const PlanSegment& o : openings) {
    if (length == 0 || !onLine(o.x1, o.y1) || !onLine(o.x2, o.y2)) continue;
    Cut c{along(o.x1, o.y1), along(o.x2, o.y2), o.x1, o.y1, o.x2, o.y2};
    // Drawn against the wall's way.
    if (c.lo > c.hi) std::swap(c.lo, c.hi), std::swap(c.lx, c.hx), std::swap(c.ly, c.hy);
    // Past the wall's ends: the wall ends inside the opening.
    if (c.lo < 0) c.lo = 0, c.lx = w.x1, c.ly = w.y1;
    if (c.hi > length) c.hi = length, c.hx = w.x2, c.hy = w.y2;
    // Touching the wall at an end only, or beside it on its line.
    if (c.lo >= c.hi) continue;
    cuts.push_back(c);
  }
  if (cuts.empty()) return {w};
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.lo < b.lo; });
  std::vector<PlanSegment> pieces;
  int64_t at = 0;
  int ax = w.x1, ay = w.y1;
  for (const Cut& c : cuts) {
    if (c.lo > at) pieces.push_back({ax, ay, c.lx, c.ly});
    // Openings side by side or overlapping leave no piece between them.
    if (c.hi > at) at = c.hi, ax = c.hx, ay = c.hy;
  }
  if (at < length) pieces.push_back({ax, ay, w.x2, w.y2});
  return pieces;
}

std::vector<PlanSegment> wallPieces(const FloorProbes& probes, const PlanSegment& wall) {
  if (probes.openings.empty()) return {wall};
  const BoxGrid::Box box{double(std::min(wall.x1, wall.x2)), double(std::max(wall.x1, wall.x2)),
                         double(std::min(wall.y1, wall.y2)), double(std::max(wall.y1, wall.y2))};
  std::vector<int32_t> near;
  probes.openingCells.within(box, near);
  std::vector<PlanSegment> along;
  for (const int32_t i : near) along.push_back(probes.openings[size_t(i)]);
  return piecesBesideOpenings(wall, along);
}

std::vector<PlanSegment> wallPieces(const BuildContext& ctx, int n) {
  const PlanElem e = planElem(ctx.plan, ctx.CurFloor, n);
  const PlanSegment wall{e.x1, e.y1, e.x2, e.y2};
  if (ctx.probes && ctx.probes->floor == ctx.CurFloor) return wallPieces(*ctx.probes, wall);
  return wallPieces(*takeFloorProbes(ctx), wall);
}

}  // namespace hx::cg
