#include "schedules/surfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/vb.h"
#include "plan/units.h"

namespace hx {

int64_t cutArea(double a, int scale) {
  const double x = a * scale;
  const double near = std::nearbyint(x);
  return static_cast<int64_t>(std::fabs(x - near) < 1e-7 ? near : std::floor(x));
}

bool SiageInTriangle(int px, int py, const Room& r) {
  if (px == r.x3 && py == r.y3) return false;
  const float x1 = static_cast<float>(r.x1), y1 = static_cast<float>(r.y1);
  const float x2 = static_cast<float>(r.x2), y2 = static_cast<float>(r.y2);
  const float x3 = static_cast<float>(r.x3), y3 = static_cast<float>(r.y3);
  const float x = static_cast<float>(px), y = static_cast<float>(py);
  const float c1 = (y2 - y1) * x1 - (x2 - x1) * y1;
  const float c2 = (y3 - y) * x - (x3 - x) * y;
  const float d = (y2 - y1) * (x - x3) - (x1 - x2) * (y3 - y);
  if (d == 0) return false;
  const float ix = (c1 * (x - x3) - c2 * (x1 - x2)) / d;
  const float iy = (c2 * (y2 - y1) - c1 * (y3 - y)) / d;
  // P on the stretch from the third corner to the crossing, and the crossing
  // on the first edge.
  if (x < std::min(ix, x3) || x > std::max(ix, x3) || y < std::min(iy, y3) || y > std::max(iy, y3)) return false;
  return ix >= std::min(x1, x2) && ix <= std::max(x1, x2) && iy >= std::min(y1, y2) && iy <= std::max(y1, y2);
}

namespace {

// The two points 50 units either side of an element's middle, across it,
// that a three-point room must hold.
struct TestPoints {
  int ax, ay, bx, by;
};

TestPoints testPoints(const PlanElem& e) {
  const double mx = roundEven((e.x1 + e.x2) / 2.0), my = roundEven((e.y1 + e.y2) / 2.0);
  double ax = 0, ay = 0, bx = 0, by = 0;
  if (std::abs(e.x1 - e.x2) < 30) {
    ax = mx - 50, ay = my, bx = mx + 50, by = my;
  } else if (std::abs(e.y1 - e.y2) < 30) {
    ax = mx, ay = my + 50, bx = mx, by = my - 50;
  } else {
    const double s = static_cast<double>(e.y2 - e.y1) / (e.x2 - e.x1);
    const double d = std::sqrt(2500 / (s * s + 1));
    ay = roundEven(my + d);
    ax = roundEven(mx - s * (ay - my));
    by = roundEven(my - d);
    bx = roundEven(mx - s * (by - my));
  }
  return {static_cast<int>(ax), static_cast<int>(ay), static_cast<int>(bx), static_cast<int>(by)};
}

}  // namespace

bool SiageBelongs(const PlanElem& e, const Room& r) {
  if (r.form != RoomForm::Triangle) {
    auto in = [&](int x, int y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; };
    return in(e.x1, e.y1) && in(e.x2, e.y2);
  }
  const TestPoints p = testPoints(e);
  return SiageInTriangle(p.ax, p.ay, r) && SiageInTriangle(p.bx, p.by, r);
}

namespace {

// Columns stand in walls and add no length.
bool isColumnKind(ElemKind k) { return isPointElem(k); }

// The opening an element cuts out of the wall, m²; `l` its length in metres.
double openingArea(const PlanElem& e, double l, double h) {
  const int k = e.rawKind % 100;
  if (e.rawKind / 100 % 10 == 0 && k == 18) return (h - 1) * l;  // low wall
  if (k == 8) return (h - 0.6) * l;                               // hanging wall
  if (k == 1 || e.rawKind == 318) return 0;                       // walls, bay-window low wall
  const int height = std::abs(e.fittingHeight());
  if (height == 0) return e.rawKind % 10 == 5 ? 1.8 * l / 2 : 1.8 * l;
  return l * height / 1000;
}

}  // namespace

std::vector<PlanElem> wallElements(const PlanTables& t, int floor) {
  std::vector<PlanElem> out;
  // The scan ends at the last entry: the free slot after it is no element.
  const int last = std::min(planElemCount(t, floor), t.PlanElemTbl.hi(2));
  // Room for all at once: a full floor's list is large enough to come from
  // fresh pages on every growth.
  out.reserve(size_t(std::max(last, 0)));
  for (int i = 1; i <= last; ++i) {
    const PlanElem e = planElem(t, floor, i);
    if (!e.live()) continue;
    if (isBayWindow(e.rawKind) && e.kind != ElemKind::WaistWall) continue;
    if (isColumnKind(e.kind)) continue;
    out.push_back(e);
  }
  return out;
}

namespace {

// The span of an element that counts for a room: from `t0` to `t1` of the
// way from its first end to its second, and its length there in stored
// units. An element wholly in the room keeps its whole rounded length.
struct Share {
  double t0, t1, length;
};

inline int64_t wholeLength(const PlanElem& e) {
  // Along an axis, the root of the square is the length itself.
  if (e.x1 == e.x2) return std::abs(int64_t(e.y2) - e.y1);
  if (e.y1 == e.y2) return std::abs(int64_t(e.x2) - e.x1);
  const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
  return static_cast<int64_t>(roundEven(std::sqrt(dx * dx + dy * dy)));
}

// The part inside a rectangle room's box of an element with an end outside.
bool partShare(const PlanElem& e, const Room& r, Share& s) {
  if (std::max(e.x1, e.x2) < r.x1 || std::min(e.x1, e.x2) > r.x2 || std::max(e.y1, e.y2) < r.y1 ||
      std::min(e.y1, e.y2) > r.y2)
    return false;
  // Along an axis the share is whole units, exactly.
  auto along = [&s](int a1, int a2, int lo, int hi) {
    const int from = std::max(std::min(a1, a2), lo), to = std::min(std::max(a1, a2), hi);
    if (to <= from) return false;
    const double t0 = double(from - a1) / (a2 - a1), t1 = double(to - a1) / (a2 - a1);
    s = {std::min(t0, t1), std::max(t0, t1), static_cast<double>(to - from)};
    return true;
  };
  if (e.y1 == e.y2) return along(e.x1, e.x2, r.x1, r.x2);
  if (e.x1 == e.x2) return along(e.y1, e.y2, r.y1, r.y2);
  // Slanted: cut to the box on the way along it.
  const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
  double t0 = 0, t1 = 1;
  auto clip = [&](double p, double q) {  // keeps p·t <= q
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    return true;
  };
  if (!clip(-dx, e.x1 - r.x1) || !clip(dx, r.x2 - e.x1) || !clip(-dy, e.y1 - r.y1) || !clip(dy, r.y2 - e.y1) ||
      t1 <= t0)
    return false;
  s = {t0, t1, std::sqrt(dx * dx + dy * dy) * (t1 - t0)};
  return true;
}

// A rectangle room (its corners in order) counts the part of an element
// inside its box, edges included: a wall running on past the room's corner
// borders it too.
inline bool rectShare(const PlanElem& e, const Room& r, Share& s) {
  if (e.x1 >= r.x1 && e.x1 <= r.x2 && e.y1 >= r.y1 && e.y1 <= r.y2 && e.x2 >= r.x1 && e.x2 <= r.x2 &&
      e.y2 >= r.y1 && e.y2 <= r.y2) {
    s = {0, 1, static_cast<double>(wholeLength(e))};
    return true;
  }
  return partShare(e, r, s);
}

// A three-point room counts the elements that lie in it whole.
bool triangleShare(const PlanElem& e, const Room& r, Share& s) {
  if (!SiageBelongs(e, r)) return false;
  s = {0, 1, static_cast<double>(wholeLength(e))};
  return true;
}

inline bool shareOf(const PlanElem& e, const Room& r, Share& s) {
  return r.form == RoomForm::Triangle ? triangleShare(e, r, s) : rectShare(e, r, s);
}

// The part of an opening's share that a wall of the room runs along: a wall
// drawn whole past its openings already holds their length. Walls on the
// opening's line only, both ends exactly on it. `walls` calls its argument
// with each wall that counts for the room.
template <class Walls>
double coveredPart(const PlanElem& o, const Share& s, const Walls& walls) {
  const int64_t dx = int64_t(o.x2) - o.x1, dy = int64_t(o.y2) - o.y1;
  const int64_t len2 = dx * dx + dy * dy;
  if (len2 == 0) return 0;
  auto onLine = [&](int x, int y) { return dx * (int64_t(y) - o.y1) == dy * (int64_t(x) - o.x1); };
  auto at = [&](int x, int y) { return double(dx * (int64_t(x) - o.x1) + dy * (int64_t(y) - o.y1)) / double(len2); };
  // Few walls lie along one opening: their spans are kept on the stack.
  struct Span {
    double lo, hi;
    bool operator<(const Span& o) const { return lo < o.lo || (lo == o.lo && hi < o.hi); }
  };
  Span few[8];
  size_t n = 0;
  std::vector<Span> more;
  walls([&](const PlanElem& w) {
    if (!onLine(w.x1, w.y1) || !onLine(w.x2, w.y2)) return;
    const double a = at(w.x1, w.y1), b = at(w.x2, w.y2);
    const double lo = std::max(std::min(a, b), s.t0), hi = std::min(std::max(a, b), s.t1);
    if (hi <= lo) return;
    if (n < std::size(few)) few[n++] = {lo, hi};
    else more.push_back({lo, hi});
  });
  if (n == 0) return 0;
  // Overlapping walls hold the span once: the spans in order of their
  // starts, each counted past the reach of those before it.
  auto measure = [&](Span* first, Span* last) {
    double covered = 0, reach = s.t0;
    for (Span* i = first; i != last; ++i) {
      const double lo = std::max(i->lo, reach);
      if (i->hi > lo) covered += i->hi - lo, reach = i->hi;
    }
    return covered;
  };
  double covered = 0;
  if (more.empty()) {
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i; j > 0 && few[j] < few[j - 1]; --j) std::swap(few[j], few[j - 1]);
    covered = measure(few, few + n);
  } else {
    more.insert(more.end(), few, few + n);
    std::sort(more.begin(), more.end());
    covered = measure(more.data(), more.data() + more.size());
  }
  return std::min(covered, s.t1 - s.t0);
}

// The wall area of a room from the elements `each` calls its argument with,
// in table order: the walls add their length; then every other element, in
// table order, adds its length where no wall of the room runs along it and
// takes out its opening once.
template <class Each>
double wallArea(const Each& each, int moduleLen, const Room& r, double h) {
  // A rectangle given back to front holds nothing.
  if (r.form != RoomForm::Triangle && (r.x1 > r.x2 || r.y1 > r.y2)) return 0;
  double length = 0;  // stored units; whole units stay exact
  // The room's walls and other elements at hand; a room of more has them
  // looked up again.
  constexpr size_t atHand = 32;
  const PlanElem* walls[atHand];
  struct Held {
    const PlanElem* e;
    Share s;
  } others[atHand];
  size_t nw = 0, no = 0;
  bool overflow = false;
  each([&](const PlanElem& e) {
    Share s;
    if (!shareOf(e, r, s)) return;
    if (e.kind == ElemKind::Wall) {
      length += s.length;
      if (nw < atHand) walls[nw++] = &e;
      else overflow = true;
    } else if (no < atHand) {
      others[no++] = {&e, s};
    } else {
      overflow = true;
    }
  });
  double openings = 0;
  const auto take = [&](const PlanElem& e, const Share& s, const auto& roomWalls) {
    const double covered = nw == 0 ? 0 : coveredPart(e, s, roomWalls);
    length += covered == 0 ? s.length : s.length * (1 - covered / (s.t1 - s.t0));
    openings += openingArea(e, wallMetres(s.length, moduleLen), h);
  };
  if (!overflow) {
    const auto roomWalls = [&](const auto& f) {
      for (size_t i = 0; i < nw; ++i) f(*walls[i]);
    };
    for (size_t i = 0; i < no; ++i) take(*others[i].e, others[i].s, roomWalls);
  } else {
    const auto roomWalls = [&](const auto& f) {
      each([&](const PlanElem& w) {
        Share s;
        if (w.kind == ElemKind::Wall && shareOf(w, r, s)) f(w);
      });
    };
    each([&](const PlanElem& e) {
      Share s;
      if (e.kind != ElemKind::Wall && shareOf(e, r, s)) take(e, s, roomWalls);
    });
  }
  return wallMetres(length, moduleLen) * h - openings;
}

}  // namespace

