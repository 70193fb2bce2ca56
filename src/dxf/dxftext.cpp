#include "dxf/dxftext.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/vb.h"

namespace hx::dxf {

LineSplitter::LineSplitter(ByteSource& source, size_t chunkBytes)
    : src_(&source), ended_(false), buf_(static_cast<char*>(std::malloc(chunkBytes))), cap_(chunkBytes) {
  if (!buf_) throw std::bad_alloc();
  t_ = std::string_view(buf_.get(), 0);
}

// Keeps the unread bytes, moved to the front, and reads more after them;
// false when the source has nothing more.
bool LineSplitter::refill() {
  const size_t keep = t_.size() - pos_;
  if (keep == cap_) {
    // One line fills the buffer (it starts at its front): the buffer grows
    // for that line. A large one is moved by its pages, not copied, and
    // holds no more pages than the line has filled.
    char* const wider = static_cast<char*>(std::realloc(buf_.get(), cap_ * 2));
    if (!wider) throw std::bad_alloc();
    (void)buf_.release();
    buf_.reset(wider);
    cap_ *= 2;
  } else if (keep && pos_) {
    std::memmove(buf_.get(), t_.data() + pos_, keep);
  }
  base_ += pos_;
  pos_ = 0;
  // As much as the buffer takes: a long line costs few reads. A source
  // bounds its own reads (a file is never read more than a few bytes past
  // its bound, whatever is asked).
  const size_t got = src_->read(buf_.get() + keep, cap_ - keep);
  t_ = std::string_view(buf_.get(), keep + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

bool LineSplitter::nextSlow(std::string_view& line, size_t scanned) {
  for (;;) {
    const size_t n = t_.size();
    const char* base = t_.data();
    if (pos_ < n) {
      // A refill keeps the line's bytes: the search goes on where it ended.
      const size_t end = size_t(lineEnd(base + pos_ + scanned, base + n) - base);
      scanned = end - pos_;
      if (end < n) {
        // A CR at the end of the bytes at hand may have its LF in the next chunk.
        if (base[end] == '\r' && end + 1 == n && !ended_) {
          refill();
          continue;
        }
        line = t_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (base[end] == '\r' && pos_ < n && base[pos_] == '\n') ++pos_;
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

}  // namespace hx::dxf
