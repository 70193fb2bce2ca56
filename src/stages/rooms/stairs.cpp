/*
 * Computes stair treads in plan units from three picked points. KaidanCorner squares the points
 * into a rectangle. StairStraight cuts a straight flight, or a single landing, into equal treads,
 * and StairWinder fans the turning shapes into triangles and quads about one entrance corner.
 * DansuCheck checks the step-count entry, which is shown through the UI port. treadFits,
 * encodeTread and decodeTread move treads to and from the eight-field record form of the room
 * table.
 */
#include "stages/rooms/stairs.h"

#include <cmath>

#include "base/uiport.h"
#include "base/vb.h"
#include "plan/planviews.h"
#include "plan/units.h"

namespace hx {
namespace {

int nearest(double v) { return static_cast<int>(roundEven(v)); }

// Corners are stored in drawing order 1-2-3-4; each value passes through single(), so the tread
// holds floats.
Tread quad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  Tread t;
  t.x = {single(x1), single(x2), single(x3), single(x4)};
  t.y = {single(y1), single(y2), single(y3), single(y4)};
  return t;
}

struct FPt {
  double x = 0, y = 0;
};

}  // namespace

double StairAngle(double dx, double dy) {
  // Vertical vectors are handled apart because atan would divide by zero: dy > 0 gives pi/2,
  // anything else (dy == 0 included) gives 3 pi/2.
  if (dx == 0) return dy > 0 ? StairPi / 2 : 3 * StairPi / 2;
  double a = std::atan(dy / dx);
  // atan lies in (-pi/2, pi/2); adding pi for dx < 0 and 2 pi in the fourth quadrant maps into [0,
  // 2 pi), e.g. (-1, -1) gives pi/4 + pi.
  if (dx < 0) a += StairPi;
  if (dx > 0 && dy < 0) a += 2 * StairPi;
  return a;
}

double StairInset(int16_t wallMm, int16_t moduleLen) {
  // The result is the margin W that both stair builders keep between the treads and the walls.
  return WallGlyphHalf(wallMm, moduleLen) * 10 + 10;
}

StairCorners KaidanCorner(StairPt p1, StairPt p2, StairPt p3) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double c1 = dy * p1.x - dx * p1.y;
  const double c2 = dx * p3.x + dy * p3.y;
  const double s = dx * dx + dy * dy;
  // f is the foot of the perpendicular from p3 onto line p1-p2. Example: p1 (0,0), p2 (100,0), p3
  // (30,50) give dx 100, dy 0, c1 0, c2 3000, s 10000, so f = (30,0).
  const StairPt f{nearest((c1 * dy + c2 * dx) / s), nearest((c2 * dy - c1 * dx) / s)};
  bool p1Near;
  // A is the entrance end nearer the foot, compared along y when the entrance is vertical; on a
  // tie p2 becomes A.
  if (p1.x == p2.x)
    p1Near = std::abs(p1.y - f.y) < std::abs(p2.y - f.y);
  else
    p1Near = std::abs(p1.x - f.x) < std::abs(p2.x - f.x);
  StairCorners c;
  c.A = p1Near ? p1 : p2;
  c.D = p1Near ? p2 : p1;
  // B and C are A and D shifted by the foot-to-p3 offset; in the example A (0,0), D (100,0),
  // offset (0,50) give B (0,50), C (100,50).
  const int ddx = p3.x - f.x, ddy = p3.y - f.y;
  c.B = {c.A.x + ddx, c.A.y + ddy};
  c.C = {c.D.x + ddx, c.D.y + ddy};
  return c;
}

