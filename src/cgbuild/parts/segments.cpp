// Segment helpers of the wall step: inset probe points and opening ends
// pulled back where they meet a wall end.
#include <cmath>

#include "base/vb.h"
#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {
constexpr float kInset = 6;  // canvas units: a probe point well inside the wall piece

void insetAxis(float a1, float a2, float& b1, float& b2) {
  if (a1 < a2) b1 = a1 + kInset, b2 = a2 - kInset;
  else b1 = a1 - kInset, b2 = a2 + kInset;
}
}  // namespace

// Both ends move kInset towards each other along each axis on which they differ, while a constant
// axis is kept as it is. A diagonal is inset per axis rather than along its length: (0,0)-(100,50)
// becomes (6,6)-(94,44).
void Hpxy(float X1, float Y1, float X2, float Y2, float& XB1, float& YB1, float& XB2, float& YB2) {
  if (X1 == X2) {
    XB1 = XB2 = X1;
    insetAxis(Y1, Y2, YB1, YB2);
  } else if (Y1 == Y2) {
    YB1 = YB2 = Y1;
    insetAxis(X1, X2, XB1, XB2);
  } else {
    insetAxis(X1, X2, XB1, XB2);
    insetAxis(Y1, Y2, YB1, YB2);
  }
}

// Each end is shortened by d along the segment, and the shortening is kept only at ends that
// coincide with a wall end on the current floor. The diagonal split uses direction cosines:
// (0,0)-(30,40) with d=5 has L=50, ax 0.6, ay 0.8, giving (3,4)-(27,36).
void LineTrim(const BuildContext& ctx, float& x1, float& y1, float& x2, float& y2, float d) {
  const float x10 = x1, y10 = y1, x20 = x2, y20 = y2;
  // A point has no direction to trim along, and returning here also keeps L from being zero.
  if (x1 == x2 && y1 == y2) return;
  if (x1 == x2) {
    if (y1 < y2) y1 += d, y2 -= d;
    else y1 -= d, y2 += d;
  } else if (y1 == y2) {
    if (x1 < x2) x1 += d, x2 -= d;
    else x1 -= d, x2 += d;
  } else {
    const double L = std::sqrt(double(x2 - x1) * (x2 - x1) + double(y1 - y2) * (y1 - y2));
    const double ax = std::abs(double(x2) - x1) / L, ay = std::abs(double(y1) - y2) / L;
    if (x10 < x20) x1 = float(x10 + d * ax), x2 = float(x20 - d * ax);
    else x1 = float(x10 - d * ax), x2 = float(x20 + d * ax);
    if (y10 < y20) y1 = float(y10 + d * ay), y2 = float(y20 - d * ay);
    else y1 = float(y10 - d * ay), y2 = float(y20 + d * ay);
  }
  // Wall ends compared in single precision, as the segment arrives.
  bool start1 = false, start2 = false;
  auto meet = [&](float ex1, float ey1, float ex2, float ey2) {
    if ((x10 == ex1 && y10 == ey1) || (x10 == ex2 && y10 == ey2)) start1 = true;
    if ((x20 == ex1 && y20 == ey1) || (x20 == ex2 && y20 == ey2)) start2 = true;
  };
  const int f = ctx.CurFloor;
  // Held probes answer with a binary search over the sorted wall ends; otherwise every wall
  // element is scanned, stopping once both ends have matched.
  if (ctx.probes && ctx.probes->floor == f) {
    start1 = FloorProbes::hasEnd(ctx.probes->wallEnds, x10, y10);
    start2 = FloorProbes::hasEnd(ctx.probes->wallEnds, x20, y20);
  } else {
    for (int i = 1; i <= planElemCount(ctx.plan, f) && !(start1 && start2); ++i) {
      const PlanElem e = planElem(ctx.plan, f, i);
      if (e.kind != ElemKind::Wall) continue;
      meet(float(canvasFromPlan(e.x1)), float(-canvasFromPlan(e.y1)), float(canvasFromPlan(e.x2)),
           float(-canvasFromPlan(e.y2)));
    }
  }
  // An end that meets no wall end goes back to its untrimmed place.
  if (!start1) x1 = x10, y1 = y10;
  if (!start2) x2 = x20, y2 = y20;
}

}  // namespace hx::cg
