/*
 * Paints the preview glyph of each plan element kind from its end points, its half wall width z
 * and its code. Glyphs of sloped elements are built in an Axis frame. There, a position is given
 * as a distance along the element and an offset across it, then turned into a canvas point,
 * rounded with cint, and drawn through the Dline and Dcir primitives, which map palette numbers to
 * colours. Styled lines set the box's drawStyle for a single call and then put it back to Solid,
 * and Hei17 does the same with fillSolid. Sized columns take their half sizes from millimetres and
 * the module length.
 */
#include "catalogue/painters.h"

#include <cmath>

#include "base/vb.h"
#include "plan/planviews.h"
#include "plan/units.h"

namespace hx::paint {

namespace {

// A rounded π; every angle in this file, including the full turn 2·Pi, carries this precision.
constexpr double Pi = 3.14159;

int near(double v) { return cint(v); }

// An element's axis: P(d, o) lies d along the element from its first point
// and o across it (o > 0 on the side of (uy, ux), down for an element running
// toward +x).
struct Axis {
  double x1, y1, len, ux = 0, uy = 0;
  Axis(double X1, double Y1, double X2, double Y2) : x1(X1), y1(Y1) {
    len = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
    if (len > 0) {
      ux = (X2 - X1) / len;
      // uy is measured with y growing downward, so it is positive for an element whose second
      // point has the smaller y.
      uy = (Y1 - Y2) / len;
    }
  }
  bool empty() const { return !(len > 0); }
  // For an element toward +x (ux 1, uy 0), P(d, o) = (x1 + d, y1 + o). For an element toward +y
  // (ux 0, uy -1), it is (x1 - o, y1 + d).
  double px(double d, double o) const { return x1 + d * ux + o * uy; }
  double py(double d, double o) const { return y1 - d * uy + o * ux; }
};

void lineP(PictureBox& pb, const Axis& a, double d1, double o1, double d2, double o2, int co) {
  Dline0(pb, near(a.px(d1, o1)), near(a.py(d1, o1)), near(a.px(d2, o2)), near(a.py(d2, o2)), co);
}

void styled(PictureBox& pb, DrawStyle s, int x1, int y1, int x2, int y2, int co) {
  // Always restores Solid, not whatever style the box had before.
  pb.drawStyle = s;
  Dline0(pb, x1, y1, x2, y2, co);
  pb.drawStyle = DrawStyle::Solid;
}

double sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// One leaf of a door with its swing (a, b: the reverse and side digits).
void doorLeaf(PictureBox& pb, const Axis& ax, double len, int a, int b, double z, int co1) {
  // s puts the leaf on the positive or the negative side of the axis. a = 1 places the leaf near
  // the element's far end (d1 = len - 2z); otherwise it sits near the start (d1 = 2z). d2 is one
  // unit further inward.
  const double s = b != 0 ? 1 : -1;
  double d1, d2, beta;
  if (a == 1) {
    d1 = len - 2 * z;
    d2 = d1 - 1;
    beta = Pi / 2;
  } else {
    d1 = 2 * z;
    d2 = d1 + 1;
    beta = 0;
  }
  // For a of 0 or 1, beta is 0 or π/2 without the side flag, and 3π/2 or π with it.
  if (b != 0) beta += a != 0 ? Pi / 2 : 3 * Pi / 2;
  // The leaf is two parallel strokes one unit apart, running from offset s·z out to s·(len - 2z).
  lineP(pb, ax, d1, s * (len - 2 * z), d1, s * z, co1);
  lineP(pb, ax, d2, s * (len - 2 * z), d2, s * z, co1);
  const double cx = ax.px(d2, s * z), cy = ax.py(d2, s * z);
  const double tx = ax.px(d2, s * (len - 2 * z)), ty = ax.py(d2, s * (len - 2 * z));
  // The radius equals the leaf's length, len - 3z; for example, len = 60 and z = 5 give 45.
  const double r = std::sqrt((tx - cx) * (tx - cx) + (ty - cy) * (ty - cy));
  // atan(uy / sqrt(1 - uy²)) is the element's angle from the x axis, taken as asin(uy). The
  // 1.00001 keeps the root above zero for vertical elements.
  double start = std::atan(ax.uy / std::sqrt(1.00001 - ax.uy * ax.uy)) + beta;
  double end;
  // Both branches put end a quarter turn after start, within 0 to 2π. A start of -0.5 becomes
  // 5.783, with an end of 1.071.
  if (start < 0) {
    start += 2 * Pi;
    end = start - 3 * Pi / 2;
    if (end < 0) end += 2 * Pi;
  } else {
    end = start + Pi / 2;
    if (end > 2 * Pi) end -= 2 * Pi;
  }
  Dcir1(pb, near(cx), near(cy), r, start, end, co1);
}

}  // namespace

void Dline0(PictureBox& pb, int x1, int y1, int x2, int y2, int co) { pb.line(x1, y1, x2, y2, paletteColor(co)); }
void Dline2(PictureBox& pb, int x1, int y1, int x2, int y2, int co) { styled(pb, DrawStyle::Dot, x1, y1, x2, y2, co); }
void Dline3(PictureBox& pb, int x1, int y1, int x2, int y2, int co) {
  styled(pb, DrawStyle::DashDot, x1, y1, x2, y2, co);
}
void Dline4(PictureBox& pb, int x1, int y1, int x2, int y2, int co) {
  styled(pb, DrawStyle::DashDotDot, x1, y1, x2, y2, co);
}
void DlineB(PictureBox& pb, int x1, int y1, int x2, int y2, int co) { pb.box(x1, y1, x2, y2, paletteColor(co), false); }
void DlineBF(PictureBox& pb, int x1, int y1, int x2, int y2, int co) { pb.box(x1, y1, x2, y2, paletteColor(co), true); }
void DlineS(PictureBox& pb, int x2, int y2, int co) { pb.lineTo(x2, y2, paletteColor(co)); }
void Dcir0(PictureBox& pb, int cx, int cy, double r, int co) { pb.circle(cx, cy, r, paletteColor(co)); }
void Dcir1(PictureBox& pb, int cx, int cy, double r, double start, double end, int co) {
  pb.circle(cx, cy, r, paletteColor(co), true, start, end);
}
void Dcir2(PictureBox& pb, int cx, int cy, double r, double start, double end, double aspect, int co) {
  pb.circle(cx, cy, r, paletteColor(co), true, start, end, aspect);
}

void Hei01(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1) {
  // An axis-aligned wall is a box grown by z on every side. A sloped wall is a closed outline at
  // offsets ±z, traced with DlineS from the current point that Dline0 leaves.
  if (X1 == X2 || Y1 == Y2) {
    DlineB(pb, near(X1 - z), near(Y1 - z), near(X2 + z), near(Y2 + z), co1);
    return;
  }
  const Axis a(X1, Y1, X2, Y2);
  const double l = a.len;
  lineP(pb, a, 0, -z, l, -z, co1);
  DlineS(pb, near(a.px(l, z)), near(a.py(l, z)), co1);
  DlineS(pb, near(a.px(0, z)), near(a.py(0, z)), co1);
  DlineS(pb, near(a.px(0, -z)), near(a.py(0, -z)), co1);
}

void Hei02(PictureBox& pb, double X1, double Y1, double X2, double Y2, int na, int, double z, int co1) {
  const Axis a(X1, Y1, X2, Y2);
  if (a.empty()) return;
  // A code without a panel count draws two panels.
  int n = OpeningCode{na}.sashPanels();
  if (n == 0) n = 2;
  if (X1 != X2 && Y1 != Y2) {
    lineP(pb, a, z, 0, a.len - z, 0, co1);
    // n - 1 cross ticks, each 16 units long, divide the glass line. Length 100 with two panels
    // gives one tick at 50.
    for (int i = 1; i <= n - 1; ++i) lineP(pb, a, i * a.len / n, -8, i * a.len / n, 8, co1);
    return;
  }
  // sgn points the z shortening inward whichever way the element runs. The zero sign of the
  // unchanging coordinate leaves that coordinate alone.
  const double dx = sgn(X2 - X1) * z, dy = sgn(Y2 - Y1) * z;
  Dline0(pb, near(X1 + dx), near(Y1 + dy), near(X2 - dx), near(Y2 - dy), co1);
}

void Hei03(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1, int co2) {
  // A zero second point gives no direction, so the column is a filled square of side 2z in co2.
  if (X2 == 0 && Y2 == 0) {
    DlineBF(pb, near(X1 - z), near(Y1 - z), near(X1 + z), near(Y1 + z), co2);
    return;
  }
  // X2 and Y2 are read in thousandths. For u = 1 and v = 0, the corners k1 to k4 are (X1 - z, Y1 +
  // z), (X1 - z, Y1 - z), (X1 + z, Y1 - z) and (X1 + z, Y1 + z).
  const double u = X2 / 1000, v = Y2 / 1000;
  const int k1x = near(X1 - z * (u + v)), k1y = near(Y1 + z * (u - v));
  const int k2x = near(X1 + z * (v - u)), k2y = near(Y1 - z * (u + v));
  const int k3x = near(X1 + z * (u + v)), k3y = near(Y1 + z * (v - u));
  const int k4x = near(X1 + z * (u - v)), k4y = near(Y1 + z * (u + v));
  const int k5x = near(X1 + z * (v - u)), k5y = near(Y1 + z * (u + v));
  Dline0(pb, k1x, k1y, k2x, k2y, co2);
  Dline0(pb, k4x, k4y, k3x, k3y, co2);
  // DlineS draws from the end of the previous Dline0, here k3, so this stroke is the k3-k1
  // diagonal in co1. The order of the calls decides these strokes.
  DlineS(pb, k1x, k1y, co1);
  Dline0(pb, k1x, k1y, k4x, k4y, co2);
  DlineS(pb, k5x, k5y, co1);
  Dline0(pb, k2x, k2y, k3x, k3y, co2);
}

void Hei04(PictureBox& pb, double X1, double Y1, double X2, double Y2, int na, double z, int co1, int co2) {
  Axis ax(X1, Y1, X2, Y2);
  if (ax.empty()) return;
  // The opening itself is a dotted line in co2, and the leaves and swings are drawn on top in co1.
  Dline2(pb, near(X1), near(Y1), near(X2), near(Y2), co2);
  const OpeningCode code{na};
  const int a = code.hinge(), b = code.doorSide();
  // A hinge code above 1 is a double door with one leaf on each half. The second leaf is mirrored
  // with the reverse flag and anchored at the midpoint; the axis keeps its direction and only its
  // origin moves.
  if (a > 1) {
    const double half = ax.len / 2;
    doorLeaf(pb, ax, half, 0, b, z, co1);
    ax.x1 = (X1 + X2) / 2;
    ax.y1 = (Y1 + Y2) / 2;
    doorLeaf(pb, ax, half, 1, b, z, co1);
  } else {
    doorLeaf(pb, ax, ax.len, a, b, z, co1);
  }
}

void Hei05(PictureBox& pb, double X1, double Y1, double X2, double Y2, int na, double z, int co1) {
  const Axis a(X1, Y1, X2, Y2);
  if (a.empty()) return;
  const double l = a.len;
  const OpeningCode code{na};
  // f decides which side of the axis each track lies on.
  const double f = code.doorSide() != 0 ? 1 : -1;
  double d1, d2;
  // Hinge 1 swaps the halves the two panels occupy. Example: l = 100 and z = 5 give h = 45. With
  // hinge 1, the three-line panel runs from 45 to 90 and the single line from 5 to 50; otherwise
  // the two are exchanged.
  if (code.hinge() == 1) {
    d1 = l / 2 - z;
    d2 = z;
  } else {
    d1 = z;
    d2 = l / 2 - z;
  }
  const double h = (l - 2 * z) / 2;
  lineP(pb, a, d1, -f, d1 + h, -f, co1);
  lineP(pb, a, d1, -2 * f, d1 + h, -2 * f, co1);
  lineP(pb, a, d1, -1.5 * f, d1 + h, -1.5 * f, co1);
  lineP(pb, a, d2, 1.2 * f, d2 + h, 1.2 * f, co1);
  // m is the middle of the single-line panel, where a cross tick runs from -10 to +14 across the
  // axis.
  const double m = d2 + (l - 2 * z) / 4;
  lineP(pb, a, m, 1.2 * f - 10, m, 1.2 * f + 14, co1);
}

void Hei06(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1) {
  const Axis a(X1, Y1, X2, Y2);
  if (a.empty()) return;
  lineP(pb, a, z, 0, a.len - z, 0, co1);
}

void Hei07(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1) {
  const Axis a(X1, Y1, X2, Y2);
  if (a.empty()) return;
  Dline4(pb, near(a.px(z, 0)), near(a.py(z, 0)), near(a.px(a.len - z, 0)), near(a.py(a.len - z, 0)), co1);
}

void Hei08(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1) {
  const Axis a(X1, Y1, X2, Y2);
  if (a.empty()) return;
  const double l = a.len;
  // Two dotted lines at ±z, each shortened by z at both ends.
  Dline2(pb, near(a.px(z, -z)), near(a.py(z, -z)), near(a.px(l - z, -z)), near(a.py(l - z, -z)), co1);
  Dline2(pb, near(a.px(z, z)), near(a.py(z, z)), near(a.px(l - z, z)), near(a.py(l - z, z)), co1);
}

void Hei09(PictureBox& pb, double X1, double Y1, double z, int co) {
  // A filled bar 2 units wide and 2z tall; Hei10 draws the same bar lying across.
  DlineBF(pb, near(X1 - 1), near(Y1 - z), near(X1 + 1), near(Y1 + z), co);
}

void Hei10(PictureBox& pb, double X1, double Y1, double z, int co) {
  DlineBF(pb, near(X1 - z), near(Y1 - 1), near(X1 + z), near(Y1 + 1), co);
}

void Hei11(PictureBox& pb, double X1, double Y1, double X2, double Y2, int na, int, int co2, int co1) {
  const Axis a(X1, Y1, X2, Y2);
  if (a.empty()) return;
  Dline2(pb, near(X1), near(Y1), near(X2), near(Y2), co2);
  const double l = a.len;
  const OpeningCode code{na};
  const double f = code.doorSide() != 0 ? 1 : -1;
  // The fold is a peak that rises to (l/4 + 1.5)·f at a quarter of l - 3 and comes back down.
  // Example: l = 43 with hinge not 1 runs from (1.5, 1.5f) to (11.5, 12.25f) to (21.5, 1.5f).
  const double d1 = code.hinge() == 1 ? l / 2 - 1.5 : 1.5;
  lineP(pb, a, d1, 1.5 * f, d1 + (l - 3) / 4, (l / 4 + 1.5) * f, co1);
  lineP(pb, a, d1 + (l - 3) / 4, (l / 4 + 1.5) * f, d1 + (l - 3) / 2, 1.5 * f, co1);
}

namespace {
// Half sizes in canvas units of sizes in mm; a module of 0 has no size.
bool halfSizes(int na, int z45, int mj, double& a, double& b) {
  // When this check fails, a and b stay unset, so every caller returns at once.
  if (mj <= 0) return false;
  a = halfCanvasOfMm(na, mj);
  b = halfCanvasOfMm(z45, mj);
  return true;
}
}  // namespace

void Hei12(PictureBox& pb, double X1, double Y1, int na, int z45, int mj, int co) {
  double a, b;
  if (!halfSizes(na, z45, mj, a, b)) return;
  // Two flanges, 2a wide and 0.1·b deep, at the top and bottom, joined by a web 0.2·a wide.
  DlineBF(pb, near(X1 - a), near(Y1 - b), near(X1 + a), near(Y1 - b + 0.1 * b), co);
  DlineBF(pb, near(X1 - a), near(Y1 + b), near(X1 + a), near(Y1 + b - 0.1 * b), co);
  DlineBF(pb, near(X1 - 0.1 * a), near(Y1 - b), near(X1 + 0.1 * a), near(Y1 + b), co);
}

void Hei13(PictureBox& pb, double X1, double Y1, int na, int z45, int mj, int co) {
  double a, b;
  if (!halfSizes(na, z45, mj, a, b)) return;
  // The same H shape turned: flanges at the left and right, with the web across.
  DlineBF(pb, near(X1 - a), near(Y1 - b), near(X1 - a + 0.1 * a), near(Y1 + b), co);
  DlineBF(pb, near(X1 + a), near(Y1 - b), near(X1 + a - 0.1 * a), near(Y1 + b), co);
  DlineBF(pb, near(X1 - a), near(Y1 - 0.1 * b), near(X1 + a), near(Y1 + 0.1 * b), co);
}

void Hei14(PictureBox& pb, double X1, double Y1, int na, int z45, int mj, int co) {
  double a, b;
  if (!halfSizes(na, z45, mj, a, b)) return;
  DlineB(pb, near(X1 - a), near(Y1 - b), near(X1 + a), near(Y1 + b), co);
  // The inner outline is inset by a tenth of each half size.
  DlineB(pb, near(X1 - a + 0.1 * a), near(Y1 - b + 0.1 * b), near(X1 + a - 0.1 * a), near(Y1 + b - 0.1 * b), co);
}

void Hei15(PictureBox& pb, double X1, double Y1, int na, int mj, int co) {
  double a, b;
  if (!halfSizes(na, 0, mj, a, b)) return;
  Dcir0(pb, near(X1), near(Y1), a, co);
  Dcir0(pb, near(X1), near(Y1), 0.9 * a, co);
}

void Hei16(PictureBox& pb, double X1, double Y1, int na, int z45, int mj, int co) {
  double a, b;
  if (!halfSizes(na, z45, mj, a, b)) return;
  DlineBF(pb, near(X1 - a), near(Y1 - b), near(X1 + a), near(Y1 + b), co);
  const int left = near(X1 - a), top = near(Y1 - b), right = near(X1 + a), bottom = near(Y1 + b);
  // c is the box height, so each hatch line drops c while moving c to the left, which gives a 45°
  // slope.
  const int c = near(std::abs(top - bottom));
  for (int g = 0;; ++g) {
    int xb = 0;
    for (int i = 1; i <= 3; ++i) {
      int xt = near(left + 4 + 12 * g + 3 * i), yt = top;
      xb = xt - c;
      int yb = bottom;
      // A line running past the left edge is cut there, which moves its bottom end up. Left 0, top
      // 0 and xt 7 give a bottom end of (0, 7).
      if (xb < left) {
        xb = left;
        yb = near(top + (xt - left));
      }
      if (xt > right) {
        xt = right;
        yt = near(yb - (right - xb));
      }
      // The hatching is drawn in palette colour 7, whatever co is.
      if (xb < right) Dline0(pb, xt, yt, xb, yb, 7);
    }
    // Stops after the first group whose last line starts at or past the right edge; a box of width
    // 0 ends after one group.
    if (!(xb < right)) break;
  }
}

void Hei17(PictureBox& pb, double X1, double Y1, int na, int mj, int co) {
  double a, b;
  if (!halfSizes(na, 0, mj, a, b)) return;
  // fillSolid is left true if Dcir0 fails; drawMuhRows in the preview resets it.
  pb.fillSolid = true;
  pb.fillColor = paletteColor(co);
  Dcir0(pb, near(X1), near(Y1), a, co);
  pb.fillSolid = false;
}

}  // namespace hx::paint
