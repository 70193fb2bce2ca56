#include "stages/fittings/tateguside.h"

#include <cmath>
#include <cstdlib>

#include "app/state.h"
#include "stages/fittings/fitfields.h"

namespace hx {

namespace {

bool between(double v, double a, double b) { return (v >= a && v <= b) || (v >= b && v <= a); }

bool countsAsInterior(int kind) { return kind != 0 && kind != 6 && kind != 18 && std::abs(kind) <= 100; }

}  // namespace

bool inTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3) {
  if (px == x3 && py == y3) return false;
  const double a1 = y2 - y1, b1 = x1 - x2, c1 = a1 * x1 + b1 * y1;
  const double a2 = y3 - py, b2 = px - x3, c2 = a2 * px + b2 * py;
  const double det = a1 * b2 - a2 * b1;
  if (det == 0) return false;
  const double ix = (c1 * b2 - c2 * b1) / det, iy = (a1 * c2 - a2 * c1) / det;
  return between(px, ix, x3) && between(py, iy, y3) && between(ix, x1, x2) && between(iy, y1, y2);
}

int TateguSide(const AppState& st, int e) {
  const int f = st.CurFloor;
  const OpeningFields o = readOpening(st, f, e);
  const int d = isBayWindow(o.kind) ? 340 : 100;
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
    py = roundEven(ym + std::sqrt(static_cast<double>(d) * d / (m * m + 1)));
    px = roundEven(static_cast<double>(o.y1 - o.y2) / (o.x2 - o.x1) * (py - ym) + xm);
  }
  const auto& r = st.RoomTbl;
  for (int i = 1; i <= st.RoomCnt(f) - 1; ++i) {
    if (!countsAsInterior(r(5, f, i))) continue;
    const double x1 = r(1, f, i), y1 = r(2, f, i), x2 = r(3, f, i), y2 = r(4, f, i);
    const bool inside = r(8, f, i) < 10000
                            ? (x1 <= px && px <= x2 && y1 <= py && py <= y2)
                            : inTriangle(px, py, x1, y1, x2, y2, r(6, f, i), r(7, f, i));
    if (inside) return 1;
  }
  return 0;
}

}  // namespace hx
