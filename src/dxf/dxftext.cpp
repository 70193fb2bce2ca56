#include "dxf/dxftext.h"

#include <cstring>

#include "base/vb.h"

namespace hx::dxf {

bool LineSplitter::next(std::string_view& line) {
  const size_t n = t_.size();
  if (pos_ >= n) return false;
  const char* base = t_.data();
  size_t end = pos_;
  // memchr finds the next line feed fast; a CR alone ends a line too.
  const void* lf = std::memchr(base + pos_, '\n', n - pos_);
  const size_t lfAt = lf ? size_t(static_cast<const char*>(lf) - base) : n;
  const void* cr = std::memchr(base + pos_, '\r', lfAt - pos_);
  if (cr) {
    end = size_t(static_cast<const char*>(cr) - base);
    line = t_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (pos_ < n && base[pos_] == '\n') ++pos_;
    return true;
  }
  end = lfAt;
  line = t_.substr(pos_, end - pos_);
  pos_ = end < n ? end + 1 : n;
  return true;
}

double number(std::string_view line, bool* whole) { return valBytes(line, whole); }

bool PairReader::next(Pair& p) {
  if (ended_) return false;
  std::string_view code, value;
  if (!lines_.next(code) || code == "XX" || !lines_.next(value) || value == "XX") {
    ended_ = true;
    return false;
  }
  p.code = number(code);
  p.value = value;
  return true;
}

}  // namespace hx::dxf
