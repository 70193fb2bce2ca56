// The kind of the room of the floor being built that contains a point, for
// the textured wall slabs.
#include <algorithm>
#include <cmath>

#include "base/vb.h"
#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {
bool strictlyBetween(float v, float a, float b) { return std::min(a, b) < v && v < std::max(a, b); }

int turn(int from, int to) { return from > to ? to + 360 - from : to - from; }
}  // namespace

int16_t HYchkS(float xG0, float yG0, float XG1, float YG1) {
  const float dx = XG1 - xG0, dy = YG1 - yG0;
  if (dx == 0) return yG0 < YG1 ? 90 : 270;
  if (dy == 0) return xG0 < XG1 ? 0 : 180;
  const double a = std::atan(double(dy) / double(dx)) / double(3.14159f) * 180.0;
  const int16_t r = cint(a);
  if (xG0 > XG1) return int16_t(r + 180);
  if (YG1 < yG0) return int16_t(r + 360);
  return r;
}

namespace {

// The room as a wall sees it; none for the kinds that count as outside.
bool roomBox(const Room& r, FloorProbes::RoomBox& b) {
  // Porches, verandas and bay windows are outside for a wall.
  if (r.kind <= 0 || r.kind >= 100 || r.kind == 6 || r.kind == 18 || r.kind == 19) return false;
  b.kind = int16_t(r.kind);
  b.triangle = r.form != RoomForm::Rect;
  b.x1 = float(canvasFromPlan(r.x1)), b.y1 = float(-canvasFromPlan(r.y1));
  b.x2 = float(canvasFromPlan(r.x2)), b.y2 = float(-canvasFromPlan(r.y2));
  b.x3 = float(canvasFromPlan(r.x3)), b.y3 = float(-canvasFromPlan(r.y3));
  return true;
}

bool holds(const FloorProbes::RoomBox& r, float xc1, float yc1) {
  if (!r.triangle) return strictlyBetween(xc1, r.x1, r.x2) && strictlyBetween(yc1, r.y1, r.y2);
  const float minx = std::min({r.x1, r.x2, r.x3}), maxx = std::max({r.x1, r.x2, r.x3});
  const float miny = std::min({r.y1, r.y2, r.y3}), maxy = std::max({r.y1, r.y2, r.y3});
  if (!(minx < xc1 && xc1 < maxx && miny < yc1 && yc1 < maxy)) return false;
  const int a1 = HYchkS(xc1, yc1, r.x1, r.y1), a2 = HYchkS(xc1, yc1, r.x2, r.y2), a3 = HYchkS(xc1, yc1, r.x3, r.y3);
  const int d1 = turn(a1, a2), d2 = turn(a2, a3), d3 = turn(a3, a1);
  return (d1 < 180 && d2 < 180 && d3 < 180) || (d1 > 180 && d2 > 180 && d3 > 180);
}

}  // namespace