std::vector<Tread> StairStraight(const StairCorners& c, double inset, int16_t shape, const DansuAsk& ask) {
  const double th = StairAngle(c.D.x - c.A.x, c.D.y - c.A.y);
  // (wx, wy) is the inset along the entrance direction, pulling both tread ends in from the side
  // walls.
  const double wx = std::cos(th) * inset, wy = std::sin(th) * inset;
  const double bx = c.B.x - c.A.x, by = c.B.y - c.A.y;
  const int len = nearest(std::sqrt(bx * bx + by * by));
  // The proposal is the depth over the standard 120, floored: a depth of 500 proposes 4.
  int n = static_cast<int>(std::floor(static_cast<double>(len) / TreadDepthStd));
  int going = TreadDepthStd;
  // Only the straight flight asks. A different answer becomes the count, and the going becomes the
  // depth over it, floored. An answer of 0 leaves the going at 120.
  if (shape == 0 && ask) {
    const double answer = val(ask(str(n)));
    if (answer != n) {
      n = nearest(answer);
      if (n != 0) going = static_cast<int>(std::floor(static_cast<double>(len) / n));
    }
  }
  const int rest = len - n * going;
  // One more tread is added when the leftover exceeds a going: an answer of 0 with depth 500
  // leaves 500 > 120, so n becomes 1.
  if (going < rest) ++n;
  if (shape == 5) n = 1;
  // Counts outside 1-25 give no treads at all.
  if (n <= 0 || n > 25) return {};
  // (ex, ey) is one tread's share of the depth vector; tread i runs from step i-1 to step i
  // between the inset entrance ends a and d.
  const int ex = nearest(bx / n), ey = nearest(by / n);
  const StairPt a{nearest(c.A.x + wx), nearest(c.A.y + wy)};
  const StairPt d{nearest(c.D.x - wx), nearest(c.D.y - wy)};
  std::vector<Tread> out;
  for (int i = 1; i <= n; ++i) {
    out.push_back(quad(a.x + (i - 1) * ex, a.y + (i - 1) * ey, d.x + (i - 1) * ex, d.y + (i - 1) * ey,
                       d.x + i * ex, d.y + i * ey, a.x + i * ex, a.y + i * ey));
  }
  return out;
}

