// The edge kinds of the whole roof plan, derived again after each roof
// input: lines against a wall of their storey, ridges that do not stand
// above their neighbours, and hips against valleys.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "stages/roof/roofengine.h"
#include "stages/roof/roofwork.h"

namespace hx {

using namespace roof;

namespace {

// Every midpoint, probe point and distance in this file is rounded through roundEven.
double nearestD(double v) { return roundEven(v); }

// Inclusive test that takes the bounds in either order, so between(5, 8, 2) is true.
bool between(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// What meets the ends of a line among the lines of its roof.
struct EndNeighbours {
  // The other fields are meaningful only when the matching flag is set; otherwise they stay 0.
  bool met1 = false, met2 = false;
  int n = 0, m1 = 0;  // the line met at end 1, and which of its ends (1, 2)
  int f1 = 0, k1 = 0;  // at end 1: height code of that line's far end, its kind
  int f2 = 0, k2 = 0;  // at end 2
};

// Each of x, y and height code must differ by less than 10. For example, (100, 200, 30) meets
// (109, 191, 21), but (110, 200, 30) does not.
bool meets(int xa, int ya, int ca, int xb, int yb, int cb) {
  return std::abs(xa - xb) < 10 && std::abs(ya - yb) < 10 && std::abs(ca - cb) < 10;
}

// The roof lines and rooms as one pass sees them: read once, the kinds kept
// up to date as the pass writes them, the lines of each roof listed in table
// order.
struct KindPass {
  // Every line is read and kept by table index, but only live lines are grouped by roof, so
  // HasiTonari never sees dead lines.
  explicit KindPass(const PlanTables& t) : t(t) {
    const int count = roofLineCount(t);
    lines.resize(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
      lines[static_cast<size_t>(i)] = roofLine(t, i);
      if (lines[static_cast<size_t>(i)].live) byRoof[lines[static_cast<size_t>(i)].roof].push_back(i);
    }
  }
  const RoofLine& line(int i) const { return lines[static_cast<size_t>(i)]; }
  // A floor's rooms are read on first request and then cached for the pass. floor must be 0 to
  // Floors because it indexes the arrays directly.
  const std::vector<Room>& roomsOf(int floor) {
    auto& r = rooms[static_cast<size_t>(floor)];
    if (!loaded[static_cast<size_t>(floor)]) {
      loaded[static_cast<size_t>(floor)] = true;
      for (int n = 1; n <= roomCount(t, floor); ++n) r.push_back(room(t, floor, n));
    }
    return r;
  }
  // The line is read back after the write, so later lookups in the same pass see its new kind. In
  // YaneKindSet this means lines judged earlier in table order change k1 and k2 for later ones.
  void setKind(PlanTables& w, int i, int edge) {
    setRoofLineKind(w, i, edge);
    lines[static_cast<size_t>(i)] = roofLine(w, i);
  }

  const PlanTables& t;
  std::vector<RoofLine> lines;  // entry 0 unused
  std::map<int, std::vector<int>> byRoof;
  std::array<std::vector<Room>, Floors + 1> rooms;
  std::array<bool, Floors + 1> loaded{};
};

// The last line in table order that meets each end wins; at one line its
// end 2 wins over its end 1.
EndNeighbours HasiTonari(const KindPass& pass, int self, int roofNo, int x1, int y1, int c1, int x2, int y2, int c2) {
  EndNeighbours e;
  const auto it = pass.byRoof.find(roofNo);
  // A roof with no live lines gives the empty result, with both ends unmet.
  if (it == pass.byRoof.end()) return e;
  for (const int j : it->second) {
    // Without this skip, the line's own ends would always meet themselves.
    if (j == self) continue;
    const RoofLine& l = pass.line(j);
    // When end 1 meets the other line's end 1, that line's far end is its end 2, which is why f1
    // takes h2.
    if (meets(x1, y1, c1, l.x1, l.y1, l.h1)) e.met1 = true, e.n = j, e.m1 = 1, e.f1 = l.h2, e.k1 = l.edge;
    if (meets(x1, y1, c1, l.x2, l.y2, l.h2)) e.met1 = true, e.n = j, e.m1 = 2, e.f1 = l.h1, e.k1 = l.edge;
    if (meets(x2, y2, c2, l.x1, l.y1, l.h1)) e.met2 = true, e.f2 = l.h2, e.k2 = l.edge;
    if (meets(x2, y2, c2, l.x2, l.y2, l.h2)) e.met2 = true, e.f2 = l.h1, e.k2 = l.edge;
  }
  return e;
}

// Declared here so the RoofEngine wrappers can build a pass and call them.
int kabe(const PlanTables& st, KindPass& pass, int line);
void mune(PlanTables& st, KindPass& pass, int line);

}  // namespace

// Extends the line from vertex 3 through P until it crosses the line of edge 1–2. P counts as
// inside when the crossing falls within that edge's box and P lies between the crossing and vertex
// 3, bounds included.
bool SankakuIn(int x1, int y1, int x2, int y2, int x3, int y3, int px, int py) {
  // At vertex 3 the line to P has no direction, so the answer is false.
  if (px == x3 && py == y3) return false;
  const double a1 = double(y2) - y1, b1 = double(x1) - x2, e1 = (double(y2) - y1) * x1 - (double(x2) - x1) * y1;
  const double a2 = double(y3) - py, b2 = double(px) - x3, e2 = double(px) * (double(y3) - py) - double(py) * (double(x3) - px);
  const double det = a1 * b2 - b1 * a2;
  // A zero determinant means the two lines are parallel, and P is not counted as inside.
  if (det == 0) return false;
  const double ix = (b2 * e1 - b1 * e2) / det, iy = (a1 * e2 - a2 * e1) / det;
  return between(px, ix, x3) && between(py, iy, y3) && between(ix, x1, x2) && between(iy, y1, y2);
}

// Each call builds a fresh pass, so it reads the tables as they are now.
int RoofEngine::KabeCheck(int line) const {
  KindPass pass(st_);
  return kabe(st_, pass, line);
}

namespace {

int kabe(const PlanTables& st_, KindPass& pass, int line) {
  const RoofLine& l = pass.line(line);
  const int ml = st_.ModuleLen;
  const int64_t h1 = heightFromCode(l.h1, ml), h2 = heightFromCode(l.h2, ml);
  const double mx = nearestD((double(l.x1) + l.x2) / 2), my = nearestD((double(l.y1) + l.y2) / 2);
  const int k = l.edge;
  // Verge and WallVerge use the rounded mean of both heights plus 4, while the other kinds use end
  // 1. For example, heights 3000 and 3500 give 3254.
  const int64_t h = k == kind::Verge || k == kind::WallVerge ? static_cast<int64_t>(nearestD((h1 + h2) / 2.0 + 4)) : h1;
  const int found = st_.KihonSet(1);
  int floor = 0;
  // The storey is the first f for which h lies between KihonSet(f) and KihonSet(f + 1), both
  // offset by KihonSet(1). If none fits, the line is not against a wall.
  for (int f = 1; f <= st_.KihonSet(9) && f <= Floors; ++f) {
    if (int64_t{st_.KihonSet(f)} + found <= h && h <= int64_t{st_.KihonSet(f + 1)} + found) {
      floor = f;
      break;
    }
  }
  if (floor == 0) return 0;
  double p1x, p1y, p2x, p2y;
  // The probe points sit 78 to either side of the midpoint, perpendicular to the line. For slope m
  // the offset is d·(−m, 1) with d = 78/√(m²+1); for m = 1, d ≈ 55.15.
  if (std::abs(l.x1 - l.x2) < 10) {
    p1x = mx - 78, p1y = my, p2x = mx + 78, p2y = my;
  } else if (std::abs(l.y1 - l.y2) < 10) {
    p1x = mx, p1y = my + 78, p2x = mx, p2y = my - 78;
  } else {
    const double m = (double(l.y2) - l.y1) / (double(l.x2) - l.x1);
    const double d = std::sqrt(78.0 * 78.0 / (m * m + 1));
    p1x = mx - m * d, p1y = my + d;
    p2y = nearestD(my - d);
    p2x = nearestD(mx - m * (p2y - my));
  }
  for (const Room& r : pass.roomsOf(floor)) {
    const int rk = r.kind;
    // Rooms of kind 0, 6 or 18, or with a kind beyond ±100, never count.
    if (rk == 0 || rk == 6 || rk == 18 || std::abs(rk) > 100) continue;
    // Rooms below TriangleFlag are tested as inclusive axis-aligned boxes, and the others as
    // triangles through SankakuIn.
    if (r.raw[7] < TriangleFlag) {
      auto in = [&](double x, double y) { return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2; };
      if (in(p1x, p1y) || in(p2x, p2y)) return 1;
    } else if (SankakuIn(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, int(nearestD(p1x)), int(nearestD(p1y))) ||
               SankakuIn(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, int(p2x), int(p2y))) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

// The pass is fresh, and the kind it decides is written straight to the tables.
void RoofEngine::MuneCheck(int line) {
  KindPass pass(st_);
  mune(st_, pass, line);
}

namespace {

void mune(PlanTables& st_, KindPass& pass, int line) {
  const RoofLine l = pass.line(line);
  const int k = l.edge;
  if (k == kind::Ridge) {
    const EndNeighbours e = HasiTonari(pass, line, l.roof, l.x1, l.y1, l.h1, l.x2, l.y2, l.h2);
    // An end that no line meets does not stand above anything.
    const bool above1 = e.met1 && l.h1 < e.f1, above2 = e.met2 && l.h2 < e.f2;
    if ((above1 && above2) || (above1 && e.k1 != kind::Verge) || (above2 && e.k2 != kind::Verge)) return;
    pass.setKind(st_, line, kind::Eave);
    return;
  }
  if (k != kind::Hip && k != kind::Valley) return;
  int x1 = l.x1, y1 = l.y1, c1 = l.h1, x2 = l.x2, y2 = l.y2, c2 = l.h2;
  // The ends are ordered so that end 1 is the higher one, and the neighbour is looked up at that
  // end.
  if (c1 < c2) std::swap(x1, x2), std::swap(y1, y2), std::swap(c1, c2);
  const EndNeighbours e = HasiTonari(pass, line, l.roof, x1, y1, c1, x2, y2, c2);
  // If nothing meets the higher end, the kind stays as it is.
  if (e.m1 == 0) return;
  const RoofLine& n = pass.line(e.n);
  const int sx = e.m1 == 1 ? n.x1 : n.x2, sy = e.m1 == 1 ? n.y1 : n.y2;
  const int tx = e.m1 == 1 ? n.x2 : n.x1, ty = e.m1 == 1 ? n.y2 : n.y1;
  // a and b are the two lines' lengths, g is the hypotenuse they would form at a right angle, and
  // u runs from the neighbour's far end to this line's low end. u > g means the angle between them
  // at the shared end exceeds 90°. For example, a = 300 and b = 400 give g = 500, so u = 600 makes
  // a Valley when the neighbour is an Eave; otherwise the line is a Hip.
  const double a = nearestD(std::hypot(double(x2) - x1, double(y2) - y1));
  const double b = nearestD(std::hypot(double(tx) - sx, double(ty) - sy));
  const double g = nearestD(std::sqrt(a * a + b * b));
  const double u = nearestD(std::hypot(double(tx) - x2, double(ty) - y2));
  pass.setKind(st_, line, u > g && e.k1 == kind::Eave ? kind::Valley : kind::Hip);
}

}  // namespace

// One pass over the live lines in table order. Hips and valleys go to mune; verges toggle with the
// kabe result; an eave or ridge against a wall becomes a Wall; a ridge not against a wall goes to
// mune. Other lines, including Wall lines, are left as they are.
void RoofEngine::YaneKindSet() {
  KindPass pass(st_);
  const int count = static_cast<int>(pass.lines.size()) - 1;
  for (int i = 1; i <= count; ++i) {
    const RoofLine& l = pass.line(i);
    if (!l.live) continue;
    const int k = l.edge;
    if (k == kind::Hip || k == kind::Valley) {
      mune(st_, pass, i);
    } else if (k == kind::Eave || k == kind::Verge || k == kind::Ridge || k == kind::WallVerge) {
      const int wall = kabe(st_, pass, i);
      if (k == kind::Verge || k == kind::WallVerge)
        pass.setKind(st_, i, wall ? kind::WallVerge : kind::Verge);
      else if (wall)
        pass.setKind(st_, i, kind::Wall);
      else if (k == kind::Ridge)
        mune(st_, pass, i);
    }
  }
  RoofAdded = 0;
}

}  // namespace hx