void takeFloorProbes(const BuildContext& ctx, FloorScratch& scratch) {
  // Filled again in place: the lists keep their room from the last floor.
  FloorProbes& p = scratch.probes;
  const int f = ctx.CurFloor;
  p.floor = f;
  p.rooms.clear(), p.openings.clear(), p.wallEnds.clear(), p.plainWallEnds.clear();
  for (int i = 1; i <= roomCount(ctx.plan, f); ++i) {
    FloorProbes::RoomBox b;
    if (roomBox(room(ctx.plan, f, i), b)) p.rooms.push_back(b);
  }
  std::vector<std::pair<int32_t, BoxGrid::Box>>& boxes = scratch.boxes;
  boxes.clear();
  for (int i = 1; i <= planElemCount(ctx.plan, f); ++i) {
    const PlanElem e = planElem(ctx.plan, f, i);
    if (!isOpening(e.kind) || e.bayWindow) continue;
    boxes.push_back({int32_t(p.openings.size()),
                     {double(std::min(e.x1, e.x2)), double(std::max(e.x1, e.x2)), double(std::min(e.y1, e.y2)),
                      double(std::max(e.y1, e.y2))}});
    p.openings.push_back({e.x1, e.y1, e.x2, e.y2});
  }
  p.openingCells.build(boxes);
  auto endOf = [](int x, int y) { return std::pair<float, float>{float(canvasFromPlan(x)), float(-canvasFromPlan(y))}; };
  for (int i = 1; i <= planElemCount(ctx.plan, f); ++i) {
    const PlanElem e = planElem(ctx.plan, f, i);
    if (e.kind != ElemKind::Wall) continue;
    const std::pair<float, float> a = endOf(e.x1, e.y1), b = endOf(e.x2, e.y2);
    p.wallEnds.push_back(a), p.wallEnds.push_back(b);
    if (e.bayWindow) continue;
    p.plainWallEnds.push_back(a), p.plainWallEnds.push_back(b);
    const PlanSegment wall{e.x1, e.y1, e.x2, e.y2};
    wallPieces(p, wall, scratch);
    if (scratch.pieces.size() == 1 && scratch.pieces[0] == wall) continue;
    for (const PlanSegment& s : scratch.pieces)
      for (const auto& end : {endOf(s.x1, s.y1), endOf(s.x2, s.y2)})
        p.wallEnds.push_back(end), p.plainWallEnds.push_back(end);
  }
  boxes.clear();
  for (size_t i = 0; i < p.rooms.size(); ++i) {
    const FloorProbes::RoomBox& r = p.rooms[i];
    double x0 = std::min(r.x1, r.x2), x1 = std::max(r.x1, r.x2), y0 = std::min(r.y1, r.y2), y1 = std::max(r.y1, r.y2);
    if (r.triangle) x0 = std::min<double>(x0, r.x3), x1 = std::max<double>(x1, r.x3), y0 = std::min<double>(y0, r.y3),
                    y1 = std::max<double>(y1, r.y3);
    boxes.push_back({int32_t(i), {x0, x1, y0, y1}});
  }
  p.roomCells.build(boxes);
  std::sort(p.wallEnds.begin(), p.wallEnds.end());
  std::sort(p.plainWallEnds.begin(), p.plainWallEnds.end());
}

std::shared_ptr<const FloorProbes> takeFloorProbes(const BuildContext& ctx) {
  FloorScratch scratch;
  takeFloorProbes(ctx, scratch);
  return std::make_shared<const FloorProbes>(std::move(scratch.probes));
}

HeldFloorProbes::HeldFloorProbes(BuildContext& ctx) : ctx_(ctx) {
  std::shared_ptr<FloorScratch>& kept = ctx_.cache->floorScratch;
  if (!kept) kept = std::make_shared<FloorScratch>();
  takeFloorProbes(ctx_, *kept);
  // Held through the scratch, which the probes keep alive.
  ctx_.probes = std::shared_ptr<const FloorProbes>(kept, &kept->probes);
}

bool FloorProbes::hasEnd(const std::vector<std::pair<float, float>>& ends, float x, float y) {
  // Ends come from the plan's whole numbers; a point that is not a number
  // is no wall's end.
  if (std::isnan(x) || std::isnan(y)) return false;
  return std::binary_search(ends.begin(), ends.end(), std::pair<float, float>{x, y});
}

int16_t HYchk(const BuildContext& ctx, float xc1, float yc1) {
  const int f = ctx.CurFloor;
  if (ctx.probes && ctx.probes->floor == f) {
    // Only the rooms whose box holds the point can hold it; the first of
    // them in table order that does is the one.
    const FloorProbes& p = *ctx.probes;
    for (const int32_t i : p.roomCells.at(xc1, yc1))
      if (holds(p.rooms[size_t(i)], xc1, yc1)) return p.rooms[size_t(i)].kind;
    return 0;
  }
  for (int i = 1; i <= roomCount(ctx.plan, f); ++i) {
    FloorProbes::RoomBox b;
    if (roomBox(room(ctx.plan, f, i), b) && holds(b, xc1, yc1)) return b.kind;
  }
  return 0;
}

}  // namespace hx::cg