WallElementIndex::WallElementIndex(std::vector<PlanElem> elems) : elems_(std::move(elems)) {
  std::vector<std::pair<int32_t, BoxGrid::Box>> boxes;
  boxes.reserve(elems_.size());
  reach_.reserve(elems_.size());
  double extents = 0;
  for (size_t i = 0; i < elems_.size(); ++i) {
    const PlanElem& e = elems_[i];
    const TestPoints p = testPoints(e);
    const BoxGrid::Box b{double(std::min({e.x1, e.x2, p.ax, p.bx})), double(std::max({e.x1, e.x2, p.ax, p.bx})),
                         double(std::min({e.y1, e.y2, p.ay, p.by})), double(std::max({e.y1, e.y2, p.ay, p.by}))};
    reach_.push_back(b);
    boxes.emplace_back(int32_t(i), b);
    extents += std::max(b.xmax - b.xmin, b.zmax - b.zmin);
  }
  // A room is about as large as its walls: cells of half a wall keep the
  // cells it meets few, and the cost of a room the same on any size of plan.
  grid_.build(boxes, elems_.empty() ? 0 : extents / double(elems_.size()) / 2);
}

void WallElementIndex::candidates(const Room& r, std::vector<int>& out) const {
  // What a room can hold lies in the box of its corners.
  BoxGrid::Box q{double(std::min(r.x1, r.x2)), double(std::max(r.x1, r.x2)), double(std::min(r.y1, r.y2)),
                 double(std::max(r.y1, r.y2))};
  if (r.form == RoomForm::Triangle)
    q = {std::min(q.xmin, double(r.x3)), std::max(q.xmax, double(r.x3)), std::min(q.zmin, double(r.y3)),
         std::max(q.zmax, double(r.y3))};
  grid_.within(q, out);
  // The cells hold more than the box: keep the elements whose reach meets it.
  std::erase_if(out, [&](int i) {
    const BoxGrid::Box& b = reach_[size_t(i)];
    return b.xmax < q.xmin || b.xmin > q.xmax || b.zmax < q.zmin || b.zmin > q.zmax;
  });
}

