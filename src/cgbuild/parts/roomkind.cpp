// The kind of the room of the floor being built that contains a point, for
// the textured wall slabs.
#include <algorithm>
#include <cmath>

#include "base/vb.h"
#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {
constexpr int kTriangleRoom = 10000;  // room numbers from here on mark three-point rooms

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
  const auto& t = ctx.plan.RoomTbl;
  for (int i = 1; i <= ctx.plan.RoomCnt(f) - 1; ++i) {
    const int16_t kind = t(5, f, i);
    if (kind == 0) continue;
    if (kind == 6 || kind == 19 || kind == 18 || std::abs(int(kind)) >= 100 || kind <= 0) continue;
    const float x1 = float(t(1, f, i) / 10.0), y1 = float(-t(2, f, i) / 10.0);
    const float x2 = float(t(3, f, i) / 10.0), y2 = float(-t(4, f, i) / 10.0);
    if (t(8, f, i) < kTriangleRoom) {
      if (strictlyBetween(xc1, x1, x2) && strictlyBetween(yc1, y1, y2)) return kind;
      continue;
    }
    const float x3 = float(t(6, f, i) / 10.0), y3 = float(-t(7, f, i) / 10.0);
    const float minx = std::min({x1, x2, x3}), maxx = std::max({x1, x2, x3});
    const float miny = std::min({y1, y2, y3}), maxy = std::max({y1, y2, y3});
    if (!(minx < xc1 && xc1 < maxx && miny < yc1 && yc1 < maxy)) continue;
    const int a1 = HYchkS(xc1, yc1, x1, y1), a2 = HYchkS(xc1, yc1, x2, y2), a3 = HYchkS(xc1, yc1, x3, y3);
    const int d1 = turn(a1, a2), d2 = turn(a2, a3), d3 = turn(a3, a1);
    if ((d1 < 180 && d2 < 180 && d3 < 180) || (d1 > 180 && d2 > 180 && d3 > 180)) return kind;
  }
  return 0;
}

}  // namespace hx::cg
