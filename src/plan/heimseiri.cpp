// The element clean-up of a save: coincident columns merged, walls cut where
// other elements of their floor cross or touch them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/vb.h"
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
  int cls() const { return elemClass(v[4]); }
};

bool isColumn(int cls) { return cls == 3 || cls == 9 || cls == 10; }

// One floor's elements, copied out of the table for the passes and written
// back afterwards. Entries 1 to `hi` (the table's last index).
class Floor {
 public:
  Floor(PlanTables& t, int f) : t_(t), f_(f), hi_(t.PlanElemTbl.hi(2)) {
    e_.resize(static_cast<size_t>(std::max(hi_, 0) + 1));
    for (int e = std::max(1, t.PlanElemTbl.lo(2)); e <= hi_; ++e)
      for (int i = 1; i <= 9; ++i) e_[static_cast<size_t>(e)].v[static_cast<size_t>(i - 1)] = t.PlanElemTbl(i, f, e);
    cnt_ = t.PlanElemCnt(f);
  }
  void store() {
    for (int e = std::max(1, t_.PlanElemTbl.lo(2)); e <= hi_; ++e)
      for (int i = 1; i <= 9; ++i) t_.PlanElemTbl(i, f_, e) = e_[static_cast<size_t>(e)].v[static_cast<size_t>(i - 1)];
    t_.PlanElemCnt(f_) = static_cast<int16_t>(cnt_);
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
  void splitWall(int i);

  PlanTables& t_;
  int f_;
  int hi_;
  int cnt_ = 1;
  std::vector<Elem> e_;
  std::vector<Box> box_;
};

void Floor::columnMerge() {
  for (int i = 1;; ++i) {
    Elem& a = e_[static_cast<size_t>(i)];
    if (isColumn(a.cls())) {
      for (int j = 1;; ++j) {
        Elem& b = e_[static_cast<size_t>(j)];
        if (j != i && isColumn(b.cls())) {
          const int ca = a.cls(), cb = b.cls();
          if ((ca == 9 || ca == 10) && a.x1() == b.x1() && a.y1() == b.y1()) {
            b.v[4] = 0;
          } else if (std::abs(a.x1() - b.x1()) < 30 && std::abs(a.y1() - b.y1()) < 30) {
            if (ca == cb) {
              b.v[4] = 0;
            } else {
              a.v[4] = 0;
              break;
            }
          }
        }
        if (lastOfLoop(j)) break;
      }
    }
    if (lastOfLoop(i)) break;
  }
}

Floor::Box Floor::boxOf(int e) const {
  const Elem& x = e_[static_cast<size_t>(e)];
  if (x.kind() == 0) {
    // Never overlaps anything.
    constexpr int big = std::numeric_limits<int>::max();
    return {big, -big, big, -big};
  }
  if (onePointClass(x.cls())) return {x.x1(), x.x1(), x.y1(), x.y1()};
  return {std::min(x.x1(), x.x2()), std::max(x.x1(), x.x2()), std::min(x.y1(), x.y2()), std::max(x.y1(), x.y2())};
}

void Floor::wallSplit() {
  box_.resize(e_.size());
  for (int e = 1; e <= hi_; ++e) box_[static_cast<size_t>(e)] = boxOf(e);
  for (int i = 1;; ++i) {
    const Elem& w = e_[static_cast<size_t>(i)];
    // Bay-window walls (hundreds digit 3) are never cut.
    if (cnt_ <= MaxPlanElems && w.cls() == 1 && (w.kind() / 100) % 10 != 3) {
      splitWall(i);
      box_[static_cast<size_t>(i)] = boxOf(i);
    }
    if (lastOfLoop(i)) break;
  }
}

void Floor::splitWall(int i) {
  const int64_t x1 = e_[static_cast<size_t>(i)].x1(), y1 = e_[static_cast<size_t>(i)].y1();
  int64_t x2 = e_[static_cast<size_t>(i)].x2(), y2 = e_[static_cast<size_t>(i)].y2();
  Box wb{static_cast<int>(std::min(x1, x2)), static_cast<int>(std::max(x1, x2)), static_cast<int>(std::min(y1, y2)),
         static_cast<int>(std::max(y1, y2))};
  for (int j = 1;; ++j) {
    const Box& jb = box_[static_cast<size_t>(j)];
    if (j != i && jb.xmax >= wb.xmin && wb.xmax >= jb.xmin && jb.ymax >= wb.ymin && wb.ymax >= jb.ymin) {
      const Elem& o = e_[static_cast<size_t>(j)];
      const int64_t dx = x2 - x1, dy = y2 - y1;
      const int64_t xj1 = o.x1(), yj1 = o.y1();
      const bool point = onePointClass(o.cls());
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
        // The products need more than 32 bits; the numerators stay exact in
        // a double.
        const int64_t cw = dy * x1 - dx * y1;
        const int64_t cj = dyj * xj1 - dxj * yj1;
        const int64_t det = dx * dyj - dy * dxj;
        if (det != 0) {
          px = static_cast<double>(dx * cj - dxj * cw) / static_cast<double>(det);
          py = static_cast<double>(dy * cj - dyj * cw) / static_cast<double>(det);
          cross = px >= jb.xmin && px <= jb.xmax && py >= jb.ymin && py <= jb.ymax;
        }
      }
      cross = cross && px >= wb.xmin && px <= wb.xmax && py >= wb.ymin && py <= wb.ymax;
      const bool nearStart = std::fabs(static_cast<double>(x1) - px) < 20 && std::fabs(static_cast<double>(y1) - py) < 20;
      const bool nearEnd = std::fabs(static_cast<double>(x2) - px) < 20 && std::fabs(static_cast<double>(y2) - py) < 20;
      if (cross && !nearStart && !nearEnd) {
        // The table is full: the wall keeps the rest uncut.
        if (cnt_ > hi_ || cnt_ < 1) return;
        const int16_t rx = static_cast<int16_t>(roundEven(px));
        const int16_t ry = static_cast<int16_t>(roundEven(py));
        Elem& piece = e_[static_cast<size_t>(cnt_)];
        Elem& wall = e_[static_cast<size_t>(i)];
        piece.v[0] = rx;
        piece.v[1] = ry;
        for (int k = 2; k < 8; ++k) piece.v[static_cast<size_t>(k)] = wall.v[static_cast<size_t>(k)];
        box_[static_cast<size_t>(cnt_)] = boxOf(cnt_);
        ++cnt_;
        wall.v[2] = rx;
        wall.v[3] = ry;
        x2 = rx;
        y2 = ry;
        wb = {static_cast<int>(std::min(x1, x2)), static_cast<int>(std::max(x1, x2)), static_cast<int>(std::min(y1, y2)),
              static_cast<int>(std::max(y1, y2))};
      }
    }
    if (lastOfLoop(j)) break;
  }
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
