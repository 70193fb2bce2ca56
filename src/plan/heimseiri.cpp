// The element clean-up of a save: coincident columns merged, walls cut where
// other elements of their floor cross or touch them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/vb.h"
#include "plan/planviews.h"
#include "plan/recordfiles.h"

namespace hx {
namespace {

struct Elem {
  std::array<int16_t, 9> v;
  int16_t x1() const { return v[0]; }
  int16_t y1() const { return v[1]; }
  int16_t x2() const { return v[2]; }
  int16_t y2() const { return v[3]; }
  int16_t kind() const { return v[4]; }
  ElemKind cls() const { return elemKind(v[4]); }
};

// One floor's elements, copied out of the table for the passes and written
// back afterwards. Entries 1 to `hi` (the table's last index).
class Floor {
 public:
  Floor(PlanTables& t, int f) : t_(t), f_(f), hi_(t.PlanElemTbl.hi(2)), cnt_(t.PlanElemCnt(f)) {
    e_.resize(static_cast<size_t>(std::max(hi_, 0) + 1));
    if (hi_ >= 1) stride_ = &t.PlanElemTbl(2, f, hi_) - &t.PlanElemTbl(1, f, hi_);
    // The passes read no entry past the counter; entries past it are taken
    // only when a piece is appended there.
    fetch(std::min(hi_, std::max(cnt_ - 1, 1)));
  }
  void store() {
    for (int e = 1; e <= copied_; ++e) {
      int16_t* p = &t_.PlanElemTbl(1, f_, e);
      for (int i = 0; i < 9; ++i) p[i * stride_] = e_[static_cast<size_t>(e)].v[static_cast<size_t>(i)];
    }
    t_.PlanElemCnt(f_) = static_cast<int16_t>(cnt_);
  }
  // Copies entries up to `last` out of the table.
  void fetch(int last) {
    for (int e = std::max({copied_ + 1, 1, t_.PlanElemTbl.lo(2)}); e <= last; ++e) {
      const int16_t* p = &t_.PlanElemTbl(1, f_, e);
      for (int i = 0; i < 9; ++i) e_[static_cast<size_t>(e)].v[static_cast<size_t>(i)] = p[i * stride_];
    }
    copied_ = std::max(copied_, last);
  }

  // Every loop runs from entry 1 and stops after the entry at or past the
  // counter less one, read anew each time, so appended entries are visited.
  bool lastOfLoop(int e) const { return e >= cnt_ - 1 || e >= hi_; }
  bool usable() const { return hi_ >= 1; }

  void columnMerge();
  void wallSplit();

 private:
  struct Box {
    int xmin, xmax, ymin, ymax;
  };
  Box boxOf(int e) const;
  void setBox(int e) {
    const Box b = boxOf(e);
    const size_t k = static_cast<size_t>(e);
    bxmin_[k] = static_cast<int16_t>(b.xmin), bxmax_[k] = static_cast<int16_t>(b.xmax);
    bymin_[k] = static_cast<int16_t>(b.ymin), bymax_[k] = static_cast<int16_t>(b.ymax);
  }
  void gatherNear(int last, const Box& w);
  void splitWall(int i);
  // Examines element j against the wall i whose current box is wb; cuts the
  // wall when j crosses it. False when the table is full.
  bool examine(int i, int j, Box& wb);

