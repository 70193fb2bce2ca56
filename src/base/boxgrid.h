// Entries of a table by the cells of a square grid that their boxes (edges
// included) cover: a query reads only the entries of the cells it meets, in
// table order. For lookups whose entries can answer only inside their box
// (the scene build's probes, the take-off's walls of a room): the others are
// left out without changing any answer, and a floor of thousands of entries
// is not read whole for every query.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace hx {

class BoxGrid {
 public:
  struct Box {
    double xmin, xmax, zmin, zmax;
  };
  // Entries with their boxes, in table order; entries without a box, or
  // with a side that is not a finite number, are in no cell. Cells are at
  // least `minCell` wide: for queries as large as the entries, so that such
  // a query meets a few cells however many entries the table holds.
  void build(const std::vector<std::pair<int32_t, Box>>& boxes, double minCell = 0) {
    // A grid built again for fewer entries, or for none, answers for them only.
    built_ = false;
    start_.clear(), items_.clear();
    auto finite = [](const Box& b) {
      return std::isfinite(b.xmin) && std::isfinite(b.xmax) && std::isfinite(b.zmin) && std::isfinite(b.zmax);
    };
    const auto first = std::find_if(boxes.begin(), boxes.end(), [&](const auto& e) { return finite(e.second); });
    if (first == boxes.end()) return;
    Box all = first->second;
    for (const auto& [i, b] : boxes)
      if (finite(b))
        all = {std::min(all.xmin, b.xmin), std::max(all.xmax, b.xmax), std::min(all.zmin, b.zmin),
               std::max(all.zmax, b.zmax)};
    x0_ = all.xmin, z0_ = all.zmin, x1_ = all.xmax, z1_ = all.zmax;
    if (all.xmax - all.xmin < 1e9 && all.zmax - all.zmin < 1e9) {
      // About four cells per entry, at most 128 along a side.
      const double side = std::clamp(std::ceil(2 * std::sqrt(double(boxes.size()))), 1.0, 128.0);
      cell_ = std::max(all.xmax - all.xmin, all.zmax - all.zmin) / side;
      if (minCell > cell_ && minCell < 1e9) cell_ = minCell;
      if (!(cell_ > 0)) cell_ = 1;
      nx_ = index(all.xmax, x0_) + 1, nz_ = index(all.zmax, z0_) + 1;
    } else {
      // A stray box far off (or a span past the doubles): one cell holds them all.
      cell_ = std::numeric_limits<double>::infinity();
      nx_ = nz_ = 1;
    }
    start_.assign(size_t(nx_) * size_t(nz_) + 1, 0);
    // The cells of each finite box, entry by entry.
    auto each = [&](auto&& f) {
      for (const auto& e : boxes) {
        const Box& b = e.second;
        if (!finite(b)) continue;
        const int cx1 = index(b.xmax, x0_), cz1 = index(b.zmax, z0_);
        for (int cz = index(b.zmin, z0_); cz <= cz1; ++cz)
          for (int cx = index(b.xmin, x0_); cx <= cx1; ++cx) f(e.first, size_t(cz) * size_t(nx_) + size_t(cx));
      }
    };
    each([&](int32_t, size_t c) { ++start_[c + 1]; });
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(size_t(start_.back()));
    std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
    each([&](int32_t i, size_t c) { items_[size_t(fill[c]++)] = i; });
    built_ = true;
  }
  bool built() const { return built_; }
  // The entries whose box may hold (x, z), in table order. A point past
  // every box (or not a number) has none.
  std::span<const int32_t> at(double x, double z) const {
    if (!built_ || !(x >= x0_ && z >= z0_ && x <= x1_ && z <= z1_)) return {};
    const int cx = std::min(nx_ - 1, index(x, x0_)), cz = std::min(nz_ - 1, index(z, z0_));
    const size_t c = size_t(cz) * size_t(nx_) + size_t(cx);
    return {items_.data() + start_[c], items_.data() + start_[c + 1]};
  }
  // The entries whose box may meet the box b, in table order, each once. A
  // box with a side that is not a number meets none.
  void within(const Box& b, std::vector<int32_t>& out) const {
    out.clear();
    if (!built_) return;
    if (!(b.xmax >= x0_ && b.zmax >= z0_ && b.xmin <= x1_ && b.zmin <= z1_ && b.xmin <= b.xmax && b.zmin <= b.zmax))
      return;
    const int cx0 = index(std::max(b.xmin, x0_), x0_), cx1 = std::min(nx_ - 1, index(std::min(b.xmax, x1_), x0_));
    const int cz0 = index(std::max(b.zmin, z0_), z0_), cz1 = std::min(nz_ - 1, index(std::min(b.zmax, z1_), z0_));
    for (int cz = cz0; cz <= cz1; ++cz)
      for (int cx = cx0; cx <= cx1; ++cx) {
        const size_t c = size_t(cz) * size_t(nx_) + size_t(cx);
        out.insert(out.end(), items_.begin() + start_[c], items_.begin() + start_[c + 1]);
      }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

 private:
  // Monotone in v: a point inside a box falls in a cell the box covers. For
  // v between the origin and the far side of every box.
  int index(double v, double origin) const {
    return std::isinf(cell_) ? 0 : int(std::floor((v - origin) / cell_));
  }
  bool built_ = false;
  double x0_ = 0, z0_ = 0, x1_ = 0, z1_ = 0, cell_ = 1;
  int nx_ = 0, nz_ = 0;
  std::vector<int32_t> start_, items_;
};

}  // namespace hx
