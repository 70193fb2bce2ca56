/*
 * Answers roof height queries for one floor from the roof line and face entries of RoofWorkTables.
 * RoofIndex builds a pair of box grids for each floor, one over its line entries and one over its
 * faces, so each query reads only the entries near its point or segment. A floor whose entries
 * fail to read keeps the error code and raises it on each later grid access. The face queries
 * interpolate a height across each piece along a scan line of constant z, and the line queries
 * interpolate along wall, cut and ridge entries. YchkLine combines both and measures from the
 * foundation, the line-to queries find where a segment crosses a line entry, and TableRoofHeights
 * forwards all of these for ctx_.CurFloor.
 */
#include "cgbuild/roof/roofqueries.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/boxgrid.h"
#include "base/vb.h"
#include "cgbuild/roof/roofwork.h"
#include "plan/planviews.h"

namespace hx::cg::roof {

namespace {

// One roof line entry of a floor, read from columns 1 to 7 of RoofCgLine: both ends with their
// heights, then the entry's code.
struct Line {
  int x1, z1, h1, x2, z2, h2, code;
};

Line lineAt(const RoofWorkTables& t, int f, int i) {
  return Line{t.RoofCgLine(f, 1, i), t.RoofCgLine(f, 2, i), t.RoofCgLine(f, 3, i), t.RoofCgLine(f, 4, i),
              t.RoofCgLine(f, 5, i), t.RoofCgLine(f, 6, i), t.RoofCgLine(f, 7, i)};
}

// True when v lies between a and b in either order; ends decides whether a and b themselves count,
// so between(10, 0, 10, false) is false.
bool between(float v, int a, int b, bool ends) {
  if (ends) return (a <= v && v <= b) || (b <= v && v <= a);
  return (a < v && v < b) || (b < v && v < a);
}

// Interpolated height from the anchor a towards b at p.
float lineHeight(float p, int pa, int ha, int pb, int hb) {
  // A zero-length span gives the anchor's height instead of dividing by zero.
  if (pb == pa) return float(ha);
  // The fraction of the way from pa to pb: p = 15 with pa = 10 (ha = 100) and pb = 20 (hb = 200)
  // gives 0.5 and a height of 150.
  const float f = float(double(p - pa) / double(pb - pa));
  return float(ha + double(hb - ha) * f);
}

// Whether (X1, Y1) is on the entry (ends counted for axis-parallel entries
// when `ends`), and the height there.
bool onLine(const Line& L, float X1, float Y1, bool ends, float& h) {
  // An entry of constant x: the point must have exactly that x and a z inside the entry's z range.
  if (L.x1 == L.x2) {
    if (!(X1 == float(L.x1) && between(Y1, L.z1, L.z2, ends))) return false;
    if (L.h1 == L.h2) {
      h = float(L.h1);
    } else {
      // The interpolation is anchored at the lower end; either end gives the same straight-line
      // height up to rounding.
      const bool oneLow = L.h1 < L.h2;
      h = oneLow ? lineHeight(Y1, L.z1, L.h1, L.z2, L.h2) : lineHeight(Y1, L.z2, L.h2, L.z1, L.h1);
    }
    return true;
  }
  if (L.z1 == L.z2) {
    if (!(Y1 == float(L.z1) && between(X1, L.x1, L.x2, ends))) return false;
    if (L.h1 == L.h2) {
      h = float(L.h1);
    } else {
      const bool oneLow = L.h1 < L.h2;
      h = oneLow ? lineHeight(X1, L.x1, L.h1, L.x2, L.h2) : lineHeight(X1, L.x2, L.h2, L.x1, L.h1);
    }
    return true;
  }
  // A sloping entry: the point must lie strictly inside its box, and the unit direction from the
  // lower-z end to the point must equal the entry's own unit direction after rounding to float.
  // The strict box test keeps d above zero.
  if (!between(X1, L.x1, L.x2, false) || !between(Y1, L.z1, L.z2, false)) return false;
  const bool oneLow = L.z1 < L.z2;
  const int xO = oneLow ? L.x1 : L.x2, zO = oneLow ? L.z1 : L.z2;
  const int xE = oneLow ? L.x2 : L.x1, zE = oneLow ? L.z2 : L.z1;
  const double dx = double(X1) - xO, dz = double(Y1) - zO;
  const float d = float(std::sqrt(dx * dx + dz * dz));
  const float len = float(std::sqrt(double(xE - xO) * (xE - xO) + double(zE - zO) * (zE - zO)));
  if (float(dx / d) != float(double(xE - xO) / len) || float(dz / d) != float(double(zE - zO) / len))
    return false;
  if (L.h1 == L.h2) {
    h = float(L.h1);
  } else {
    // Along a sloping entry the height is interpolated by x, starting from the end with the
    // smaller x.
    const bool oneLeft = L.x1 < L.x2;
    h = oneLeft ? lineHeight(X1, L.x1, L.h1, L.x2, L.h2) : lineHeight(X1, L.x2, L.h2, L.x1, L.h1);
  }
  return true;
}

// The edges of a piece in float, each end carrying its height.
struct End {
  float x, z, h;
};
struct Edge {
  End a, b;
};

// Whether the scan line z = Y crosses the edge, either strictly inside its z span or with the ends
// counted.
bool strictCross(const Edge& e, float Y) { return (e.a.z < Y && Y < e.b.z) || (e.b.z < Y && Y < e.a.z); }
bool inclCross(const Edge& e, float Y) { return (e.a.z <= Y && Y <= e.b.z) || (e.b.z <= Y && Y <= e.a.z); }

// Face height at (X1, Y1) of one piece; 0 = the piece gives nothing.
float pieceHeight(const Corner* c, int n, float X1, float Y1, float h, bool tolerant) {
  // The piece's box. The non-tolerant test needs the point strictly inside it; the tolerant one
  // needs only x within the x range, ends counted.
  int xmin = c[0].x, xmax = c[0].x, zmin = c[0].z, zmax = c[0].z;
  for (int k = 1; k < n; ++k) {
    xmin = std::min(xmin, c[k].x), xmax = std::max(xmax, c[k].x);
    zmin = std::min(zmin, c[k].z), zmax = std::max(zmax, c[k].z);
  }
  if (tolerant) {
    if (!(xmin <= X1 && X1 <= xmax)) return 0;
  } else if (!(xmin < X1 && X1 < xmax && zmin < Y1 && Y1 < zmax)) {
    return 0;
  }
  auto edge = [&](int i, int j) {
    return Edge{{float(c[i].x), float(c[i].z), float(c[i].h)}, {float(c[j].x), float(c[j].z), float(c[j].h)}};
  };
  // A and B are the two edges crossed by the scan line z = Y1. The height is interpolated along
  // each of them, then along x between the two crossings.
  Edge A{}, B{};
  bool haveA = false, haveB = false;
  // A quadrilateral tries e23, then e41, then e12 as A; in the tolerant test a level edge never
  // counts as A. B is the first listed remaining edge that the scan line meets, ends counted.
  if (n == 4) {
    const Edge e12 = edge(0, 1), e23 = edge(1, 2), e34 = edge(2, 3), e41 = edge(3, 0);
    auto firstA = [&](const Edge& e) {
      return tolerant ? inclCross(e, Y1) && e.a.z != e.b.z : strictCross(e, Y1);
    };
    auto pickB = [&](std::initializer_list<const Edge*> list) {
      for (const Edge* e : list)
        if (inclCross(*e, Y1)) {
          B = *e;
          return true;
        }
      return false;
    };
    if (firstA(e23)) {
      A = e23, haveA = true, haveB = pickB({&e41, &e12, &e34});
    } else if (firstA(e41)) {
      A = e41, haveA = true, haveB = pickB({&e23, &e12, &e34});
    } else if (tolerant ? inclCross(e12, Y1) && e12.a.z != e12.b.z : inclCross(e12, Y1)) {
      A = e12, haveA = true, haveB = pickB({&e34, &e23, &e41});
    }
  } else {
    // A triangle: an edge counts when crossed strictly, or when it ends at a
    // corner on the scan line lying strictly inside the piece's z range; the
    // two edges meeting at such a corner give one crossing, not two.
    struct Tri {
      Edge e;
      int i, j;
    };
    const Tri t12{edge(0, 1), 0, 1}, t23{edge(1, 2), 1, 2}, t13{edge(0, 2), 0, 2};
    auto touch = [&](const Tri& t) -> int {  // corner on the scan line, or -1
      if (strictCross(t.e, Y1) || t.e.a.z == t.e.b.z) return -1;
      for (int k : {t.i, t.j})
        if (float(c[k].z) == Y1 && zmin < c[k].z && c[k].z < zmax) return k;
      return -1;
    };
    auto crosses = [&](const Tri& t) { return strictCross(t.e, Y1) || touch(t) >= 0; };
    auto sameCorner = [&](const Tri& p, const Tri& q) { return touch(p) >= 0 && touch(p) == touch(q); };
    // The first of b1 and b2 that is crossed and does not share A's touching corner becomes B. If
    // neither qualifies, haveB stays false and the piece gives 0.
    auto pick = [&](const Tri& a, const Tri& b1, const Tri& b2) {
      A = a.e, haveA = true;
      if (crosses(b1) && !sameCorner(a, b1)) B = b1.e, haveB = true;
      else if (crosses(b2) && !sameCorner(a, b2)) B = b2.e, haveB = true;
    };
    if (crosses(t12)) pick(t12, t23, t13);
    else if (crosses(t13)) pick(t13, t12, t23);
  }
  if (!haveA || !haveB) return 0;
  // Puts the lower-z end first, or the lower-x end on a tie, so cross interpolates from a towards
  // b.
  auto order = [](Edge& e) {
    if (e.a.z > e.b.z || (e.a.z == e.b.z && e.a.x > e.b.x)) std::swap(e.a, e.b);
  };
  order(A);
  order(B);
  // Finds where the edge meets the scan line and its height there; a level edge takes tt = 1, its
  // end b. Example: a = (0, 0, 100), b = (10, 20, 300), Y1 = 5 gives tt = 0.25, x = 2.5 and height
  // 150.
  auto cross = [&](const Edge& e, float& x, float& hh) {
    const float tt = e.a.z == e.b.z ? 1.0f : float((Y1 - e.a.z) / (e.b.z - e.a.z));
    x = e.a.x + (e.b.x - e.a.x) * tt;
    if (e.a.h == e.b.h) hh = e.a.h;
    else if (e.a.h < e.b.h) hh = e.a.h + (e.b.h - e.a.h) * tt;
    else hh = e.a.h - (e.a.h - e.b.h) * tt;
  };
  float xA, hA, xB, hB;
  cross(A, xA, hA);
  // A level B has no single crossing of its own. Its end that is not the corner shared with A's
  // lower or upper end supplies xB and hB.
  if (B.a.z != B.b.z) {
    cross(B, xB, hB);
  } else if (A.a.z == B.a.z) {
    if (B.a.x == A.a.x) xB = B.b.x, hB = B.b.h;
    else xB = B.a.x, hB = B.a.h;
  } else if (A.b.z == B.a.z) {
    if (B.a.x == A.b.x) xB = B.b.x, hB = B.b.h;
    else xB = B.a.x, hB = B.a.h;
  } else {
    return 0;  // a level edge B away from A's ends: no crossing of its own
  }
  // The point must lie between the two crossings; being equal to one of them counts.
  if ((xA < X1 && xB < X1) || (xA > X1 && xB > X1)) return 0;
  if (xA > xB) std::swap(xA, xB), std::swap(hA, hB);
  // Equal crossings give u = 0, so the result is hA.
  const float u = xA == xB ? 0.0f : float((X1 - xA) / (xB - xA));
  float v;
  if (hA == hB) v = hA;
  else if (hA < hB) v = hA + (hB - hA) * u;
  else v = hA - (hA - hB) * u;
  // Heights above 0 but below h become 0; with h = 0 nothing is dropped.
  if (0 < v && v < h) v = 0;
  return v;
}

// A piece gives 0 at a point outside its box (a tolerant test too: no edge
// crosses the point's z there), which leaves the answer as it is.
float faceQuery(const RoofIndex& r, int floor, float X1, float Y1, float h, bool tolerant) {
  const RoofWorkTables& t = r.tables();
  // best keeps the first nonzero height, and afterwards only a smaller positive one replaces it.
  // Among positive heights, the lowest face over the point wins.
  float best = 0;
  for (const int i : r.grid(floor).faces.at(X1, Y1)) {
    Corner c[4];
    // A count of 0 means the face has no corners, so it is skipped.
    const int k = faceCorners(t, floor, i, c);
    if (k == 0) continue;
    const float v = pieceHeight(c, k, X1, Y1, h, tolerant);
    if (best == 0 || (best > v && v > 0)) best = v;
  }
  return best;
}

}  // namespace

// One grid per floor in the line-count table's range, indexed from lo_. Each grid holds the boxes
// of the floor's line entries and faces, keyed by entry number from 1.
RoofIndex::RoofIndex(const RoofWorkTables& t) : t_(t) {
  lo_ = t_.RoofCgLineCnt.lo();
  grids_.resize(size_t(t_.RoofCgLineCnt.range().size()));
  std::vector<std::pair<int32_t, BoxGrid::Box>> boxes;
  for (int f = lo_; f <= t_.RoofCgLineCnt.hi(); ++f) {
    RoofGrid& g = grids_[size_t(f - lo_)];
    try {
      const int lines = t_.RoofCgLineCnt(f), faces = t_.RoofCgFaceCnt(f);
      boxes.clear();
      for (int i = 1; i <= lines; ++i) {
        const Line L = lineAt(t_, f, i);
        // Each box is given as (xmin, xmax, zmin, zmax).
        boxes.push_back({i, {double(std::min(L.x1, L.x2)), double(std::max(L.x1, L.x2)),
                             double(std::min(L.z1, L.z2)), double(std::max(L.z1, L.z2))}});
      }
      g.lines.build(boxes);
      boxes.clear();
      for (int i = 1; i <= faces; ++i) {
        Corner c[4];
        const int k = faceCorners(t_, f, i, c);
        // A face without corners gets no box, so no query ever finds it.
        if (k == 0) continue;
        int x0 = c[0].x, x1 = c[0].x, z0 = c[0].z, z1 = c[0].z;
        for (int j = 1; j < k; ++j)
          x0 = std::min(x0, c[j].x), x1 = std::max(x1, c[j].x), z0 = std::min(z0, c[j].z), z1 = std::max(z1, c[j].z);
        boxes.push_back({i, {double(x0), double(x1), double(z0), double(z1)}});
      }
      g.faces.build(boxes);
    } catch (const VbError& e) {
      // A damaged floor fails each query on it, as reading it would.
      g = RoofGrid{};
      g.error = e.code();
    }
  }
}

const RoofGrid& RoofIndex::grid(int floor) const {
  // A floor outside the tables fails as reading its counts does.
  (void)t_.RoofCgLineCnt(floor), (void)t_.RoofCgFaceCnt(floor);
  // grids_ is indexed from lo_, the same base the constructor used.
  const RoofGrid& g = grids_[size_t(floor - lo_)];
  if (g.error) raise(g.error, "roof entries of the floor could not be read");
  return g;
}

// The strict face query: the point must lie strictly inside a piece's box.
float YchkMen(const RoofIndex& r, int floor, float X1, float Y1, float h) {
  return faceQuery(r, floor, X1, Y1, h, false);
}

// The tolerant face query, which also counts points on a piece's x bounds and scan lines through
// its corners.
float YchkMen2(const RoofIndex& r, int floor, float X1, float Y1, float h) {
  return faceQuery(r, floor, X1, Y1, h, true);
}

// A line off the point repeats the last height found, which changes
// nothing: only the lines whose box holds the point are read.
float YchkLineNO(const RoofIndex& r, int floor, float X1, float Y1) {
  const RoofWorkTables& t = r.tables();
  const int n = t.RoofCgLineCnt(floor);
  // Fewer than two entries give 0 without reading the grid.
  if (n < 2) return 0;
  float best = 0, cur = 0;
  for (const int i : r.grid(floor).lines.at(X1, Y1)) {
    const Line L = lineAt(t, floor, i);
    // Only wall entries count here, and their ends are excluded.
    if (L.code != code::Wall) continue;
    float hh;
    if (onLine(L, X1, Y1, false, hh)) cur = hh;
    if (best == 0 || best > cur) best = cur;
  }
  return best;
}

float YchkLine(const RoofIndex& r, int floor, int foundation, float X1, float Y1, float& h, float XB1, float YB1) {
  const RoofWorkTables& t = r.tables();
  float best = 0;
  const int n = t.RoofCgLineCnt(floor);
  if (n >= 2) {
    // As for YchkLineNO, only the lines on the point move the answer; the
    // wall lines' height there is asked for once.
    float cur = 0, wall = 0;
    bool wallAsked = false;
    for (const int i : r.grid(floor).lines.at(X1, Y1)) {
      const Line L = lineAt(t, floor, i);
      // Only cut and ridge entries count here, with their ends included.
      if (L.code != code::Cut && L.code != code::Ridge) continue;
      float hh;
      if (onLine(L, X1, Y1, true, hh)) cur = hh;
      // The wall height is read only once a positive cut or ridge height turns up. A cut or ridge
      // height equal to it is taken as 0.
      if (cur > 0 && !wallAsked) wall = YchkLineNO(r, floor, X1, Y1), wallAsked = true;
      if (cur > 0 && wall == cur) cur = 0;
      if (best == 0 || best > cur) best = cur;
    }
  }
  // The caller gets h back as 0, and with h = 0 the face queries drop no height.
  h = 0;
  // The strict face height at the base point (XB1, YB1). A tolerant reading at (X1, Y1) replaces
  // it when it is within 80 either way: m = 1000 becomes 1050 for m2 = 1050, but stays 1000 for m2
  // = 1100.
  float m = YchkMen(r, floor, XB1, YB1, h);
  if (m > 0) {
    const float m2 = YchkMen2(r, floor, X1, Y1, h);
    if (m - 80 < m2 && m2 < m + 80) m = m2;
  }
  // A line height wins unless a face height is lower and positive; without a line height the face
  // height is used.
  if (best == 0) best = m;
  else if (best > m && m > 0) best = m;
  // Heights above the foundation are measured from it: 1200 with a foundation of 300 gives 900,
  // while 250 stays 250.
  if (best > foundation) best -= foundation;
  return best;
}

namespace {

struct Hit {
  float x, y;
};

// One axis-parallel entry against the segment; false when no crossing.
bool axisCross(const Line& L, float X1, float Y1, float X2, float Y2, Hit& out) {
  const int xmin = std::min(L.x1, L.x2), xmax = std::max(L.x1, L.x2);
  const int zmin = std::min(L.z1, L.z2), zmax = std::max(L.z1, L.z2);
  // Entry and segment both of constant x meet only on the same x, where exactly one segment end
  // lies strictly inside the entry's z range. The hit is the entry's end facing the other segment
  // end: x = 5, z 0 to 10 against (5, 3)-(5, 20) gives (5, 10).
  if (xmin == xmax && X1 == X2) {
    if (X1 != xmin) return false;
    if (zmin < Y1 && Y1 < zmax && (zmin > Y2 || zmax < Y2)) {
      out = {X1, float(zmin > Y2 ? zmin : zmax)};
      return true;
    }
    if (zmin < Y2 && Y2 < zmax && (zmin > Y1 || zmax < Y1)) {
      out = {X1, float(zmin > Y1 ? zmin : zmax)};
      return true;
    }
    return false;
  }
  // The same test for an entry and segment that are both of constant z.
  if (zmin == zmax && Y1 == Y2) {
    if (Y1 != zmin) return false;
    if (xmin < X1 && X1 < xmax && (xmin > X2 || xmax < X2)) {
      out = {float(xmin > X2 ? xmin : xmax), Y1};
      return true;
    }
    if (xmin < X2 && X2 < xmax && (xmin > X1 || xmax < X1)) {
      out = {float(xmin > X1 ? xmin : xmax), Y1};
      return true;
    }
    return false;
  }
  // A constant-x entry against a segment crossing it: the segment must straddle that x strictly
  // and overlap the entry's z range. The hit is the segment's point at that x.
  if (xmin == xmax) {
    const float xl = float(xmin);
    if (!((X1 < xl && xl < X2) || (X2 < xl && xl < X1))) return false;
    if ((zmin < Y1 && Y1 < zmax) || (zmin < Y2 && Y2 < zmax) || (zmin > Y1 && zmax < Y2) ||
        (zmin > Y2 && zmax < Y1)) {
      const float tt = float((xl - X1) / (X2 - X1));
      out = {xl, Y1 + (Y2 - Y1) * tt};
      return true;
    }
    return false;
  }
  // The same test with z and x swapped, for a constant-z entry.
  if (zmin == zmax) {
    const float zl = float(zmin);
    if (!((Y1 < zl && zl < Y2) || (Y2 < zl && zl < Y1))) return false;
    if ((xmin < X1 && X1 < xmax) || (xmin < X2 && X2 < xmax) || (xmin > X1 && xmax < X2) ||
        (xmin > X2 && xmax < X1)) {
      const float tt = float((zl - Y1) / (Y2 - Y1));
      out = {X1 + (X2 - X1) * tt, zl};
      return true;
    }
    return false;
  }
  return false;
}

// A sloping entry taken as its box's diagonal from (xmin, zmin) to (xmax, zmax).
bool slopeCross(const Line& L, float X1, float Y1, float X2, float Y2, Hit& out) {
  const int xmin = std::min(L.x1, L.x2), xmax = std::max(L.x1, L.x2);
  const int zmin = std::min(L.z1, L.z2), zmax = std::max(L.z1, L.z2);
  // Each axis needs some segment end strictly inside the box, though not necessarily the same end
  // on both axes.
  if (!((zmin < Y1 && Y1 < zmax) || (zmin < Y2 && Y2 < zmax))) return false;
  if (!((xmin < X1 && X1 < xmax) || (xmin < X2 && X2 < xmax))) return false;
  // Only vertical and horizontal segments are tested. A vertical one meets the diagonal at the
  // same fraction along the box: box x 0..10, z 0..20 with X1 = 5 gives (5, 10), kept only within
  // the segment's z span.
  if (X1 == X2) {
    const float tt = float((X1 - xmin) / float(xmax - xmin));
    const Hit c{X1, zmin + (zmax - zmin) * tt};
    if (!((Y1 <= c.y && c.y <= Y2) || (Y2 <= c.y && c.y <= Y1))) return false;
    out = c;
    return true;
  }
  if (Y1 == Y2) {
    const float tt = float((Y1 - zmin) / float(zmax - zmin));
    const Hit c{xmin + (xmax - xmin) * tt, Y1};
    if (!((X1 <= c.x && c.x <= X2) || (X2 <= c.x && c.x <= X1))) return false;
    out = c;
    return true;
  }
  return false;
}

// Finds where the segment (X1, Y1)-(X2, Y2) crosses a line entry of code 2 to 5, and returns 1
// with (X3, Y3) one unit back towards the start and (X4, Y4) one unit on towards the end. slopes
// decides whether sloping entries are tested.
int lineTo(const RoofIndex& r, int floor, float X1, float Y1, float X2, float Y2, float& X3, float& Y3,
           float& X4, float& Y4, bool slopes) {
  const RoofWorkTables& t = r.tables();
  bool found = false;
  const int n = t.RoofCgLineCnt(floor);
  if (n >= 2) {
    X3 = 0, Y3 = 0;
    auto test = [&](int i) {
      const Line L = lineAt(t, floor, i);
      if (L.code < 2 || L.code > 5) return;
      Hit c{};
      const bool sloping = L.x1 != L.x2 && L.z1 != L.z2;
      const bool hit = sloping ? (slopes && slopeCross(L, X1, Y1, X2, Y2, c)) : axisCross(L, X1, Y1, X2, Y2, c);
      // Each hit overwrites the previous one, so the last crossing in read order is returned.
      if (hit) found = true, X3 = c.x, Y3 = c.y;
    };
    // A line crosses only where its box meets the segment's: the lines of
    // the grid cells the segment's box covers, in table order, are all.
    // Half a segment that is not a number may still cross: all are read.
    if (std::isnan(X1) || std::isnan(Y1) || std::isnan(X2) || std::isnan(Y2)) {
      for (int i = 1; i <= n; ++i) test(i);
    } else {
      std::vector<int32_t> near;
      r.grid(floor).lines.within({std::min<double>(X1, X2), std::max<double>(X1, X2), std::min<double>(Y1, Y2),
                                     std::max<double>(Y1, Y2)},
                                    near);
      for (const int32_t i : near) test(i);
    }
  }
  if (!found) {
    // When nothing crosses, X3 and Y3 are set to 0 and X4 and Y4 keep their old values.
    X3 = 0, Y3 = 0;
    return 0;
  }
  // Example: (0, 0) to (10, 0) crossing at (5, 0) gives X3 = 4, X4 = 6 and Y3 = Y4 = 0. A diagonal
  // segment shifts both coordinates.
  if (Y1 == Y2) {
    Y4 = Y3;
    if (X1 < X2) X4 = X3 + 1, X3 -= 1;
    else X4 = X3 - 1, X3 += 1;
  } else if (X1 == X2) {
    X4 = X3;
    if (Y1 < Y2) Y4 = Y3 + 1, Y3 -= 1;
    else Y4 = Y3 - 1, Y3 += 1;
  } else {
    if (X1 < X2) X4 = X3 + 1, X3 -= 1;
    else X4 = X3 - 1, X3 += 1;
    if (Y1 < Y2) Y4 = Y3 + 1, Y3 -= 1;
    else Y4 = Y3 - 1, Y3 += 1;
  }
  return 1;
}

}  // namespace

int YchkLineTo(const RoofIndex& r, int floor, float X1, float Y1, float X2, float Y2, float& X3, float& Y3,
               float& X4, float& Y4) {
  // Tests only the axis-parallel entries.
  return lineTo(r, floor, X1, Y1, X2, Y2, X3, Y3, X4, Y4, false);
}

int YchkLineTo2(const RoofIndex& r, int floor, float X1, float Y1, float X2, float Y2, float& X3, float& Y3,
                float& X4, float& Y4) {
  // Tests the sloping entries as well.
  return lineTo(r, floor, X1, Y1, X2, Y2, X3, Y3, X4, Y4, true);
}

float TableRoofHeights::YchkLine(float x, float y, float& h, float xb, float yb) const {
  // A floor without a line count answers 0 with h = 0 instead of failing in the index.
  if (!index_.tables().RoofCgLineCnt.has(ctx_.CurFloor)) {
    h = 0;
    return 0;
  }
  return roof::YchkLine(index_, ctx_.CurFloor, foundationHeight(ctx_.plan), x, y, h, xb, yb);
}

float TableRoofHeights::YchkMen2(float x, float y, float& h) const {
  // The caller's h is passed on as the threshold below which face heights are dropped.
  if (!index_.tables().RoofCgFaceCnt.has(ctx_.CurFloor)) return 0;
  return roof::YchkMen2(index_, ctx_.CurFloor, x, y, h);
}

// A floor the roof step never sized has no roof lines.
int TableRoofHeights::YchkLineTo(bool slopes, float x1, float y1, float x2, float y2, float& X3, float& Y3,
                                 float& X4, float& Y4) const {
  if (!index_.tables().RoofCgLineCnt.has(ctx_.CurFloor)) return 0;
  return lineTo(index_, ctx_.CurFloor, x1, y1, x2, y2, X3, Y3, X4, Y4, slopes);
}

}  // namespace hx::cg::roof
