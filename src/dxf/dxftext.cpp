#include "dxf/dxftext.h"

#include <bit>
#include <cstdint>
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
  pos_ = 0;
  const size_t got = src_->read(buf_.get() + keep, cap_ - keep);
  t_ = std::string_view(buf_.get(), keep + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

namespace {

// The first CR or LF from p on (e when none). Lines of DXF text are a few
// bytes long: a word at a time beats two library searches per line.
const char* lineEnd(const char* p, const char* const e) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    for (; e - p >= 8; p += 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      const uint64_t cr = w ^ (ones * '\r'), lf = w ^ (ones * '\n');
      // The lowest flagged byte is exact; a borrow only flags bytes above it.
      const uint64_t hit = ((cr - ones) & ~cr & highs) | ((lf - ones) & ~lf & highs);
      if (hit) return p + (std::countr_zero(hit) >> 3);
    }
  }
  while (p < e && *p != '\r' && *p != '\n') ++p;
  return p;
}

// A code line's number. Codes are written as a few digits, nearly always
// without anything else: those are read here, the rest as any number.
double codeNumber(std::string_view line) {
  if (line.size() - 1 < 4) {
    int c = 0;
    for (const char ch : line) {
      if (uint8_t(ch - '0') >= 10) return number(line);
      c = c * 10 + (ch - '0');
    }
    return c;
  }
  return number(line);
}

}  // namespace

bool LineSplitter::next(std::string_view& line) {
  for (;;) {
    const size_t n = t_.size();
    const char* base = t_.data();
    if (pos_ < n) {
      const size_t end = size_t(lineEnd(base + pos_, base + n) - base);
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

bool PairReader::next(Pair& p) {
  if (ended_) return false;
  std::string_view code, value;
  if (!lines_.next(code) || code == "XX") {
    ended_ = true;
    return false;
  }
  // The code line is used up before the value line is taken: reading on may
  // move the bytes it lay in.
  const double c = codeNumber(code);
  if (!lines_.next(value) || value == "XX") {
    ended_ = true;
    return false;
  }
  p.code = c;
  p.value = value;
  return true;
}

}  // namespace hx::dxf
