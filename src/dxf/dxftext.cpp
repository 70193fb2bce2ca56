#include "dxf/dxftext.h"

#include <cstring>

#include "base/vb.h"

namespace hx::dxf {

LineSplitter::LineSplitter(ByteSource& source, size_t chunkBytes)
    : src_(&source), ended_(false), buf_(std::make_unique_for_overwrite<char[]>(chunkBytes)), cap_(chunkBytes) {
  t_ = std::string_view(buf_.get(), 0);
}

// Keeps the unread bytes, moved to the front, and reads more after them;
// false when the source has nothing more.
bool LineSplitter::refill() {
  const size_t keep = t_.size() - pos_;
  if (keep == cap_) {
    // One line fills the buffer: it grows for that line.
    auto wider = std::make_unique_for_overwrite<char[]>(cap_ * 2);
    std::memcpy(wider.get(), t_.data() + pos_, keep);
    buf_ = std::move(wider);
    cap_ *= 2;
  } else if (keep) {
    std::memmove(buf_.get(), t_.data() + pos_, keep);
  }
  base_ += pos_;
  // An LF still ahead moves with the bytes; one passed, or not found before,
  // is looked for again among the new bytes.
  if (lfKnown_ && lf_ >= pos_ && lf_ - pos_ < keep)
    lf_ -= pos_;
  else
    lfKnown_ = false;
  pos_ = 0;
  const size_t got = src_->read(buf_.get() + keep, cap_ - keep);
  t_ = std::string_view(buf_.get(), keep + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

bool LineSplitter::next(std::string_view& line) {
  for (;;) {
    const size_t n = t_.size();
    const char* base = t_.data();
    if (pos_ < n) {
      // The next LF is found once and kept, so lines that end at CR alone
      // do not look for it again each time.
      if (!lfKnown_ || lf_ < pos_) {
        const void* lf = std::memchr(base + pos_, '\n', n - pos_);
        lf_ = lf ? size_t(static_cast<const char*>(lf) - base) : n;
        lfKnown_ = true;
      }
      const void* cr = std::memchr(base + pos_, '\r', lf_ - pos_);
      if (cr) {
        const size_t end = size_t(static_cast<const char*>(cr) - base);
        // A CR at the end of the bytes at hand may have its LF in the next chunk.
        if (end + 1 == n && !ended_) {
          refill();
          continue;
        }
        line = t_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (pos_ < n && base[pos_] == '\n') ++pos_;
        return true;
      }
      if (lf_ < n) {
        line = t_.substr(pos_, lf_ - pos_);
        pos_ = lf_ + 1;
        return true;
      }
    }
    // No line end at hand: more bytes, or the last line without one.
    if (!ended_) {
      refill();
      continue;
    }
    if (pos_ >= n) return false;
    line = t_.substr(pos_);
    pos_ = n;
    return true;
  }
}

double number(std::string_view line, bool* whole) { return valBytes(line, whole); }

bool PairReader::next(Pair& p) {
  if (ended_) return false;
  std::string_view code, value;
  if (!lines_.next(code) || code == "XX") {
    ended_ = true;
    return false;
  }
  // The code line is used up before the value line is taken: reading on may
  // move the bytes it lay in.
  const double c = number(code);
  if (!lines_.next(value) || value == "XX") {
    ended_ = true;
    return false;
  }
  p.code = c;
  p.value = value;
  return true;
}

}  // namespace hx::dxf
