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

int16_t HYchk(const BuildContext& ctx, float xc1, float yc1) {
  const int f = ctx.CurFloor;
  for (int i = 1; i <= roomCount(ctx.plan, f); ++i) {
    const Room r = room(ctx.plan, f, i);
    const int kind = r.kind;
    // Porches, verandas and bay windows are outside for a wall.
    if (kind <= 0 || kind >= 100 || kind == 6 || kind == 18 || kind == 19) continue;
    const float x1 = float(canvasFromPlan(r.x1)), y1 = float(-canvasFromPlan(r.y1));
    const float x2 = float(canvasFromPlan(r.x2)), y2 = float(-canvasFromPlan(r.y2));
    if (r.form == RoomForm::Rect) {
      if (strictlyBetween(xc1, x1, x2) && strictlyBetween(yc1, y1, y2)) return int16_t(kind);
      continue;
    }
    const float x3 = float(canvasFromPlan(r.x3)), y3 = float(-canvasFromPlan(r.y3));
    const float minx = std::min({x1, x2, x3}), maxx = std::max({x1, x2, x3});
    const float miny = std::min({y1, y2, y3}), maxy = std::max({y1, y2, y3});
    if (!(minx < xc1 && xc1 < maxx && miny < yc1 && yc1 < maxy)) continue;
    const int a1 = HYchkS(xc1, yc1, x1, y1), a2 = HYchkS(xc1, yc1, x2, y2), a3 = HYchkS(xc1, yc1, x3, y3);
    const int d1 = turn(a1, a2), d2 = turn(a2, a3), d3 = turn(a3, a1);
    if ((d1 < 180 && d2 < 180 && d3 < 180) || (d1 > 180 && d2 > 180 && d3 > 180)) return int16_t(kind);
  }
  return 0;
}

}  // namespace hx::cg
