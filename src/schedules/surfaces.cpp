#include "schedules/surfaces.h"

#include <algorithm>
#include <cmath>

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

// Cells of 256 plan units; an element over more cells than this is kept
// aside and met by every room.
constexpr int CellShift = 8;
constexpr int MaxCellsPerElem = 64;

// One element's share of a room's wall area: its length, and the opening it
// cuts out.
void addElement(const PlanElem& e, int moduleLen, double h, int64_t& length, double& openings) {
  const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
  const auto n = static_cast<int64_t>(roundEven(std::sqrt(dx * dx + dy * dy)));
  length += n;
  openings += openingArea(e, wallMetres(static_cast<double>(n), moduleLen), h);
}

}  // namespace

WallElementIndex::WallElementIndex(std::vector<PlanElem> elems) : elems_(std::move(elems)) {
  const int n = static_cast<int>(elems_.size());
  reach_.reserve(elems_.size());
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < n; ++i) {
    const PlanElem& e = elems_[static_cast<size_t>(i)];
    const TestPoints p = testPoints(e);
    const Box b{std::min({e.x1, e.x2, p.ax, p.bx}), std::min({e.y1, e.y2, p.ay, p.by}),
                std::max({e.x1, e.x2, p.ax, p.bx}), std::max({e.y1, e.y2, p.ay, p.by})};
    reach_.push_back(b);
    if (i == 0) minX = b.x0, minY = b.y0, maxX = b.x1, maxY = b.y1;
    minX = std::min(minX, b.x0), minY = std::min(minY, b.y0);
    maxX = std::max(maxX, b.x1), maxY = std::max(maxY, b.y1);
  }
  seen_.assign(elems_.size(), 0);
  if (n == 0) return;
  originX_ = minX, originY_ = minY;
  cols_ = ((maxX - minX) >> CellShift) + 1;
  rows_ = ((maxY - minY) >> CellShift) + 1;
  // Count, then fill: one list for all cells.
  std::vector<int> count(static_cast<size_t>(cols_) * static_cast<size_t>(rows_) + 1, 0);
  auto each = [&](const Box& b, auto&& f) {
    for (int cy = cellY(b.y0); cy <= cellY(b.y1); ++cy)
      for (int cx = cellX(b.x0); cx <= cellX(b.x1); ++cx) f(static_cast<size_t>(cy) * cols_ + cx);
  };
  auto isWide = [&](const Box& b) {
    return int64_t{cellX(b.x1) - cellX(b.x0) + 1} * (cellY(b.y1) - cellY(b.y0) + 1) > MaxCellsPerElem;
  };
  for (int i = 0; i < n; ++i) {
    const Box& b = reach_[static_cast<size_t>(i)];
    if (isWide(b)) wide_.push_back(i);
    else each(b, [&](size_t c) { ++count[c + 1]; });
  }
  for (size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
  cellStart_ = count;
  cellItems_.resize(static_cast<size_t>(count.back()));
  for (int i = 0; i < n; ++i) {
    const Box& b = reach_[static_cast<size_t>(i)];
    if (!isWide(b)) each(b, [&](size_t c) { cellItems_[static_cast<size_t>(count[c]++)] = i; });
  }
}

int WallElementIndex::cellX(int x) const { return std::clamp((x - originX_) >> CellShift, 0, cols_ - 1); }
int WallElementIndex::cellY(int y) const { return std::clamp((y - originY_) >> CellShift, 0, rows_ - 1); }

void WallElementIndex::candidates(const Room& r, std::vector<int>& out) const {
  out.clear();
  if (elems_.empty()) return;
  // What a room can hold lies in the box of its corners.
  Box q{std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
  if (r.form == RoomForm::Triangle)
    q = {std::min(q.x0, r.x3), std::min(q.y0, r.y3), std::max(q.x1, r.x3), std::max(q.y1, r.y3)};
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  auto meets = [&](int i) {
    const Box& b = reach_[static_cast<size_t>(i)];
    return b.x0 <= q.x1 && b.x1 >= q.x0 && b.y0 <= q.y1 && b.y1 >= q.y0;
  };
  auto take = [&](int i) {
    unsigned& s = seen_[static_cast<size_t>(i)];
    if (s == stamp_) return;
    s = stamp_;
    if (meets(i)) out.push_back(i);
  };
  for (int i : wide_) take(i);
  const Box all{originX_, originY_, originX_ + (cols_ << CellShift) - 1, originY_ + (rows_ << CellShift) - 1};
  if (q.x1 >= all.x0 && q.x0 <= all.x1 && q.y1 >= all.y0 && q.y0 <= all.y1) {
    for (int cy = cellY(q.y0); cy <= cellY(q.y1); ++cy)
      for (int cx = cellX(q.x0); cx <= cellX(q.x1); ++cx) {
        const size_t c = static_cast<size_t>(cy) * cols_ + cx;
        for (int k = cellStart_[c]; k < cellStart_[c + 1]; ++k) take(cellItems_[static_cast<size_t>(k)]);
      }
  }
  std::sort(out.begin(), out.end());
}

double SiageWallArea(const std::vector<PlanElem>& elems, int moduleLen, const Room& r, double h) {
  // 64-bit sums: a large room's walls overflow no 16-bit total.
  int64_t length = 0;
  double openings = 0;
  for (const PlanElem& e : elems)
    if (SiageBelongs(e, r)) addElement(e, moduleLen, h, length, openings);
  return wallMetres(static_cast<double>(length), moduleLen) * h - openings;
}

double SiageWallArea(const WallElementIndex& index, int moduleLen, const Room& r, double h) {
  thread_local std::vector<int> near;
  index.candidates(r, near);
  int64_t length = 0;
  double openings = 0;
  for (int i : near) {
    const PlanElem& e = index.elements()[static_cast<size_t>(i)];
    if (SiageBelongs(e, r)) addElement(e, moduleLen, h, length, openings);
  }
  return wallMetres(static_cast<double>(length), moduleLen) * h - openings;
}

double SiageWallArea(const PlanTables& t, int floor, const Room& r, double h) {
  return SiageWallArea(WallElementIndex(wallElements(t, floor)), t.ModuleLen, r, h);
}

void SiageSurface(SiageEntry& e, const WallElementIndex& elems, int moduleLen, int floor) {
  double h = e.height / 1000.0;
  if (h < 1) h = 2.4;
  const int kind = e.room.kind;
  if (e.floorFlag == 0 || kind == 15) e.floorArea = 0;
  else if (kind == 12 && floor == 2) e.floorArea = 0;
  else e.floorCode = e.floorRow = 1;
  if (floor == 1 && (kind == 15 || kind == 12)) e.ceilArea = 0;
  else if (e.ceilFlag != 0) e.ceilCode = e.ceilRow = 1;
  if (e.wallFlag == 0) return;
  e.wallArea = single(SiageWallArea(elems, moduleLen, e.room, h));
  e.wallCode = e.wallRow = 1;
}

}  // namespace hx