double SiageWallArea(const std::vector<PlanElem>& elems, int moduleLen, const Room& r, double h) {
  return wallArea(
      [&](const auto& f) {
        for (const PlanElem& e : elems) f(e);
      },
      moduleLen, r, h);
}

double SiageWallArea(const WallElementIndex& index, int moduleLen, const Room& r, double h, std::vector<int>& near) {
  index.candidates(r, near);
  const std::vector<PlanElem>& elems = index.elements();
  return wallArea(
      [&](const auto& f) {
        for (int i : near) f(elems[static_cast<size_t>(i)]);
      },
      moduleLen, r, h);
}

double SiageWallArea(const PlanTables& t, int floor, const Room& r, double h) {
  std::vector<int> near;
  return SiageWallArea(WallElementIndex(wallElements(t, floor)), t.ModuleLen, r, h, near);
}

void SiageSurface(SiageEntry& e, const WallElementIndex& elems, int moduleLen, int floor, std::vector<int>& near) {
  double h = e.height / 1000.0;
  if (h < 1) h = 2.4;
  const int kind = e.room.kind;
  if (e.floorFlag == 0 || kind == 15) e.floorArea = 0;
  else if (kind == 12 && floor == 2) e.floorArea = 0;
  else e.floorCode = e.floorRow = 1;
  if (floor == 1 && (kind == 15 || kind == 12)) e.ceilArea = 0;
  else if (e.ceilFlag != 0) e.ceilCode = e.ceilRow = 1;
  if (e.wallFlag == 0) return;
  e.wallArea = single(SiageWallArea(elems, moduleLen, e.room, h, near));
  e.wallCode = e.wallRow = 1;
}

}  // namespace hx
