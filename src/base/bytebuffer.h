// Bytes gathered in memory behind the appending interface of StreamedFile
// (base/safewrite.h), so that one writer fills either a file or a buffer: the
// file for the program, the buffer for tests and small outputs.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/vb.h"

namespace hx {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(size_t estimate) { buf_.resize(qsizetype(estimate)); }

  void append(const char* data, size_t n) {
    std::memcpy(room(n), data, n);
    wrote(n);
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  void append(const QByteArray& b) { append(b.constData(), size_t(b.size())); }
  // As StreamedFile's: room for `n` bytes, of which wrote() uses at most `n`
  // (checked in debug builds).
  char* room(size_t n) {
    if (size_t(buf_.size() - used_) < n) buf_.resize(std::max<qsizetype>(buf_.size() * 2, used_ + qsizetype(n) + 4096));
#ifndef NDEBUG
    asked_ = n;
#endif
    return buf_.data() + used_;
  }
  void wrote(size_t n) {
#ifndef NDEBUG
    if (n > asked_) raise(5, "wrote more than the room asked for");
    asked_ = 0;
#endif
    used_ += qsizetype(n);
  }
  uint64_t size() const { return uint64_t(used_); }
  QByteArray take() {
    buf_.resize(used_);
    used_ = 0;
    return std::move(buf_);
  }

 private:
  QByteArray buf_;
  qsizetype used_ = 0;
  size_t asked_ = 0;  // the last room asked for, checked in debug builds
};

}  // namespace hx
