// Tile lines of a sloped roof face: candidate lines every 120 plan units,
// square or parallel to the reference edge, cut to the inside of the face.
#include <algorithm>
#include <cmath>

#include "stages/roof/roofengine.h"
#include "stages/roof/roofwork.h"

namespace hx {

namespace {

constexpr int TilePitch = 120;

int whole(double v) { return static_cast<int>(roundEven(v)); }
double sgn(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

// One end of a span along the candidate: its place along the line and the
// point with its height code.
struct SpanEnd {
  double t;
  int x, y, h;
};

}  // namespace

std::vector<TilePiece> RoofEngine::KawaraSweep(int k, int r, const FaceExtent& ext, int16_t tileDir) const {
  const auto& f = st_.RoofPtF;
  std::vector<TilePiece> out;
  double x1 = f(1, r), y1 = f(2, r), x2 = f(1, r + 1), y2 = f(2, r + 1);
  double reach1 = ext.reach1, reach2 = ext.reach2;
  const double W = ext.maxAbs, P = ext.maxSigned, N = ext.minSigned;
  if (tileDir == tiledir::Parallel) {
    const double L = roundEven(std::hypot(x2 - x1, y2 - y1));
    const double e1 = std::max(reach2 - L, 0.0), e2 = std::max(reach1 - L, 0.0);
    auto candidate = [&](double d) {
      if (x1 == x2) {
        double ay = whole(y1 - e1), by = whole(y2 + e2);
        if (ay == by) ay = y1, by = y2;  // keep a direction
        KawaraClip(k, x1 + d, ay, x1 + d, by, out, true);
        return;
      }
      const double m = (y2 - y1) / (x2 - x1);
      const double qy = std::sqrt(d * d / (m * m + 1)) * sgn(d), qx = -m * qy;
      const double ax = x1 - std::sqrt(e1 * e1 / (m * m + 1)), ay = y1 + (ax - x1) * m;
      const double bx = x2 + std::sqrt(e2 * e2 / (m * m + 1)), by = y2 + (bx - x2) * m;
      int cax = whole(ax + qx), cay = whole(ay + qy), cbx = whole(bx + qx), cby = whole(by + qy);
      if (cax == cbx && cay == cby) cax = whole(x1 + qx), cay = whole(y1 + qy), cbx = whole(x2 + qx), cby = whole(y2 + qy);
      KawaraClip(k, cax, cay, cbx, cby, out, true);
    };
    if (x1 == x2) {
      for (double d = 0; d <= P - TilePitch; d += TilePitch) candidate(d);
      for (double d = -TilePitch; d >= N + TilePitch; d -= TilePitch) candidate(d);
    } else {
      for (double d = 0; d >= TilePitch - P; d -= TilePitch) candidate(d);
      for (double d = TilePitch; d <= -N - TilePitch; d += TilePitch) candidate(d);
    }
    return out;
  }
  if (x1 > x2 || (x1 == x2 && y1 > y2)) std::swap(x1, x2), std::swap(y1, y2), std::swap(reach1, reach2);
  const double L = roundEven(std::hypot(x2 - x1, y2 - y1));
  const double s = -std::max(reach2 - L, 0.0), e = std::max(reach1, L);
  for (int t = whole(s); t <= whole(e); t += TilePitch) {
    if (x1 == x2) {
      KawaraClip(k, x1 - W, y1 + t, x1 + W, y1 + t, out);
      continue;
    }
    const double m = (y2 - y1) / (x2 - x1);
    const double qy = std::sqrt(W * W / (m * m + 1)), qx = -m * qy;
    const double px = x1 + std::sqrt(double(t) * t / (m * m + 1)) * sgn(t), py = y1 + (px - x1) * m;
    KawaraClip(k, whole(px - qx), whole(py - qy), whole(px + qx), whole(py + qy), out);
  }
  return out;
}

// The parts of the candidate line (unlimited, through a and b) that lie in
// the face. The line is cut as if moved a hair to either side (a vertex on
// it counts to one side, then to the other); what both cuts share runs
// through the inside. Only a line that meets no inside, as along a side of
// a convex face, keeps what it touches of the outline.
void RoofEngine::KawaraClip(int k, double ax, double ay, double bx, double by, std::vector<TilePiece>& out,
                            bool fromLast) const {
  const auto& f = st_.RoofPtF;
  const int64_t iax = std::llround(ax), iay = std::llround(ay);
  const int64_t dxl = std::llround(bx) - iax, dyl = std::llround(by) - iay;
  if (dxl == 0 && dyl == 0) return;
  auto side = [&](int i) {
    return dxl * (std::llround(f(2, i)) - iay) - dyl * (std::llround(f(1, i)) - iax);
  };
  auto along = [&](double x, double y) { return (x - ax) * dxl + (y - ay) * dyl; };
  auto vertexEnd = [&](int i) {
    return SpanEnd{along(f(1, i), f(2, i)), static_cast<int>(std::llround(f(1, i))),
                   static_cast<int>(std::llround(f(2, i))), whole(f(3, i))};
  };
  using Span = std::pair<SpanEnd, SpanEnd>;
  auto join = [](std::vector<Span> spans) {
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first.t < b.first.t; });
    std::vector<Span> joined;
    for (const Span& s : spans) {
      if (!joined.empty() && s.first.t <= joined.back().second.t) {
        if (s.second.t > joined.back().second.t) joined.back().second = s.second;
      } else {
        joined.push_back(s);
      }
    }
    return joined;
  };
  // The crossings in edge order with a vertex on the line counted to the
  // positive side or not.
  auto crossings = [&](bool onLinePositive) {
    std::vector<SpanEnd> cross;
    auto positive = [&](int64_t sd) { return sd > 0 || (sd == 0 && onLinePositive); };
    for (int i = 1; i <= k - 1; ++i) {
      const int64_t sp = side(i), sq = side(i + 1);
      if (positive(sp) == positive(sq)) continue;
      if (sq == 0) {
        cross.push_back(vertexEnd(i + 1));
        continue;
      }
      if (sp == 0) {
        cross.push_back(vertexEnd(i));
        continue;
      }
      const double px = f(1, i), py = f(2, i), qx = f(1, i + 1), qy = f(2, i + 1);
      const double dxe = qx - px, dye = qy - py;
      const double D = dxe * static_cast<double>(dyl) - dye * static_cast<double>(dxl);
      const double ce = px * dye - dxe * py, cl = static_cast<double>(dyl) * ax - static_cast<double>(dxl) * ay;
      const double x = (dxe * cl - static_cast<double>(dxl) * ce) / D, y = (dye * cl - static_cast<double>(dyl) * ce) / D;
      const double hp = f(3, i), hq = f(3, i + 1);
      const double h = px != qx ? hp + (hq - hp) * (x - px) / (qx - px) : hp + (hq - hp) * (y - py) / (qy - py);
      cross.push_back(SpanEnd{along(x, y), whole(x), whole(y), whole(h)});
    }
    return cross;
  };
  auto pairs = [&](std::vector<SpanEnd> cross) {
    std::stable_sort(cross.begin(), cross.end(), [](const SpanEnd& a, const SpanEnd& b) { return a.t < b.t; });
    std::vector<Span> spans;
    for (size_t j = 0; j + 1 < cross.size(); j += 2) spans.emplace_back(cross[j], cross[j + 1]);
    return join(std::move(spans));
  };
  const std::vector<SpanEnd> crossA = crossings(false);
  const std::vector<Span> A = pairs(crossA), B = pairs(crossings(true));
  std::vector<Span> inside;
  for (const Span& p : A)
    for (const Span& q : B) {
      const SpanEnd& s = p.first.t >= q.first.t ? p.first : q.first;
      const SpanEnd& e = p.second.t <= q.second.t ? p.second : q.second;
      if (e.t > s.t) inside.emplace_back(s, e);
    }
  std::vector<Span> joined;
  if (!inside.empty()) {
    joined = join(inside);
  } else {
    std::vector<Span> all = A;
    all.insert(all.end(), B.begin(), B.end());
    for (int i = 1; i <= k - 1; ++i) {
      if (side(i) != 0 || side(i + 1) != 0) continue;
      SpanEnd a = vertexEnd(i), b = vertexEnd(i + 1);
      if (b.t < a.t) std::swap(a, b);
      all.emplace_back(a, b);
    }
    joined = join(all);
  }
  // Along the line from the end nearer the starting crossing: the first in
  // edge order, the last for lines parallel to the reference edge.
  if (!crossA.empty() && joined.size() > 1) {
    const double startT = fromLast ? crossA.back().t : crossA.front().t;
    if (std::fabs(startT - joined.front().first.t) > std::fabs(startT - joined.back().second.t))
      std::reverse(joined.begin(), joined.end());
  }
  for (const auto& [a, b] : joined) {
    TilePiece t{a.x, a.y, a.h, b.x, b.y, b.h};
    if (std::abs(t.x2 - t.x1) < 30 && std::abs(t.y2 - t.y1) < 30) continue;
    if (t.x1 > t.x2) {
      std::swap(t.x1, t.x2), std::swap(t.y1, t.y2), std::swap(t.h1, t.h2);
    } else if (t.x1 == t.x2 && t.y1 > t.y2) {
      std::swap(t.y1, t.y2), std::swap(t.h1, t.h2);
    }
    out.push_back(t);
  }
}

}  // namespace hx
