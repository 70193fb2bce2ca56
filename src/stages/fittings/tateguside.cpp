/*
 * Decides whether an opening faces a room. TateguSide steps a fixed distance out from the
 * opening's midpoint: 340 for a bay window, 100 otherwise. It then tests that probe point against
 * each room of the floor that counts as interior. Triangular rooms use inTriangle; other rooms use
 * their x1..x2, y1..y2 box.
 */
#include "stages/fittings/tateguside.h"

#include <cmath>

#include "base/vb.h"
#include "plan/planviews.h"
#include "stages/fittings/fitstate.h"

namespace hx {

namespace {

// Inclusive, and works with the bounds in either order.
bool between(double v, double a, double b) { return (v >= a && v <= b) || (v >= b && v <= a); }

// Porches and balconies are outside; so are deleted records and treads.
bool countsAsInterior(const Room& r) { return r.live() && r.form != RoomForm::Tread && r.kind != 6 && r.kind != 18; }

}  // namespace

bool inTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3) {
  if (px == x3 && py == y3) return false;
  // Intersects line v1-v2 with the line through p and v3; p is inside when the intersection lies
  // on edge v1-v2 and p lies between it and v3.
  const double a1 = y2 - y1, b1 = x1 - x2, c1 = a1 * x1 + b1 * y1;
  const double a2 = y3 - py, b2 = px - x3, c2 = a2 * px + b2 * py;
  const double det = a1 * b2 - a2 * b1;
  // Parallel lines have no intersection, so p counts as outside.
  if (det == 0) return false;
  const double ix = (c1 * b2 - c2 * b1) / det, iy = (a1 * c2 - a2 * c1) / det;
  return between(px, ix, x3) && between(py, iy, y3) && between(ix, x1, x2) && between(iy, y1, y2);
}

int TateguSide(const FittingsScope& st, int e) {
  const int f = st.CurFloor;
  const PlanElem o = planElem(st, f, e);
  const int d = o.bayWindow ? 340 : 100;
  const double xm = roundEven((o.x1 + o.x2) / 2.0), ym = roundEven((o.y1 + o.y2) / 2.0);
  double px, py;
  if (o.x1 == o.x2) {
    px = o.x1 - d;
    py = ym;
  } else if (o.y1 == o.y2) {
    px = xm;
    py = o.y1 + d;
  } else {
    const double m = static_cast<double>(o.y2 - o.y1) / (o.x2 - o.x1);
    // Steps distance d along the normal, towards +y. Example: slope 1 and d = 100 give dy = 100/√2
    // ≈ 71, then px = xm - 71.
    py = roundEven(ym + std::sqrt(static_cast<double>(d) * d / (m * m + 1)));
    px = roundEven(static_cast<double>(o.y1 - o.y2) / (o.x2 - o.x1) * (py - ym) + xm);
  }
  for (int i = 1; i <= roomCount(st, f); ++i) {
    const Room r = room(st, f, i);
    if (!countsAsInterior(r)) continue;
    const bool inside = r.form == RoomForm::Triangle
                            ? inTriangle(px, py, r.x1, r.y1, r.x2, r.y2, r.x3, r.y3)
                            : (r.x1 <= px && px <= r.x2 && r.y1 <= py && py <= r.y2);
    // The first room that holds the probe decides.
    if (inside) return 1;
  }
  return 0;
}

}  // namespace hx
