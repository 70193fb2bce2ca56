// Tables with the index ranges of the shared tables: each dimension has its
// own lower and upper bound, re-sizing clears every element, and an index
// outside the bounds is failure 9, never a stray write.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "base/vb.h"

namespace hx {

struct Range {
  int lo = 0;
  int hi = -1;
  int size() const { return hi >= lo ? hi - lo + 1 : 0; }
  bool has(int i) const { return i >= lo && i <= hi; }
};

template <class T, int Rank>
class VbArray {
  static_assert(Rank >= 1 && Rank <= 3);

 public:
  VbArray() = default;
  template <class... R>
  explicit VbArray(R... ranges) {
    redim(ranges...);
  }

  // New bounds; every element becomes T{} (0 or an empty text).
  template <class... R>
  void redim(R... ranges) {
    static_assert(sizeof...(R) == Rank);
    dims_ = {ranges...};
    std::size_t n = 1;
    for (const Range& d : dims_) n *= static_cast<std::size_t>(d.size());
    data_.assign(n, T{});
  }
  void clear() { std::fill(data_.begin(), data_.end(), T{}); }

  const Range& range(int dim = 0) const { return dims_[static_cast<std::size_t>(dim)]; }
  int lo(int dim = 0) const { return range(dim).lo; }
  int hi(int dim = 0) const { return range(dim).hi; }

  template <class... I>
  bool has(I... idx) const {
    static_assert(sizeof...(I) == Rank);
    const int ix[] = {static_cast<int>(idx)...};
    for (int d = 0; d < Rank; ++d)
      if (!dims_[static_cast<std::size_t>(d)].has(ix[d])) return false;
    return true;
  }

  template <class... I>
  T& operator()(I... idx) {
    return data_[offset(idx...)];
  }
  template <class... I>
  const T& operator()(I... idx) const {
    return data_[offset(idx...)];
  }

  // Stores values at (first, rest...), (first + 1, rest...), ... along the
  // first dimension: the first and the last place are checked before
  // anything is written, so a run is stored whole or not at all.
  template <class... I>
  void storeRun(int first, std::span<const T> values, I... rest) {
    if (values.empty()) return;
    const std::size_t off = offset(first, rest...);
    const std::size_t last = offset(first + static_cast<int>(values.size()) - 1, rest...);
    const std::size_t stride = values.size() > 1 ? (last - off) / (values.size() - 1) : 0;
    for (std::size_t i = 0; i < values.size(); ++i) data_[off + i * stride] = values[i];
  }

  const std::vector<T>& raw() const { return data_; }

 private:
  template <class... I>
  std::size_t offset(I... idx) const {
    static_assert(sizeof...(I) == Rank);
    const int ix[] = {static_cast<int>(idx)...};
    std::size_t off = 0;
    for (int d = 0; d < Rank; ++d) {
      const Range& r = dims_[static_cast<std::size_t>(d)];
      if (!r.has(ix[d])) outOfBounds(d, ix[d], r);
      off = off * static_cast<std::size_t>(r.size()) + static_cast<std::size_t>(ix[d] - r.lo);
    }
    return off;
  }

  [[noreturn]] static void outOfBounds(int dim, int index, const Range& r) {
    raise(err::Subscript, "index " + std::to_string(index) + " outside " + std::to_string(r.lo) + ".." +
                              std::to_string(r.hi) + " in dimension " + std::to_string(dim + 1));
  }

  std::array<Range, Rank> dims_{};
  std::vector<T> data_;
};

}  // namespace hx