  PlanTables& t_;
  int f_;
  int hi_;
  int cnt_;
  ptrdiff_t stride_ = 0;
  int copied_ = 0;
  std::vector<Elem> e_;
  // The boxes of the elements, one array per bound, so the search for the
  // elements near a wall runs over plain arrays. A removed element gets a box
  // that meets almost nothing; it is passed over by its kind anyway.
  std::vector<int16_t> bxmin_, bxmax_, bymin_, bymax_;
  std::vector<int> near_;
};

void Floor::columnMerge() {
  // Only columns take part, so both loops run over the columns in index
  // order (the counter does not move in this pass), with their class and
  // start point at hand; a removed column gets class 0.
  std::vector<int> idx;
  std::vector<int> cls, x, y;
  for (int e = 1;; ++e) {
    const Elem& c = e_[static_cast<size_t>(e)];
    if (isFirstPointOnly(c.cls())) {
      idx.push_back(e);
      cls.push_back(static_cast<int>(c.cls()));
      x.push_back(c.x1());
      y.push_back(c.y1());
    }
    if (lastOfLoop(e)) break;
  }
  const size_t n = idx.size();
  // Only columns less than 30 apart on both axes affect each other: the
  // partners of each column are found in x order and then taken in index
  // order, which is what a pass over all columns would meet.
  std::vector<size_t> byX(n);
  for (size_t a = 0; a < n; ++a) byX[a] = a;
  std::sort(byX.begin(), byX.end(), [&](size_t p, size_t q) { return x[p] != x[q] ? x[p] < x[q] : p < q; });
  std::vector<int> sortedX(n);
  for (size_t k = 0; k < n; ++k) sortedX[k] = x[byX[k]];
  std::vector<size_t> partners;
  for (size_t a = 0; a < n; ++a) {
    const int ca = cls[a];
    if (ca == 0) continue;
    const bool half = ca == 9 || ca == 10;
    partners.clear();
    const auto from = std::lower_bound(sortedX.begin(), sortedX.end(), x[a] - 29);
    for (auto it = from; it != sortedX.end() && *it <= x[a] + 29; ++it) {
      const size_t b = byX[static_cast<size_t>(it - sortedX.begin())];
      if (b != a && std::abs(y[a] - y[b]) < 30) partners.push_back(b);
    }
    std::sort(partners.begin(), partners.end());
    for (size_t b : partners) {
      const int cb = cls[b];
      if (cb == 0) continue;
      if (half && x[a] == x[b] && y[a] == y[b]) {
        cls[b] = 0;
      } else if (ca == cb) {
        cls[b] = 0;
      } else {
        cls[a] = 0;
        break;
      }
    }
  }
  for (size_t a = 0; a < n; ++a)
    if (cls[a] == 0) e_[static_cast<size_t>(idx[a])].v[4] = 0;
}

Floor::Box Floor::boxOf(int e) const {
  const Elem& x = e_[static_cast<size_t>(e)];
  if (x.kind() == 0) return {32767, -32768, 32767, -32768};
  if (isPointElem(x.cls())) return {x.x1(), x.x1(), x.y1(), x.y1()};
  return {std::min(x.x1(), x.x2()), std::max(x.x1(), x.x2()), std::min(x.y1(), x.y2()), std::max(x.y1(), x.y2())};
}

void Floor::wallSplit() {
  for (auto* v : {&bxmin_, &bxmax_, &bymin_, &bymax_}) v->assign(e_.size(), 0);
  for (int e = 1; e <= hi_; ++e) setBox(e);
  for (int i = 1;; ++i) {
    const Elem& w = e_[static_cast<size_t>(i)];
    // Bay-window walls (hundreds digit 3) are never cut.
    if (cnt_ <= MaxPlanElems && w.cls() == ElemKind::Wall && !isBayWindow(w.kind())) {
      splitWall(i);
      setBox(i);
    }
    if (lastOfLoop(i)) break;
  }
}

// The elements 1 to `last` whose boxes meet the box, in index order, into
// near_. The boxes are kept as 16-bit values so eight are compared at once.
void Floor::gatherNear(int last, const Box& w) {
  near_.clear();
  const int16_t* xmin = bxmin_.data();
  const int16_t* xmax = bxmax_.data();
  const int16_t* ymin = bymin_.data();
  const int16_t* ymax = bymax_.data();
  int j = 1;
#ifdef __SSE2__
  const __m128i wxmin = _mm_set1_epi16(static_cast<int16_t>(w.xmin)), wxmax = _mm_set1_epi16(static_cast<int16_t>(w.xmax));
  const __m128i wymin = _mm_set1_epi16(static_cast<int16_t>(w.ymin)), wymax = _mm_set1_epi16(static_cast<int16_t>(w.ymax));
  for (; j + 8 <= last + 1; j += 8) {
    auto load = [j](const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j)); };
    // a >= b is not (b > a).
    const __m128i miss = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(wxmin, load(xmax)), _mm_cmpgt_epi16(load(xmin), wxmax)),
                                      _mm_or_si128(_mm_cmpgt_epi16(wymin, load(ymax)), _mm_cmpgt_epi16(load(ymin), wymax)));
    int hits = ~_mm_movemask_epi8(miss) & 0xFFFF;
    while (hits) {
      const int bit = __builtin_ctz(static_cast<unsigned>(hits));
      near_.push_back(j + bit / 2);
      hits &= ~(3 << bit);
    }
  }
