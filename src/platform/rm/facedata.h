// A face of a mesh builder as stored: its corners (vertex and normal index)
// and what it carries. Apart from the builder so that what works on faces
// alone (the normals memo) needs no builder.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>

#include "platform/rm/objects.h"
#include "platform/rm/rmmath.h"

namespace hx::rm {

struct Corner {
  int32_t v = 0, n = 0;
};

// The corners of one face, in order. Triangles and quads, nearly every face
// of a scene, keep their corners inside the face: a scene of a million faces
// would otherwise make a million small allocations on every merge.
class CornerList {
 public:
  using value_type = Corner;
  using iterator = Corner*;
  using const_iterator = const Corner*;
  using reverse_iterator = std::reverse_iterator<Corner*>;
  using const_reverse_iterator = std::reverse_iterator<const Corner*>;

  CornerList() = default;
  CornerList(const CornerList& o) {
    if (o.cap_ > kInline) {
      assign(o.s_.heap, o.n_);
    } else {
      std::memcpy(&s_, &o.s_, sizeof s_);
      n_ = o.n_;
    }
  }
  CornerList(CornerList&& o) noexcept { take(o); }
  CornerList& operator=(const CornerList& o) {
    if (this != &o) assign(o.p(), o.n_);
    return *this;
  }
  CornerList& operator=(CornerList&& o) noexcept {
    if (this != &o) {
      release();
      take(o);
    }
    return *this;
  }
  ~CornerList() { release(); }

  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  Corner& operator[](size_t i) { return p()[i]; }
  const Corner& operator[](size_t i) const { return p()[i]; }
  Corner& back() { return p()[n_ - 1]; }
  const Corner& back() const { return p()[n_ - 1]; }
  Corner* data() { return p(); }
  const Corner* data() const { return p(); }
  iterator begin() { return p(); }
  iterator end() { return p() + n_; }
  const_iterator begin() const { return p(); }
  const_iterator end() const { return p() + n_; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  void push_back(const Corner& c) {
    if (n_ == cap_) grow(2 * size_t(cap_));
    p()[n_++] = c;
  }
  void reserve(size_t n) {
    if (n > cap_) grow(n);
  }
  void clear() { n_ = 0; }
  // The corners become these n (copied).
  void assign(const Corner* src, uint32_t n) {
    if (n <= cap_) {
      std::memcpy(p(), src, n * sizeof(Corner));
      n_ = n;
    } else {
      assignLarge(src, n);
    }
  }

 private:
  static constexpr uint32_t kInline = 4;
  void grow(size_t cap);
  void assignLarge(const Corner* src, uint32_t n);
  void take(CornerList& o) noexcept {
    std::memcpy(&s_, &o.s_, sizeof s_);
    n_ = o.n_, cap_ = o.cap_;
    o.n_ = 0, o.cap_ = kInline;
  }
  void release() noexcept {
    if (cap_ > kInline) delete[] s_.heap;
    n_ = 0, cap_ = kInline;
  }
  Corner* p() { return cap_ > kInline ? s_.heap : s_.inl; }
  const Corner* p() const { return cap_ > kInline ? s_.heap : s_.inl; }
  union Store {
    Store() {}
    Corner inl[kInline];
    Corner* heap;
  } s_;
  uint32_t n_ = 0, cap_ = kInline;
};

struct FaceData {
  CornerList corners;
  uint32_t colour = 0xFFFFFFFFu;
  MaterialRef material;
  TextureRef texture;
};

}  // namespace hx::rm
