// A roof face into the roof lines of one roof: collecting the outline,
// picking the reference edge, the rises and provisional kinds of the edges,
// the heights, and the whole face stored at once or not at all.
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "base/uiport.h"
#include "stages/roof/roofengine.h"
#include "stages/roof/roofwork.h"

namespace hx {

using namespace roof;

QString roofTitle() { return QStringLiteral("屋根伏図入力"); }
QString roofFullMsg() { return QStringLiteral("データの最大容量に達しましたので、一度保存して終って下さい｡"); }
QString roofRangeMsg() {
  return QStringLiteral("屋根の高さまたは座標が範囲を超えますので入力できません｡桁高・軒出・勾配を確かめて下さい｡");
}

namespace {

int64_t nearest(double v) { return static_cast<int64_t>(roundEven(v)); }

// Keeps a panel value inside 32 bits; anything that large is refused later
// when it does not fit its field.
int32_t clamp32(double v) {
  const double r = roundEven(v);
  if (!(r > -2.0e9)) return -2000000000;
  if (r > 2.0e9) return 2000000000;
  return static_cast<int32_t>(r);
}

}  // namespace

RoofFaceParams roofFaceParams(const PlanTables& t, const RoofPanelValues& v, RoofBase base) {
  const int ml = t.ModuleLen;
  const int found = t.KihonSet(1);
  RoofFaceParams p;
  p.base = base;
  p.tileDir = v.tileDir;
  // Checked before any conversion: no panel value reaches one out of range.
  constexpr double Limit = 1e6;
  for (double x : {v.eaveHeight, v.overhang, v.pitch, v.ridgeHeight})
    if (!(std::fabs(x) <= Limit)) p.valid = false;
  if (!p.valid || ml <= 0) {
    p.valid = false;
    return p;
  }
  // The height code of mm, unrounded; out of 16 bits makes the face invalid.
  auto code = [&](double mm) {
    const double c = roundEven((615 - mm / ml * 96) * 10);
    if (!fits16(static_cast<int64_t>(c))) p.valid = false;
    return c;
  };
  p.eaveHeight = clamp32(v.eaveHeight + found);
  const double eaveCode = code(p.eaveHeight);
  p.slope = single(v.pitch / 10.0);
  p.overhang = base == RoofBase::Ridge || base == RoofBase::EaveTip ? 1 : clamp32(v.overhang);
  const int32_t ridge = clamp32(v.ridgeHeight + found);
  switch (base) {
    case RoofBase::Eave:
    case RoofBase::EaveTip:
      p.refLevel = single(96.0 / ml * p.overhang * 10.0 * static_cast<double>(p.slope) + eaveCode);
      break;
    case RoofBase::Ridge:
      code(ridge);
      p.refLevel = single((615.0 - static_cast<double>(ridge) / ml * 96.0) * 10.0);
      break;
    case RoofBase::Flat: p.refLevel = static_cast<float>(eaveCode); break;
  }
  return p;
}

Kyori KijunKyori(double ax, double ay, double bx, double by, double px, double py, float slope) {
  Kyori k;
  const double dx = bx - ax, dy = by - ay;
  if (dx == 0) {
    k.d = static_cast<int>(nearest(std::fabs(px - ax)));
    k.footX = static_cast<int>(nearest(ax));
    k.footY = static_cast<int>(nearest(py));
    if (k.footX > px) k.d = -k.d;
  } else if (dy == 0) {
    k.d = static_cast<int>(nearest(std::fabs(py - ay)));
    k.footX = static_cast<int>(nearest(px));
    k.footY = static_cast<int>(nearest(ay));
    if (k.footY < py) k.d = -k.d;
  } else {
    const double fx = (dy * dy * ax + dx * dx * px + (py - ay) * dx * dy) / (dx * dx + dy * dy);
    const double fy = ay + dy / dx * (fx - ax);
    k.d = static_cast<int>(nearest(std::sqrt((fx - px) * (fx - px) + (fy - py) * (fy - py))));
    k.footX = static_cast<int>(nearest(fx));
    k.footY = static_cast<int>(nearest(fy));
    // The side from the cross product with the line run toward greater x:
    // positive on its smaller-y side, whatever the steepness.
    const double sx = dx > 0 ? dx : -dx, sy = dx > 0 ? dy : -dy;
    if (sx * (py - ay) - sy * (px - ax) > 0) k.d = -k.d;
  }
  k.rise = single(k.d * static_cast<double>(slope));
  return k;
}

RoofEngine::RoofEngine(RoofScope& st, UiPort& ui, RoofDrawHooks hooks) : st_(st), ui_(ui), hooks_(std::move(hooks)) {}

// The outline into RoofPtF; returns the index of its last vertex (the closing
// copy of vertex 1 once three vertices are kept).
int RoofEngine::collectFace(const std::vector<QPointF>& polygon) {
  auto& f = st_.RoofPtF;
  auto snapped = [&](QPointF c) {
    double px = c.x() * 10.0, py = c.y() * 10.0;
    for (int e = 1; e <= 50; ++e) {
      const int rx = st_.RoofPt(1, e), ry = st_.RoofPt(2, e);
      if (rx == RoofPtEmpty && ry == RoofPtEmpty) continue;
      if (std::fabs(rx - px) < 50 && std::fabs(ry - py) < 50) {
        px = rx, py = ry;
        break;
      }
    }
    return std::pair<double, double>{roundEven(px), roundEven(py)};
  };
  auto put = [&](int i, double x, double y) {
    f(1, i) = static_cast<float>(x);
    f(2, i) = static_cast<float>(y);
    f(3, i) = f(4, i) = 0;
  };
  if (polygon.empty()) return 0;
  const auto [x1, y1] = snapped(polygon[0]);
  put(1, x1, y1);
  int n = 1;
  bool closed = false;
  for (size_t j = 1; j < polygon.size() && n < RoofFaceSlots - 1; ++j) {
    auto [px, py] = snapped(polygon[j]);
    // Closing first: the closing click may lie near the last corner. Before
    // three corners a point near the first closes nothing and is dropped.
    if (std::fabs(x1 - px) < 50 && std::fabs(y1 - py) < 50) {
      if (n >= 3) {
        closed = true;
        break;
      }
      ui_.beep();
      continue;
    }
    const double x = f(1, n), y = f(2, n);
    if (std::fabs(px - x) < 80 && std::fabs(py - y) < 80) {
      ui_.beep();
      continue;
    }
    if (std::fabs(x - px) < 50) px = x;
    if (std::fabs(y - py) < 50) py = y;
    put(++n, px, py);
  }
  if (closed || n >= 3) put(++n, x1, y1);
  return n;
}

// The first edge within 20 plan units of the click, bounded by the edge.
int RoofEngine::pickEdge(int k, QPointF pick) const {
  const auto& f = st_.RoofPtF;
  const double qx = roundEven(pick.x() * 10.0), qy = roundEven(pick.y() * 10.0);
  for (int i = 1; i <= k - 1; ++i) {
    double xa = f(1, i), ya = f(2, i), xb = f(1, i + 1), yb = f(2, i + 1);
    if (xa > xb || (xa == xb && ya > yb)) std::swap(xa, xb), std::swap(ya, yb);
    if (!(xa <= qx + 20 && xb >= qx - 20)) continue;
    if (xa == xb || ya == yb) {
      if (ya <= qy + 20 && yb >= qy - 20) return i;
      continue;
    }
    if (qy < std::min(ya, yb) - 20 || qy > std::max(ya, yb) + 20) continue;
    if (std::fabs(xb - xa) < std::fabs(yb - ya)) {
      if (std::fabs(qx - (xa + (qy - ya) * (xb - xa) / (yb - ya))) < 20) return i;
    } else if (std::fabs(qy - (ya + (qx - xa) * (yb - ya) / (xb - xa))) < 20) {
      return i;
    }
  }
  return 0;
}

void RoofEngine::hipTest(int edge, int e, int o, int r) {
  auto& f = st_.RoofPtF;
  const double x1 = f(1, r), y1 = f(2, r), x2 = f(1, r + 1), y2 = f(2, r + 1);
  const double xe = f(1, e), ye = f(2, e), xo = f(1, o), yo = f(2, o);
  const int64_t n = std::max(static_cast<int64_t>(std::fabs(xo - xe)) / 240, static_cast<int64_t>(std::fabs(yo - ye)) / 240) + 1;
  const double tx = xe + (xo - xe) / static_cast<double>(n), ty = ye + (yo - ye) / static_cast<double>(n);
  int k = kind::Valley;
  if (y1 == y2) {
    if (tx >= std::min(x1, x2) && tx <= std::max(x1, x2)) k = kind::Hip;
  } else if (x1 == x2) {
    if (ty >= std::min(y1, y2) && ty <= std::max(y1, y2)) k = kind::Hip;
  } else {
    const double dx = x2 - x1, dy = y2 - y1;
    const double fx = (dy * dy * x1 + dx * dx * tx + (ty - y1) * dx * dy) / (dx * dx + dy * dy);
    const double fy = y1 + dy / dx * (fx - x1);
    if (fx >= std::min(x1, x2) && fx <= std::max(x1, x2)) {
      const double yl = y1 + std::fabs(fx - x1) * (y2 - y1) / std::fabs(x2 - x1);
      if (yl - 30 < fy && fy < yl + 30) k = kind::Hip;
    }
  }
  f(4, edge) = static_cast<float>(k);
}

FaceExtent RoofEngine::MenKindSet(int k, int r, float slope) {
  auto& f = st_.RoofPtF;
  const double x1 = f(1, r), y1 = f(2, r), x2 = f(1, r + 1), y2 = f(2, r + 1);
  FaceExtent ext;
  const int edges = k - 1;
  for (int step = 0; step < edges; ++step) {
    const int i = (r - 1 + step) % edges + 1;
    const int a = i, b = i + 1;
    if (step == 0) {
      f(4, a) = kind::Eave;
      f(3, a) = f(3, b) = 0;
      continue;
    }
    const Kyori ka = KijunKyori(x1, y1, x2, y2, f(1, a), f(2, a), slope);
    f(3, a) = ka.rise;
    ext.reach2 = std::max(ext.reach2, single(std::hypot(ka.footX - x2, ka.footY - y2)));
    const Kyori kb = KijunKyori(x1, y1, x2, y2, f(1, b), f(2, b), slope);
    f(3, b) = kb.rise;
    ext.reach1 = std::max(ext.reach1, single(std::hypot(kb.footX - x1, kb.footY - y1)));
    ext.maxAbs = std::max({ext.maxAbs, std::abs(ka.d), std::abs(kb.d)});
    ext.maxSigned = std::max({ext.maxSigned, ka.d, kb.d});
    ext.minSigned = std::min({ext.minSigned, ka.d, kb.d});
    const double len = std::hypot(f(1, b) - f(1, a), f(2, b) - f(2, a));
    if (roundEven(ka.rise) == roundEven(kb.rise))
      f(4, a) = kind::Ridge;
    else if (std::fabs(std::abs(ka.d - kb.d) - len) < 20)
      f(4, a) = kind::Verge;
    else if (kb.d == 0)
      hipTest(a, b, a, r);
    else if (ka.d == 0)
      hipTest(a, a, b, r);
    else
      f(4, a) = kind::Hip;
  }
  ext.side = ext.maxSigned > std::abs(ext.minSigned) ? 1.0f : -1.0f;
  return ext;
}

FaceResult RoofEngine::YaneMen(const RoofFaceParams& p, const std::vector<QPointF>& polygon, QPointF pick) {
  auto& f = st_.RoofPtF;
  auto refuse = [&](const QString& msg) {
    ui_.beep();
    ui_.msgBox(msg, mb::OkOnly, roofTitle());
    return FaceResult::Refused;
  };
  ui_.beep();
  // Values no face can hold are refused before any arithmetic: a face must
  // fit the 16-bit plan, and its pitch and reference level be numbers.
  const bool sloped = p.mode() != 2;
  bool fine = p.valid && std::isfinite(p.refLevel) && std::fabs(p.refLevel) <= 32767 && std::isfinite(p.slope) &&
              p.slope >= 0 && p.slope <= 10 && st_.ModuleLen > 0;
  for (const QPointF& c : polygon)
    fine = fine && std::fabs(c.x() * 10) <= 32767 && std::fabs(c.y() * 10) <= 32767;
  if (sloped) fine = fine && std::isfinite(pick.x()) && std::isfinite(pick.y());
  if (!fine) return refuse(roofRangeMsg());
  const int k = collectFace(polygon);
  if (k < 4) return FaceResult::TooFewEdges;
  ui_.beep();

  const int mode = p.mode();
  const int roofNo = nextRoofNo(st_);
  struct NewLine {
    int x1, y1, h1, x2, y2, h2, kind;
  };
  std::vector<NewLine> lines;
  std::vector<TilePiece> tiles;
  auto edge = [&](int i, double h1, double h2, int kd) {
    lines.push_back(NewLine{static_cast<int>(f(1, i)), static_cast<int>(f(2, i)), static_cast<int>(nearest(h1)),
                            static_cast<int>(f(1, i + 1)), static_cast<int>(f(2, i + 1)), static_cast<int>(nearest(h2)),
                            kd});
  };

  if (mode == 2) {
    for (int i = 1; i <= k - 1; ++i) {
      f(4, i) = kind::Eave;
      edge(i, p.refLevel, p.refLevel, kind::Eave);
    }
  } else {
    const int r = pickEdge(k, pick);
    if (r == 0) return FaceResult::NoReferenceEdge;
    ui_.beep();
    const FaceExtent ext = MenKindSet(k, r, p.slope);
    if (roofLineCount(st_) + 1 + (k - 1) > 300 || roofNo > 100) return refuse(roofFullMsg());
    const double sign = mode == 0 ? -ext.side : ext.side;
    for (int i = 1; i <= k - 1; ++i) {
      const double hi = p.refLevel + sign * f(3, i), hj = p.refLevel + sign * f(3, i + 1);
      int kd = static_cast<int>(f(4, i));
      if (mode == 1) {
        static const int swapKind[] = {0, kind::Ridge, kind::Verge, kind::Eave, kind::Valley, kind::Hip};
        if (kd >= 1 && kd <= 5) kd = swapKind[kd];
        f(4, i) = static_cast<float>(kd);
      }
      f(3, i) = static_cast<float>(hi);
      edge(i, hi, hj, kd);
    }
    f(3, k) = static_cast<float>(p.refLevel + sign * f(3, k));
    tiles = KawaraSweep(k, r, ext, p.tileDir);
  }

  // Lines too short along both axes are dropped, as one line at a time would.
  std::erase_if(lines, [](const NewLine& l) { return std::abs(l.x2 - l.x1) < 3 && std::abs(l.y2 - l.y1) < 3; });

  // The whole face fits, or nothing of it is stored: counters that name a
  // place in their tables, room for every line.
  const int64_t nl = st_.RoofCnt(1), nt = st_.RoofCnt(2);
  const int64_t nLines = static_cast<int64_t>(lines.size()), nTiles = static_cast<int64_t>(tiles.size());
  if (nl < 1 || nt < 1) return refuse(roofFullMsg());
  if (nl - 1 + nLines > MaxRoofLines || (nLines > 0 && !st_.RoofLineTbl.has(9, static_cast<int>(nl + nLines - 1))))
    return refuse(roofFullMsg());
  if (nt - 1 + nTiles > MaxTileLines - 1 || (nTiles > 0 && !st_.RoofAuxTbl.has(9, static_cast<int>(nt + nTiles - 1))))
    return refuse(roofFullMsg());
  const int64_t overFloor = int64_t{p.overhang} * 10 + st_.CurFloor;
  bool fits = fits16(overFloor) && fits16(p.eaveHeight) && fits16(int64_t{roofNo} * 100 + 7);
  // A height code whose height in mm the 3D build cannot hold is refused too.
  const int ml = st_.ModuleLen;
  auto height = [&](int code) { return fits16(code) && fits16(heightFromCode(code, ml)); };
  for (const NewLine& l : lines)
    fits = fits && fits16(l.x1) && fits16(l.y1) && height(l.h1) && fits16(l.x2) && fits16(l.y2) && height(l.h2);
  for (const TilePiece& t : tiles)
    fits = fits && fits16(t.x1) && fits16(t.y1) && height(t.h1) && fits16(t.x2) && fits16(t.y2) && height(t.h2);
  if (!fits) return refuse(roofRangeMsg());

  // Each line is stored, then drawn, as steps of their own: a retry after a
  // failure repeats that step only. A line's count is raised last, so a
  // repeated store writes the same entry again.
  auto run = [this](const std::function<void()>& f) {
    if (step)
      step(f);
    else
      f();
  };
  for (NewLine l : lines) {
    if (l.x1 > l.x2) {
      std::swap(l.x1, l.x2), std::swap(l.y1, l.y2), std::swap(l.h1, l.h2);
    } else if (l.x1 == l.x2 && l.y1 > l.y2) {
      std::swap(l.y1, l.y2), std::swap(l.h1, l.h2);
    }
    bool full = false;
    int n = 0;
    run([&] {
      n = st_.RoofCnt(1);
      RoofAdded = 1;
      if (n > MaxRoofLines || !st_.RoofLineTbl.has(9, n)) {
        full = true;
        return;
      }
      writeRoofLine(st_, n, l.x1, l.y1, l.h1, l.x2, l.y2, l.h2, roofNo, l.kind, p.overhang, st_.CurFloor,
                    p.eaveHeight);
      st_.RoofCnt(1) = to16(n + 1);
    });
    if (full) return refuse(roofFullMsg());
    run([&] {
      st_.CurStep = to16(n);
      if (hooks_.yaneLine) hooks_.yaneLine();
    });
    st_.CurStep = 0;
    if (st_.CurPtKind == 7) st_.CurPtKind = 6;
  }
  for (const TilePiece& t : tiles) {
    bool full = false;
    run([&] {
      const int n = st_.RoofCnt(2);
      if (n > MaxTileLines - 1 || !st_.RoofAuxTbl.has(9, n)) {
        full = true;
        return;
      }
      writeTileLine(st_, n, t.x1, t.y1, t.h1, t.x2, t.y2, t.h2, roofNo, st_.CurFloor, p.eaveHeight);
      st_.RoofCnt(2) = to16(n + 1);
    });
    if (full) return refuse(roofFullMsg());
    run([&] {
      if (hooks_.tileLine) hooks_.tileLine(t.x1, t.y1, t.x2, t.y2);
    });
  }
  run([&] { st_.RoofCnt(3) = to16(roofNo + 1); });
  return FaceResult::Stored;
}

}  // namespace hx
