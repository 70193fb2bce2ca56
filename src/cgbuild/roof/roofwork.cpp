#include "cgbuild/roof/roofwork.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <vector>

#include "base/vb.h"
#include "plan/planviews.h"
#include "plan/units.h"

namespace hx::cg::roof {

namespace {

// Re-dimension the entry index (the last) to at least `n`, keeping contents.
template <class T>
void growEntries(VbArray<T, 3>& a, int n) {
  if (n <= a.hi(2)) return;
  const int newHi = std::max(n, std::max(a.hi(2), 1) * 2);
  VbArray<T, 3> b(a.range(0), a.range(1), Range{a.lo(2), newHi});
  for (int i = a.lo(0); i <= a.hi(0); ++i)
    for (int j = a.lo(1); j <= a.hi(1); ++j)
      for (int k = a.lo(2); k <= a.hi(2); ++k) b(i, j, k) = a(i, j, k);
  a = std::move(b);
}

template <class T>
void growEntries(VbArray<T, 2>& a, int n) {
  if (n <= a.hi(1)) return;
  const int newHi = std::max(n, std::max(a.hi(1), 1) * 2);
  VbArray<T, 2> b(a.range(0), Range{a.lo(1), newHi});
  for (int i = a.lo(0); i <= a.hi(0); ++i)
    for (int k = a.lo(1); k <= a.hi(1); ++k) b(i, k) = a(i, k);
  a = std::move(b);
}

int16_t nextCount(VbArray<int16_t, 1>& cnt, int floor) {
  const int16_t n = to16(int64_t(cnt(floor)) + 1);
  return n;
}

}  // namespace

void sizeWorkTables(RoofWorkTables& t, int floors) {
  const Range fl{1, floors};
  t.RoofCgLine.redim(fl, Range{1, 7}, Range{1, TableRoom});
  t.RoofCgLineCnt.redim(fl);
  t.RoofCgFace.redim(fl, Range{1, 12}, Range{1, TableRoom});
  t.RoofCgFaceCnt.redim(fl);
  t.RoofCgFaceCorners.redim(fl, Range{1, TableRoom});
}

int addLine(RoofWorkTables& t, int floor, const std::array<int, 7>& v) {
  const int16_t n = nextCount(t.RoofCgLineCnt, floor);
  growEntries(t.RoofCgLine, n);
  for (int k = 0; k < 7; ++k) t.RoofCgLine(floor, k + 1, n) = to16(v[size_t(k)]);
  t.RoofCgLineCnt(floor) = n;
  return n;
}

int addFace(RoofWorkTables& t, int floor, const Corner* c, int corners) {
  const int16_t n = nextCount(t.RoofCgFaceCnt, floor);
  growEntries(t.RoofCgFace, n);
  if (t.RoofCgFaceCorners.hi(0) < t.RoofCgFace.hi(0) || t.RoofCgFaceCorners.hi(1) < 1)
    t.RoofCgFaceCorners.redim(t.RoofCgFace.range(0), Range{1, t.RoofCgFace.hi(2)});
  growEntries(t.RoofCgFaceCorners, n);
  for (int k = 0; k < 4; ++k) {
    const Corner p = k < corners ? c[k] : Corner{};
    t.RoofCgFace(floor, 3 * k + 1, n) = to16(p.x);
    t.RoofCgFace(floor, 3 * k + 2, n) = to16(p.z);
    t.RoofCgFace(floor, 3 * k + 3, n) = to16(p.h);
  }
  t.RoofCgFaceCorners(floor, n) = int16_t(corners);
  t.RoofCgFaceCnt(floor) = n;
  return n;
}

int addEdge(RoofWorkTables& t, int floor, const std::array<float, 7>& v) {
  const int16_t n = nextCount(t.RoofEdgeCnt, floor);
  growEntries(t.RoofEdge, n);
  for (int k = 0; k < 7; ++k) t.RoofEdge(floor, k + 1, n) = v[size_t(k)];
  t.RoofEdgeCnt(floor) = n;
  return n;
}

int faceCorners(const RoofWorkTables& t, int floor, int i, Corner out[4]) {
  int n = t.RoofCgFaceCorners.has(floor, i) ? t.RoofCgFaceCorners(floor, i) : 0;
  if (n != 3 && n != 4) n = 0;
  for (int k = 0; k < n; ++k)
    out[k] = Corner{t.RoofCgFace(floor, 3 * k + 1, i), t.RoofCgFace(floor, 3 * k + 2, i),
                    t.RoofCgFace(floor, 3 * k + 3, i)};
  return n;
}

int lineCodeOfEdge(int k) {
  switch (k) {
    case 2: return code::Verge;
    case 3: case 4: case 5: return code::Ridge;
    case 6: case 7: return code::Wall;
    default: return 0;
  }
}

int RoofLineCopy(const PlanTables& plan, RoofWorkTables& t) {
  int skipped = 0;
  const int floors = floorCount(plan);
  sizeWorkTables(t, floors);
  const int n = roofLineCount(plan);
  for (int f = 1; f <= floors; ++f) {
    for (int i = 1; i <= n; ++i) {
      const RoofLine L = roofLine(plan, i);
      if (L.f7 == 0 || L.floor != f) continue;
      // The roof step takes the edge kind from the last digit alone.
      const int k = int(imod(int64_t(L.f7), 10));
      const int c = lineCodeOfEdge(k);
      if (c == 0) continue;
      const int x1 = int(roundEven(canvasFromPlan(L.x1))), z1 = int(roundEven(canvasFromPlan(-L.y1)));
      const int x2 = int(roundEven(canvasFromPlan(L.x2))), z2 = int(roundEven(canvasFromPlan(-L.y2)));
      const int h1 = heightFromCode(L.h1, plan.ModuleLen), h2 = heightFromCode(L.h2, plan.ModuleLen);
      if (!fits16(h1) || !fits16(h2)) {
        ++skipped;
        continue;
      }
      if (k >= 3) {
        bool seen = false;
        for (int e = 1; e <= t.RoofEdgeCnt(f) && !seen; ++e)
          seen = t.RoofEdge(f, 1, e) == float(x1) && t.RoofEdge(f, 2, e) == float(z1) &&
                 t.RoofEdge(f, 3, e) == float(h1) && t.RoofEdge(f, 4, e) == float(x2) &&
                 t.RoofEdge(f, 5, e) == float(z2) && t.RoofEdge(f, 6, e) == float(h2);
        if (!seen)
          addEdge(t, f, {float(x1), float(z1), float(h1), float(x2), float(z2), float(h2), float(k)});
      }
      addLine(t, f, {x1, z1, h1, x2, z2, h2, c});
    }
  }
  return skipped;
}

namespace {

// A registered entrance or back door that has been set: the one a side
// panel joins.
bool isSetEntranceDoor(const PlanElem& e) {
  return isOpening(e.kind) && e.code.entranceDoorNumber() && e.fittingHeight() > 0;
}

// The door's end that meets one of the piece's ends, in the order they are
// tried; the door's end then moves to the piece's other end.
struct Meeting {
  ElemEnd door, piece;
};
constexpr Meeting Meetings[] = {
    {ElemEnd::First, ElemEnd::First},
    {ElemEnd::Second, ElemEnd::First},
    {ElemEnd::First, ElemEnd::Second},
    {ElemEnd::Second, ElemEnd::Second},
};

// The openings of a floor by the line they lie on: a column strictly inside
// one's span, on its line, is found among the openings of its own line
// instead of among every element of the floor. Spans along y are keyed by
// their x, spans along x by their y; points and oblique openings hold nothing.
class OpeningSpans {
 public:
  OpeningSpans(const PlanTables& p, int floor) {
    const int cnt = planElemCount(p, floor);
    for (int j = 1; j <= cnt; ++j) {
      const PlanElem e = planElem(p, floor, j);
      if (!isOpening(e.kind)) continue;
      const QPoint a = e.end(ElemEnd::First), b = e.end(ElemEnd::Second);
      if (a.x() == b.x()) {
        if (a.y() != b.y()) alongY_.push_back({a.x(), std::min(a.y(), b.y()), std::max(a.y(), b.y())});
      } else if (a.y() == b.y()) {
        alongX_.push_back({a.y(), std::min(a.x(), b.x()), std::max(a.x(), b.x())});
      }
    }
    std::sort(alongY_.begin(), alongY_.end());
    std::sort(alongX_.begin(), alongX_.end());
  }
  bool holds(QPoint c) const { return inside(alongY_, c.x(), c.y()) || inside(alongX_, c.y(), c.x()); }