std::vector<Tread> StairWinder(const StairCorners& c, double inset, int16_t shape) {
  // Shapes 1-2 turn in three treads, 3-4 in two; shapes 1 and 3 turn with sigma 1, the others with
  // -1, each tread taking a quarter turn over m (pi/6 for m 3).
  const int m = (shape == 1 || shape == 2) ? 3 : 2;
  const int sigma = (shape == 1 || shape == 3) ? 1 : -1;
  const double delta = (StairPi / 2) / m * sigma;
  const StairPt& A = c.A;
  const StairPt& B = c.B;
  const StairPt& D = c.D;
  // t picks the pivot entrance corner from the direction A to B and where D lies; the opposite
  // turn flips it.
  int t;
  if (A.y == B.y && A.x < B.x)
    t = D.y < A.y ? 1 : 2;
  else if (A.y == B.y)
    t = A.y < D.y ? 1 : 2;
  else if (A.y < B.y)
    t = A.x < D.x ? 1 : 2;
  else
    t = D.x < A.x ? 1 : 2;
  if (sigma < 0) t = 3 - t;
  // Q is the pivot, P the other entrance end, R the back corner behind Q and K the one behind P.
  const StairPt Q = t == 2 ? c.D : c.A;
  const StairPt P = t == 2 ? c.A : c.D;
  const StairPt R = t == 2 ? c.C : c.B;
  const StairPt K = t == 2 ? c.B : c.C;
  const double W = inset;
  // a and b are the entrance side and the pivot's side wall, each shortened by the inset W.
  const double a = std::hypot(P.x - Q.x, P.y - Q.y) - W;
  const double b = std::hypot(R.x - Q.x, R.y - Q.y) - W;
  const double fu = StairAngle(P.x - Q.x, P.y - Q.y), fv = StairAngle(R.x - Q.x, R.y - Q.y);
  // u and v point back toward Q; Pp and Rp are P and R pulled in by W, and Kp is K pulled in along
  // both.
  const double ux = -std::cos(fu), uy = -std::sin(fu);
  const double vx = -std::cos(fv), vy = -std::sin(fv);
  const FPt Pp{static_cast<double>(nearest(P.x + W * ux)), static_cast<double>(nearest(P.y + W * uy))};
  const FPt Rp{static_cast<double>(nearest(R.x + W * vx)), single(R.y + W * vy)};
  const FPt Kp{single(K.x + W * ux + W * vx), static_cast<double>(nearest(K.y + W * uy + W * vy))};
  const double kxr = nearest(Kp.x);

  struct Box {
    double x1, x2, y1, y2;
    bool has(const FPt& p) const {
      return p.x >= std::min(x1, x2) && p.x <= std::max(x1, x2) && p.y >= std::min(y1, y2) && p.y <= std::max(y1, y2);
    }
  };
  // outer spans the far side wall from Pp to Kp, and back spans the back wall from Rp to Kp; a ray
  // end counts only inside one of them.
  const Box outer{kxr, Pp.x, Pp.y, Kp.y};
  const Box back{Rp.x, kxr, static_cast<double>(nearest(Rp.y)), Kp.y};

  // The end of the ray at beta measured from the wall through g: the first
  // candidate inside the box.
  auto rayEnd = [&](FPt g, double reach, double beta, const Box& box, FPt& hit) {
    // d is how far along the wall the ray at angle beta lands after crossing reach: reach times
    // tan beta.
    const double d = std::abs(reach * std::tan(beta));
    const double qx = Q.x - g.x, qy = Q.y - g.y;
    FPt cand[2];
    // Candidates lie on the line through g perpendicular to the direction to Q; when g and Q
    // nearly share x (within 20) that line is horizontal, so the candidates are g.x plus or minus
    // d.
    if (std::abs(qx) <= 20) {
      cand[0] = {g.x - d, g.y};
      cand[1] = {g.x + d, g.y};
    } else if (std::abs(qy) <= 20) {
      cand[0] = {g.x, g.y - d};
      cand[1] = {g.x, g.y + d};
    } else {
      // q is the x part of a step of length d along the perpendicular, whose slope is -qx/qy.
      const double q = std::sqrt(qy * qy * d * d / (qy * qy + qx * qx));
      for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? g.x - q : g.x + q;
        cand[i] = {x, (-qx / qy) * (x - g.x) + g.y};
      }
    }
    for (FPt& p : cand) {
      p = {static_cast<double>(nearest(p.x)), static_cast<double>(nearest(p.y))};
      // A candidate within 10 units of Kp snaps onto the corner, so a ray ending near it joins it
      // exactly.
      if (std::abs(p.x - Kp.x) <= 10 && std::abs(p.y - Kp.y) <= 10) p = {kxr, Kp.y};
      if (box.has(p)) {
        hit = p;
        return true;
      }
    }
    return false;
  };

  const FPt Qf{static_cast<double>(Q.x), static_cast<double>(Q.y)};
  std::vector<Tread> tr;
  auto add = [&](FPt p1, FPt p2, FPt p3, FPt p4) { tr.push_back(quad(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y)); };
  // corner(i, k) reads corner k of tread i, both 1-based, from the treads added so far.
  auto corner = [&](int idx, int k) { return FPt{tr[static_cast<size_t>(idx - 1)].x[static_cast<size_t>(k - 1)], tr[static_cast<size_t>(idx - 1)].y[static_cast<size_t>(k - 1)]}; };

  int cnt = 0;
  // Rays from Pp at delta, 2 delta and so on that hit the far side wall each close a triangle
  // fanned from Q, starting at Pp or the previous tread's third corner.
  for (int k = 1; k <= m - 1; ++k) {
    FPt hit;
    if (rayEnd(Pp, a, k * delta, outer, hit)) {
      ++cnt;
      add(Qf, cnt == 1 ? Pp : corner(cnt - 1, 3), hit, Qf);
    }
  }
  // If every ray hit the far side wall, one quad Q, last hit, Kp, Rp covers the rest.
  if (cnt == m - 1) {
    ++cnt;
    add(Qf, cnt == 1 ? Pp : corner(cnt - 1, 3), Kp, Rp);
    return tr;
  }
  // j is the tread that turns the corner at Kp; further rays are cast from Rp along the back wall
  // at pi/2 - k delta.
  const int j = cnt + 1;
  const FPt Rg{Rp.x, static_cast<double>(nearest(Rp.y))};
  for (int k = 1; k <= m - 1 && cnt < m - 1; ++k) {
    FPt hit;
    if (!rayEnd(Rg, b, StairPi / 2 - k * delta, back, hit)) continue;
    ++cnt;
    // Tread j (or the first) takes Kp as its third corner; the tread after j starts from j's
    // fourth corner because j's third is Kp.
    if (cnt == 1 || cnt == j)
      add(Qf, cnt == 1 ? Pp : corner(cnt - 1, 3), Kp, hit);
    else
      add(Qf, cnt == j + 1 ? corner(cnt - 1, 4) : corner(cnt - 1, 3), hit, Qf);
  }
  // The final tread closes on Rp, as a quad through Kp when it is tread j, else as a triangle back
  // to Q.
  if (cnt < m) {
    ++cnt;
    if (cnt == j)
      add(Qf, cnt == 1 ? Pp : corner(cnt - 1, 3), Kp, Rp);
    else
      add(Qf, cnt == j + 1 ? corner(cnt - 1, 4) : corner(cnt - 1, 3), Rp, Qf);
  }
  return tr;
}

