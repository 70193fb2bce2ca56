/*
 * Draws the plan symbol of one plan element (walls, columns, sliding sashes, doors, fixed windows,
 * shutters and similar) on a PictureBox, from end points in canvas units. Slanted elements are
 * laid out in a Frame: a distance along the element plus an offset across it, rounded half to
 * even. Each point is multiplied by 10 just before the canvas primitive call. ElemGlyph is the
 * entry point: it looks up the element's inks by kind and hands every argument to a CanvasGlyphs
 * visitor, whose member for that kind calls one drawer. DoorDsp is the one drawer that writes back
 * through x1 and y1.
 */
#include "canvas/glyphs.h"

#include <cmath>

#include "base/vb.h"
#include "canvas/primitives.h"
#include "plan/units.h"

namespace hx {


namespace {

constexpr double Pi = 3.14159;  // the value the swing arcs are measured with

// Every rounded coordinate in this file goes through here, so all glyphs round the same way.
double rnd(double v) { return roundEven(v); }

// A point in canvas units, kept as double until it is scaled for a primitive.
struct P {
  double x, y;
};

// Frame of a line element: unit direction u and right-hand normal r. An
// element whose ends fall on one canvas point has none (`ok` false): its
// glyph draws nothing that needs a direction.
struct Frame {
  double x1, y1, L, ux, uy, rx, ry;
  bool ok() const { return L > 0; }
  // For (0, 0) to (3, 4): L = 5, u = (0.6, 0.8), r = (-0.8, 0.6). With equal ends L is 0 and the
  // divisions give non-finite values, so callers test ok() before using u or r.
  Frame(int ax1, int ay1, int ax2, int ay2) : x1(ax1), y1(ay1) {
    const double dx = ax2 - ax1, dy = ay2 - ay1;
    L = std::sqrt(dx * dx + dy * dy);
    ux = dx / L, uy = dy / L;
    rx = (ay1 - ay2) / L, ry = dx / L;
  }
  // t runs along the element from (x1, y1) and s runs across it along r; atR rounds both
  // coordinates of the result.
  P at(double t, double s) const { return {x1 + t * ux + s * rx, y1 + t * uy + s * ry}; }
  P atR(double t, double s) const {
    const P p = at(t, s);
    return {rnd(p.x), rnd(p.y)};
  }
};

// These four helpers multiply by 10 so the primitives get stored units; the two box helpers also
// round each corner first.
void line(PictureBox& pb, P a, P b, int c) { PLine(pb, a.x * 10, a.y * 10, b.x * 10, b.y * 10, c); }
void lineTo(PictureBox& pb, P a, int c) { PLineTo(pb, a.x * 10, a.y * 10, c); }
void dot(PictureBox& pb, P a, P b, int c) { PLineDot(pb, a.x * 10, a.y * 10, b.x * 10, b.y * 10, c); }
void boxF(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  PBoxF(pb, rnd(x1) * 10, rnd(y1) * 10, rnd(x2) * 10, rnd(y2) * 10, c);
}
void boxO(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  PBox(pb, rnd(x1) * 10, rnd(y1) * 10, rnd(x2) * 10, rnd(y2) * 10, c);
}

// Half the size in canvas units of a size in mm.
double half(int mm, int M) { return halfCanvasOfMm(mm, M); }

}  // namespace

// A slanted wall is a closed outline 2w wide. Each lineTo continues from the previous end point,
// so the order of the four strokes matters. An axis-aligned wall, or one whose ends coincide, is a
// box grown by w on every side instead.
void KabeDsp(PictureBox& pb, int curStage, int x1, int y1, int x2, int y2, double w, int c) {
  if (x1 != x2 && y1 != y2) {
    const Frame f(x1, y1, x2, y2);
    line(pb, f.at(0, -w), f.at(f.L, -w), c);
    lineTo(pb, f.at(f.L, w), c);
    lineTo(pb, f.at(0, w), c);
    lineTo(pb, f.at(0, -w), c);
    return;
  }
  if (curStage == 3)
    boxF(pb, x1 - w, y1 - w, x2 + w, y2 + w, c);
  else
    boxO(pb, x1 - w, y1 - w, x2 + w, y2 + w, c);
}

// x2 = y2 = 0 gives a plain filled square in ink e. Otherwise x2 and y2 are divided by 1000 and
// set the corner directions. With x2 = 1000 and y2 = 0 the corners are a = (x1-w, y1+w), b =
// (x1-w, y1-w), cc = (x1+w, y1+w) and d = (x1+w, y1-w). The four sides are drawn in e, and the two
// lineTo strokes (d to a, cc to b) cross the square in c.
void HasiraDsp(PictureBox& pb, int x1, int y1, int x2, int y2, double w, int c, int e) {
  if (x2 == 0 && y2 == 0) {
    boxF(pb, x1 - w, y1 - w, x1 + w, y1 + w, e);
    return;
  }
  const double k = x2 / 1000.0, s = y2 / 1000.0;
  const P a{rnd(x1 - w * (k + s)), rnd(y1 + w * (k - s))};
  const P b{rnd(x1 + w * (s - k)), rnd(y1 - w * (k + s))};
  const P cc{rnd(x1 + w * (k - s)), rnd(y1 + w * (k + s))};
  const P d{rnd(x1 + w * (k + s)), rnd(y1 + w * (s - k))};
  line(pb, a, b, e);
  line(pb, cc, d, e);
  lineTo(pb, a, c);
  line(pb, a, cc, e);
  lineTo(pb, b, c);
  line(pb, b, d, e);
}

// Two dotted lines at offsets -w and +w, each inset by w from both ends; coincident ends draw
// nothing.
void TareKabeDsp(PictureBox& pb, int x1, int y1, int x2, int y2, double w, int c) {
  const Frame f(x1, y1, x2, y2);
  if (!f.ok()) return;
  dot(pb, f.atR(w, -w), f.atR(f.L - w, -w), c);
  dot(pb, f.atR(w, w), f.atR(f.L - w, w), c);
}

// A filled bar 2 units thick and 2w long, centred on (x1, y1); the next function is the same bar
// turned horizontal.
void HanHasiraTDsp(PictureBox& pb, int x1, int y1, double w, int c) { boxF(pb, x1 - 1, y1 - w, x1 + 1, y1 + w, c); }

void HanHasiraYDsp(PictureBox& pb, int x1, int y1, double w, int c) { boxF(pb, x1 - w, y1 - 1, x1 + w, y1 + 1, c); }

// a and b are half the width and depth. Two flanges, each a tenth of b deep, run along the top and
// bottom edges, joined by a vertical web 0.2a wide; HHasiraYDsp turns this a quarter turn.
void HHasiraTDsp(PictureBox& pb, int x1, int y1, int width, int depth, int M, int c) {
  const double a = half(width, M), b = half(depth, M);
  boxF(pb, x1 - a, y1 - b, x1 + a, y1 - b + 0.1 * b, c);
  boxF(pb, x1 - a, y1 + b, x1 + a, y1 + b - 0.1 * b, c);
  boxF(pb, x1 - 0.1 * a, y1 - b, x1 + 0.1 * a, y1 + b, c);
}

void HHasiraYDsp(PictureBox& pb, int x1, int y1, int width, int depth, int M, int c) {
  const double a = half(width, M), b = half(depth, M);
  boxF(pb, x1 - a, y1 - b, x1 - a + 0.1 * a, y1 + b, c);
  boxF(pb, x1 + a, y1 - b, x1 + a - 0.1 * a, y1 + b, c);
  boxF(pb, x1 - a, y1 - 0.1 * b, x1 + a, y1 + 0.1 * b, c);
}

// Two outlines, the inner one inset by a tenth of each half size.
void KakuHasiraDsp(PictureBox& pb, int x1, int y1, int width, int depth, int M, int c) {
  const double a = half(width, M), b = half(depth, M);
  boxO(pb, x1 - a, y1 - b, x1 + a, y1 + b, c);
  boxO(pb, x1 - a + 0.1 * a, y1 - b + 0.1 * b, x1 + a - 0.1 * a, y1 + b - 0.1 * b, c);
}

void MaruHasiraDsp(PictureBox& pb, int x1, int y1, int diameter, int M, int c) {
  const double R = half(diameter, M);
  PCircle(pb, x1 * 10.0, y1 * 10.0, R * 10, c);
  PCircle(pb, x1 * 10.0, y1 * 10.0, 0.9 * R * 10, c);
}

// The fill state is set only for this circle and reset afterwards, so later shapes on the same box
// are not filled.
void RcMaruHasiraDsp(PictureBox& pb, int x1, int y1, int diameter, int M, int c) {
  const double R = half(diameter, M);
  pb.fillSolid = true;
  pb.fillColor = paletteColor(c);
  PCircle(pb, x1 * 10.0, y1 * 10.0, R * 10, c);
  pb.fillSolid = false;
}

// A filled box hatched with 45-degree strokes in palette index 7. Group g, stroke i starts at x =
// xL + 4 + 12g + 3i on the top edge and runs down to x = that - h on the bottom. The loop stops
// after a group whose last stroke starts past xR.
void RcHasiraDsp(PictureBox& pb, int x1, int y1, int width, int depth, int M, int c) {
  const double a = half(width, M), b = half(depth, M);
  boxF(pb, x1 - a, y1 - b, x1 + a, y1 + b, c);
  const double xL = x1 - a, xR = x1 + a, yT = y1 - b, yB = y1 + b;
  // A non-finite edge could keep f below xR forever, so the hatch is skipped in that case.
  if (!std::isfinite(xL) || !std::isfinite(xR)) return;
  const double h = rnd(std::fabs(yB - yT));
  // Groups of three 45-degree strokes, each clipped to the box.
  for (int g = 0;; ++g) {
    double f = 0;
    for (int i = 1; i <= 3; ++i) {
      double o = rnd(xL + 4 + 12.0 * g + 3.0 * i);
      double top = rnd(yT), bottom = rnd(yB);
      f = o - h;
      // Clipped at the left edge: with xL = 0, yT = 0 and o = 7, f becomes 0 and bottom becomes 7,
      // keeping the 45-degree slope.
      if (f < xL) {
        f = rnd(xL);
        bottom = rnd(yT + (o - xL));
      }
      // Clipped at the right edge in the same way: top is raised so the stroke stays at 45
      // degrees.
      if (o > xR) {
        o = rnd(xR);
        top = rnd(bottom - (xR - f));
      }
      if (f < xR) line(pb, {o, top}, {f, bottom}, 7);
    }
    if (!(f < xR)) break;
  }
}

// A single centre line inset by w at each end; ShutterDsp draws the same line dash-dot-dot.
void FixDsp(PictureBox& pb, int x1, int y1, int x2, int y2, double w, int c) {
  const Frame f(x1, y1, x2, y2);
  if (!f.ok()) return;
  line(pb, f.atR(w, 0), f.atR(f.L - w, 0), c);
}

void ShutterDsp(PictureBox& pb, int x1, int y1, int x2, int y2, double w, int c) {
  const Frame f(x1, y1, x2, y2);
  if (!f.ok()) return;
  const P a = f.atR(w, 0), b = f.atR(f.L - w, 0);
  PLineDash2(pb, a.x * 10, a.y * 10, b.x * 10, b.y * 10, c);
}

namespace {

// The storm-shutter pocket mark beyond one end of a sliding sash.
void pocket(PictureBox& pb, int x1, int y1, int x2, int y2, int m, int c) {
  // forward means the ends run toward larger x, or toward larger y on a vertical element. Kinds 2
  // and 3 use it, so swapping the ends flips which end and side they pick.
  const bool forward = x1 < x2 || (x1 == x2 && y1 < y2);
  bool atEnd2 = false, right = false;
  switch (m) {
    case 1: atEnd2 = true, right = false; break;
    case 2: atEnd2 = !forward, right = !forward; break;
    case 3: atEnd2 = forward, right = !forward; break;
    default: atEnd2 = false, right = false; break;
  }
  const Frame f(x1, y1, x2, y2);
  if (!f.ok()) return;
  // E is the chosen end, o points outward past that end along the element, and q points to the
  // chosen side.
  const P E = atEnd2 ? P{double(x2), double(y2)} : P{double(x1), double(y1)};
  const P o = atEnd2 ? P{f.ux, f.uy} : P{-f.ux, -f.uy};
  const P q = right ? P{f.rx, f.ry} : P{-f.rx, -f.ry};
  if (x1 == x2 || y1 == y2) {
    auto pt = [&](double sq, double so) { return P{rnd(E.x + sq * q.x + so * o.x), rnd(E.y + sq * q.y + so * o.y)}; };
    line(pb, pt(12, 0), pt(12, 44), c);
    line(pb, pt(12, 44), pt(4, 44), c);
    dot(pb, pt(6, 0), pt(6, 36), c);
    return;
  }
  // Slope p, and k = 1/sqrt(1 + p*p). Example: p = 1 gives k ≈ 0.707, sq = 8 and d = (-8, 8). d is
  // negated when it points away from q's side.
  const double p = static_cast<double>(y2 - y1) / (x2 - x1);
  const double k = 1 / std::sqrt(1 + p * p);
  double sq = rnd(12 * k);
  P d{rnd(-p * sq), sq};
  if (d.x * q.x + d.y * q.y < 0) {
    sq = rnd(-12 * k);
    d = {rnd(-p * sq), sq};
  }
  // Q lies on the element's line, 44k in x beyond E in the outward x direction (31 for p = 1).
  const double qx = rnd(E.x + (o.x > 0 ? 44 : -44) * k);
  const P Q{qx, rnd(E.y + (qx - E.x) * p)};
  line(pb, Q, {Q.x + d.x, Q.y + d.y}, c);
  line(pb, {E.x + d.x, E.y + d.y}, {Q.x + d.x, Q.y + d.y}, c);
  dot(pb, {rnd(E.x + d.x / 2), rnd(E.y + d.y / 2)}, {rnd(Q.x + d.x / 2), rnd(Q.y + d.y / 2)}, c);
}

// Four groups of accessory numbers map to pocket kinds 1 to 4; 0 means no pocket.
int pocketKind(int accessory) {
  switch (accessory) {
    case 5: case 17: case 23: case 29: return 1;
    case 6: case 18: case 24: case 30: return 2;
    case 7: case 19: case 25: case 31: return 3;
    case 8: case 20: case 26: case 32: return 4;
    default: return 0;
  }
}

}  // namespace

// A code with no panel count is drawn as two panels. A circle of 4 canvas units (radius 40 stored)
// marks the side, then n - 1 ticks 16 long divide the line. A pocket mark is added only when
// height is not negative.
void HikiDsp(PictureBox& pb, int x1, int y1, int x2, int y2, int code, int height, double w, int c) {
  int n = OpeningCode{code}.sashPanels();
  if (n == 0) n = 2;
  if (x1 != x2 && y1 != y2) {
    const double mx = rnd(std::min(x1, x2) + std::abs(x2 - x1) / 2.0);
    const double my = std::min(y1, y2) + std::abs(y2 - y1) / 2.0;
    double ox, oy;
    if (x1 < x2 && y1 < y2) ox = -8, oy = 8;
    else if (x1 > x2 && y1 > y2) ox = 8, oy = -8;
    else if (x1 < x2 && y1 > y2) ox = 8, oy = 8;
    else ox = -8, oy = -8;
    PCircle(pb, (mx + ox) * 10, (my + oy) * 10, 40, c);
    const Frame f(x1, y1, x2, y2);
    line(pb, f.atR(w, 0), f.atR(f.L - w, 0), c);
    for (int i = 1; i <= n - 1; ++i) {
      const double t = i * (f.L / n);
      line(pb, f.atR(t, -8), f.atR(t, 8), c);
    }
  } else {
    const bool vertical = x1 == x2;
    if (vertical)
      PCircle(pb, (y1 > y2 ? x1 + 16 : x1 - 16) * 10.0, (y1 + y2) / 2.0 * 10, 40, c);
    else
      PCircle(pb, (x1 + x2) / 2.0 * 10, (x1 > x2 ? y1 - 16 : y1 + 16) * 10.0, 40, c);
    // Positions kept in 32 bits: a far end no longer overflows.
    const int32_t v = vertical ? y2 - y1 : x2 - x1;
    // The step is rounded once and then multiplied, so ticks are evenly spaced: v = 100 and n = 3
    // give step 33 and ticks at start + 33 and start + 66.
    const int32_t step = static_cast<int32_t>(rnd(static_cast<double>(v) / n));
    const int32_t start = vertical ? y1 : x1;
    for (int i = 1; i <= n - 1; ++i) {
      const int32_t p = start + i * step;
      if (vertical)
        line(pb, {double(x1 - 8), double(p)}, {double(x1 + 8), double(p)}, c);
      else
        line(pb, {double(p), double(y1 - 8)}, {double(p), double(y1 + 8)}, c);
    }
    // s is -1 when the ends run toward smaller coordinates, so the w inset still goes inward from
    // both ends.
    const double s = (x1 > x2 || y1 > y2) ? -1 : 1;
    if (vertical)
      line(pb, {double(x1), rnd(y1 + s * w)}, {double(x2), rnd(y2 - s * w)}, c);
    else
      line(pb, {rnd(x1 + s * w), double(y1)}, {rnd(x2 - s * w), double(y2)}, c);
  }
  if (height >= 0) {
    const int m = pocketKind(OpeningCode{code}.number());
    if (m != 0) pocket(pb, x1, y1, x2, y2, m, c);
  }
}

namespace {

// One door leaf with its swing arc, from (x1, y1) over the length L.
void leaf(PictureBox& pb, double x1, double y1, double L, double cx, double cy, int A, int B, double w, int c) {
  // u = (cx, -cy) runs along the element and r = (cy, cx) matches the normal Frame builds, because
  // DoorDsp passes cy as (y1 - y2) / L.
  const double ux = cx, uy = -cy, rx = cy, ry = cx;
  auto at = [&](double t, double s) { return P{x1 + t * ux + s * rx, y1 + t * uy + s * ry}; };
  auto atR = [&](double t, double s) {
    const P p = at(t, s);
    return P{rnd(p.x), rnd(p.y)};
  };
  // The leaf stands at 2w from the start, or at L - 2w for hinge 1. b is one unit inward, so the
  // leaf is drawn as two adjacent strokes.
  const double a = A == 1 ? L - 2 * w : 2 * w;
  const double b = A == 1 ? a - 1 : a + 1;
  // B picks the side of the opening the leaf swings to. The leaf runs across from G = w to F = L -
  // 2w on that side, so the arc radius |F - G| is L - 3w.
  const double sg = B != 0 ? 1 : -1;
  const double F = sg * (L - 2 * w), G = sg * w;
  line(pb, atR(a, F), atR(a, G), c);
  line(pb, at(b, F), at(b, G), c);
  const P centre = atR(b, G);
  double base;
  if (A == 1)
    base = B == 0 ? Pi / 2 : Pi;
  else
    base = B == 0 ? 0 : 3 * Pi / 2;
  // The 1.00001 keeps the root above zero when cy is ±1. The arc always spans a quarter turn: a
  // negative start is moved into range, and start - 3Pi/2 is then the same angle as start + Pi/2.
  double start = base + std::atan(cy / std::sqrt(1.00001 - cy * cy));
  double end;
  if (start < 0) {
    start += 2 * Pi;
    end = start - 3 * Pi / 2;
    if (end < 0) end += 2 * Pi;
  } else {
    end = start + Pi / 2;
    if (end > 2 * Pi) end -= 2 * Pi;
  }
  PArc(pb, centre.x * 10, centre.y * 10, std::fabs(F - G) * 10, start, end, c);
}

}  // namespace

// The dotted opening line is drawn even when the ends coincide and nothing else is.
void DoorDsp(PictureBox& pb, int16_t& x1, int16_t& y1, int x2, int y2, int code, double w, int c, int e) {
  PLineDot(pb, x1 * 10.0, y1 * 10.0, x2 * 10.0, y2 * 10.0, e);
  const double dx = x2 - x1, dy = y2 - y1;
  double L = std::sqrt(dx * dx + dy * dy);
  if (!(L > 0)) return;
  const double cx = dx / L, cy = (y1 - y2) / L;
  const OpeningCode oc{code};
  const int A = oc.hinge(), B = oc.doorSide();
  // A double door draws two half-length leaves, the second hinged at the rounded midpoint, which
  // is written back into x1 and y1 before that leaf is drawn.
  if (A > 1) {
    L /= 2;
    leaf(pb, x1, y1, L, cx, cy, 0, B, w, c);
    x1 = static_cast<int16_t>(rnd((x1 + x2) / 2.0));
    y1 = static_cast<int16_t>(rnd((y1 + y2) / 2.0));
    leaf(pb, x1, y1, L, cx, cy, 1, B, w, c);
  } else {
    leaf(pb, x1, y1, L, cx, cy, A, B, w, c);
  }
}

// h is half the clear length L - 2w. Three lines across the offsets -d to -2d cover one half, and
// one line at 1.2d with a cross tick at its middle covers the other. Example: L = 100, w = 5,
// hinge 1 gives the first set over 45 to 90 and the second over 5 to 50.
void KatabikiDsp(PictureBox& pb, int x1, int y1, int x2, int y2, int code, double w, int c) {
  const Frame f(x1, y1, x2, y2);
  if (!f.ok()) return;
  const OpeningCode oc{code};
  const int A = oc.hinge(), B = oc.doorSide();
  const double d = B != 0 ? 1 : -1;
  const double h = (f.L - 2 * w) / 2;
  const double s0 = A == 1 ? f.L / 2 - w : w;
  const double s1 = A == 1 ? w : f.L / 2 - w;
  for (double j : {-d, -2 * d, -1.5 * d}) line(pb, f.atR(s0, j), f.atR(s0 + h, j), c);
  line(pb, f.atR(s1, 1.2 * d), f.atR(s1 + h, 1.2 * d), c);
  const double t = s1 + h / 2;
  line(pb, f.atR(t, 1.2 * d - 10), f.atR(t, 1.2 * d + 14), c);
}

void OriDoDsp(PictureBox& pb, int x1, int y1, int x2, int y2, int code, int M, int e, int c) {
  (void)M;
  PLineDot(pb, x1 * 10.0, y1 * 10.0, x2 * 10.0, y2 * 10.0, e);
  const Frame f(x1, y1, x2, y2);
  if (!f.ok()) return;
  const OpeningCode oc{code};
  const int A = oc.hinge(), B = oc.doorSide();
  const double d = B != 0 ? 1 : -1;
  // The V starts 1.5 in from one end of the chosen half and peaks L/4 along and L/4 across, on the
  // side B picks.
  const double s0 = A == 1 ? f.L / 2 - 1.5 : 1.5;
  line(pb, f.atR(s0, 0), f.atR(s0 + f.L / 4, d * (f.L / 4)), c);
  line(pb, f.atR(s0 + f.L / 4, d * (f.L / 4)), f.atR(s0 + f.L / 2, 0), c);
}

namespace {

// The canvas glyph of each kind, in the ink the view gives the kind.
struct CanvasGlyphs {
  PictureBox& pb;
  int stage;
  // References, so the midpoint DoorDsp writes back reaches ElemGlyph's caller.
  int16_t &x1, &y1;
  int x2, y2, code, height;
  double w;
  int M, c, e;
  void wall() { KabeDsp(pb, stage, x1, y1, x2, y2, w, c); }
  void waistWall() { wall(); }
  void sash() { HikiDsp(pb, x1, y1, x2, y2, code, height, w, c); }
  void column() { HasiraDsp(pb, x1, y1, x2, y2, w, c, e); }
  void door() { DoorDsp(pb, x1, y1, x2, y2, code, w, c, e); }
  void slidingDoor() { KatabikiDsp(pb, x1, y1, x2, y2, code, w, c); }
  void fixedWindow() { FixDsp(pb, x1, y1, x2, y2, w, c); }
  void shutter() { ShutterDsp(pb, x1, y1, x2, y2, w, c); }
  void hangingWall() { TareKabeDsp(pb, x1, y1, x2, y2, w, c); }
  void halfColumnV() { HanHasiraTDsp(pb, x1, y1, w, c); }
  void halfColumnH() { HanHasiraYDsp(pb, x1, y1, w, c); }
  void foldingDoor() { OriDoDsp(pb, x1, y1, x2, y2, code, M, c, e); }
  // Sized columns get code and height as their width and depth in mm.
  void hColumnV() { HHasiraTDsp(pb, x1, y1, code, height, M, c); }
  void hColumnH() { HHasiraYDsp(pb, x1, y1, code, height, M, c); }
  void squareColumn() { KakuHasiraDsp(pb, x1, y1, code, height, M, c); }
  void roundColumn() { MaruHasiraDsp(pb, x1, y1, code, M, c); }
  void rcColumn() { RcHasiraDsp(pb, x1, y1, code, height, M, c); }
  void roundRcColumn() { RcMaruHasiraDsp(pb, x1, y1, code, M, c); }
};

}  // namespace

void ElemGlyph(PictureBox& pb, int curStage, ElemKind kind, int16_t& x1, int16_t& y1, int x2, int y2, int code,
               int height, double w, int M, const GlyphInks& inks) {
  const GlyphInk ink = inks[static_cast<size_t>(kind)];
  if (ink.c1 < 0) return;
  // c1 reaches each drawer as its c and c2 as its e.
  visitElemKind(kind, CanvasGlyphs{pb, curStage, x1, y1, x2, y2, code, height, w, M, ink.c1, ink.c2});
}

}  // namespace hx