 private:
  struct Span {
    int line, lo, hi;
    bool operator<(const Span& o) const { return std::tie(line, lo, hi) < std::tie(o.line, o.lo, o.hi); }
  };
  static bool inside(const std::vector<Span>& spans, int line, int v) {
    // Spans of the line that start before v, in order of their start.
    auto it = std::lower_bound(spans.begin(), spans.end(), Span{line, INT_MIN, INT_MIN});
    for (; it != spans.end() && it->line == line && it->lo < v; ++it)
      if (v < it->hi) return true;
    return false;
  }
  std::vector<Span> alongY_, alongX_;
};

}  // namespace

void adjustElements(PlanTables& p) {
  const int floors = floorCount(p);
  // Side pieces join the first set entrance door sharing an end.
  for (int f = 1; f <= floors; ++f) {
    const int cnt = planElemCount(p, f);
    for (int s = 1; s <= cnt; ++s) {
      const PlanElem piece = planElem(p, f, s);
      if (!piece.code.sidePanelMark()) continue;
      // A deleted piece keeps its mark but joins nothing.
      if (piece.deleted()) continue;
      for (int j = 1; j <= cnt; ++j) {
        if (j == s) continue;
        const PlanElem door = planElem(p, f, j);
        if (!isSetEntranceDoor(door)) continue;
        const Meeting* hit = nullptr;
        for (const Meeting& m : Meetings)
          if (door.end(m.door) == piece.end(m.piece)) {
            hit = &m;
            break;
          }
        if (!hit) continue;
        storeElemEnd(p, f, j, hit->door, piece.end(otherEnd(hit->piece)));
        storeElemKind(p, f, s, ElemKind::None);
        break;
      }
    }
  }
  // Columns strictly inside an opening's span, on its line. Deleting a
  // column changes no opening.
  for (int f = 1; f <= floors; ++f) {
    const int cnt = planElemCount(p, f);
    const OpeningSpans openings(p, f);
    for (int s = 1; s <= cnt; ++s) {
      const PlanElem column = planElem(p, f, s);
      if (column.kind == ElemKind::Column && openings.holds(column.end(ElemEnd::First)))
        storeElemKind(p, f, s, ElemKind::None);
    }
  }
}

}  // namespace hx::cg::roof