#endif
  for (; j <= last; ++j)
    if (xmax[j] >= w.xmin && w.xmax >= xmin[j] && ymax[j] >= w.ymin && w.ymax >= ymin[j]) near_.push_back(j);
}

void Floor::splitWall(int i) {
  Box wb = boxOf(i);
  // The wall only ever gets shorter, so the elements whose boxes meet its
  // first box are all it can meet. They are taken in index order, then the
  // pieces appended meanwhile, as one pass from entry 1 up would take them.
  const int first = std::min(std::max(cnt_ - 1, 1), hi_);
  gatherNear(first, wb);
  for (int j : near_)
    if (j != i && !examine(i, j, wb)) return;
  for (int j = first + 1; j <= hi_ && j <= cnt_ - 1; ++j)
    if (j != i && !examine(i, j, wb)) return;
}

bool Floor::examine(int i, int j, Box& wb) {
  if (e_[static_cast<size_t>(j)].kind() == 0) return true;
  const Box jb = boxOf(j);
  if (!(jb.xmax >= wb.xmin && wb.xmax >= jb.xmin && jb.ymax >= wb.ymin && wb.ymax >= jb.ymin)) return true;
  Elem& wall = e_[static_cast<size_t>(i)];
  const int64_t x1 = wall.x1(), y1 = wall.y1(), x2 = wall.x2(), y2 = wall.y2();
  const Elem& o = e_[static_cast<size_t>(j)];
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t xj1 = o.x1(), yj1 = o.y1();
  const bool point = isPointElem(o.cls());
  const int64_t dxj = point ? 0 : o.x2() - xj1, dyj = point ? 0 : o.y2() - yj1;
  double px = 0, py = 0;
  bool cross = false;
  if (dxj == 0 && dyj == 0) {
    px = static_cast<double>(xj1);
    py = static_cast<double>(yj1);
    if (dx != 0)
      cross = static_cast<double>(y1) + (static_cast<double>(dy) / static_cast<double>(dx)) * (px - static_cast<double>(x1)) == py;
    else
      cross = xj1 == x1;
  } else {
    // The products need more than 32 bits; the numerators stay exact in a
    // double.
    const int64_t cw = dy * x1 - dx * y1;
    const int64_t cj = dyj * xj1 - dxj * yj1;
    const int64_t det = dx * dyj - dy * dxj;
    if (det != 0) {
      px = static_cast<double>(dx * cj - dxj * cw) / static_cast<double>(det);
      py = static_cast<double>(dy * cj - dyj * cw) / static_cast<double>(det);
      cross = px >= jb.xmin && px <= jb.xmax && py >= jb.ymin && py <= jb.ymax;
    }
  }
  if (!cross || px < wb.xmin || px > wb.xmax || py < wb.ymin || py > wb.ymax) return true;
  const bool nearStart = std::fabs(static_cast<double>(x1) - px) < 20 && std::fabs(static_cast<double>(y1) - py) < 20;
  const bool nearEnd = std::fabs(static_cast<double>(x2) - px) < 20 && std::fabs(static_cast<double>(y2) - py) < 20;
  if (nearStart || nearEnd) return true;
  // The table is full: the wall keeps the rest uncut.
  if (cnt_ > hi_ || cnt_ < 1) return false;
  const int16_t rx = static_cast<int16_t>(roundEven(px));
  const int16_t ry = static_cast<int16_t>(roundEven(py));
  fetch(cnt_);
  Elem& piece = e_[static_cast<size_t>(cnt_)];
  piece.v[0] = rx;
  piece.v[1] = ry;
  for (int k = 2; k < 8; ++k) piece.v[static_cast<size_t>(k)] = wall.v[static_cast<size_t>(k)];
  setBox(cnt_);
  ++cnt_;
  wall.v[2] = rx;
  wall.v[3] = ry;
  wb = boxOf(i);
  return true;
}

}  // namespace

void HeimSeiri(PlanTables& t, int n) {
  const int nf = std::min(n, Floors);
  std::vector<Floor> floors;
  floors.reserve(static_cast<size_t>(std::max(nf, 0)));
  for (int f = 1; f <= nf; ++f) floors.emplace_back(t, f);
  for (Floor& fl : floors)
    if (fl.usable()) fl.columnMerge();
  for (Floor& fl : floors)
    if (fl.usable()) fl.wallSplit();
  for (Floor& fl : floors) fl.store();
}

}  // namespace hx