std::optional<int> DansuCheck(const QString& text) {
  // An empty or non-finite entry counts as 0 and is refused; rounding comes before the range
  // check, so 0.6 passes as 1 and 19.6 is refused.
  const double v = text.isEmpty() ? 0 : val(text);
  const double r = std::isfinite(v) ? roundEven(v) : 0;
  if (r < 1 || r > 19) return std::nullopt;
  return static_cast<int>(r);
}

QString showFormDansu(UiPort& ui, const QString& proposal) {
  const QString answer =
      ui.inputDialog(QStringLiteral("FormDansu"), QStringLiteral("現在入力部分の階段の段数を指定"), proposal);
  const std::optional<int> n = DansuCheck(answer);
  // An invalid answer from the port gives back the proposal text unchanged.
  return n ? str(*n) : proposal;
}

bool treadFits(const Tread& t) {
  for (int k = 0; k < 4; ++k) {
    // Corners are rounded before the range checks.
    const double x = roundEven(t.x[static_cast<size_t>(k)]), y = roundEven(t.y[static_cast<size_t>(k)]);
    if (y < TreadCoordMin || y > TreadCoordMax) return false;
    // The first x is stored plain; the others carry the offset.
    if (k == 0 ? !fits16(static_cast<int64_t>(x)) : (x < TreadCoordMin || x > TreadCoordMax)) return false;
  }
  return true;
}

TreadFields encodeTread(const Tread& t, int step, bool down) {
  // Each float corner is rounded to an integer point before the record is packed.
  auto r = [](float v) { return static_cast<int>(roundEven(v)); };
  std::array<QPoint, 4> c;
  for (size_t k = 0; k < 4; ++k) c[k] = QPoint(r(t.x[k]), r(t.y[k]));
  return encodeTreadRec(c, step, down);
}

TreadInfo decodeTread(const TreadFields& f) {
  const TreadRec r = treadRec(f);
  TreadInfo t;
  for (size_t k = 0; k < 4; ++k) {
    t.x[k] = r.corners[k].x();
    t.y[k] = r.corners[k].y();
  }
  t.down = r.down;
  t.step = r.step;
  return t;
}

}  // namespace hx
