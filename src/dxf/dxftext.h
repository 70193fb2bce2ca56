// The text layer of DXF files: lines, group code / value pairs and the
// number of a line. Every reader of DXF text in the program goes through it.
// A text is either whole in memory or read from its source a chunk at a
// time as the lines are taken, so a large file is never held whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/fileio.h"

namespace hx::dxf {

// The first CR or LF from p on (e when none). Lines of DXF text are a few
// bytes long: a word at a time beats two library searches per line.
inline const char* lineEnd(const char* p, const char* const e) {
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

// Lines of a text at CR LF, LF or CR alone; a last line without a line end
// counts as well. A line is valid until the next call.
class LineSplitter {
 public:
  static constexpr size_t ChunkBytes = size_t{64} << 10;

  explicit LineSplitter(std::string_view text) : t_(text) {}
  // Reads `source` as the lines are taken, holding a chunk and the line
  // that crosses it (a longer line widens the buffer).
  explicit LineSplitter(ByteSource& source, size_t chunkBytes = ChunkBytes);
  bool next(std::string_view& line) {
    // A line whose end, and the byte after it, are at hand; the rest (a line
    // across chunks, the last line) goes the long way.
    const char* const b = t_.data();
    const char* const e = b + t_.size();
    const char* const x = lineEnd(b + pos_, e);
    if (e - x > 1) {
      line = std::string_view(b + pos_, size_t(x - (b + pos_)));
      pos_ = size_t(x - b) + 1 + (x[0] == '\r' && x[1] == '\n');
      return true;
    }
    return nextSlow(line, size_t(x - (b + pos_)));
  }
  // Bytes taken so far.
  size_t position() const { return base_ + pos_; }

 private:
  // `scanned`: the bytes from pos_ on known to hold no line end.
  bool nextSlow(std::string_view& line, size_t scanned);
  bool refill();
  std::string_view t_;  // the bytes at hand: the whole text, or the buffer's
  size_t pos_ = 0;      // of the next line in t_
  size_t base_ = 0;  // bytes of the source before t_
  ByteSource* src_ = nullptr;
  bool ended_ = true;  // nothing more to come from the source
  // Freed as allocated: a buffer that grows is reallocated in place.
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char[], Free> buf_;
  size_t cap_ = 0;
};

// The number a line holds, blanks aside; 0 when it holds none. `whole`
// says whether the line is one finite number and nothing else.
double number(std::string_view line, bool* whole = nullptr);

// A code line's number. Codes are written as a few digits, nearly always
// without anything else: those are read here, the rest as any number.
inline double codeNumber(std::string_view line) {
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

// One group code with its value line, valid until the next pair.
struct Pair {
  double code = 0;  // the code line's number; a line of letters is code 0
  std::string_view value;
  // Codes compare exactly: 10.5 is no code 10.
  bool is(int c) const { return code == c; }
};

// The pairs of a DXF text, in order. Ends at the end of the text, at a code
// line without its value line, and at a line that reads exactly "XX" (the
// end marker some part files carry).
class PairReader {
 public:
  explicit PairReader(std::string_view text) : lines_(text), size_(text.size()) {}
  // `size`: the source's length, for position().
  PairReader(ByteSource& source, size_t size, size_t chunkBytes = LineSplitter::ChunkBytes)
      : lines_(source, chunkBytes), size_(size) {}
  bool next(Pair& p) {
    if (ended_) return false;
    std::string_view code, value;
    if (!lines_.next(code) || code == "XX") {
      ended_ = true;
      return false;
    }
    // The code line is used up before the value line is taken: reading on
    // may move the bytes it lay in.
    const double c = codeNumber(code);
    if (!lines_.next(value) || value == "XX") {
      ended_ = true;
      return false;
    }
    p.code = c;
    p.value = value;
    return true;
  }
  // How far the reading is, in bytes, of size().
  size_t position() const { return lines_.position(); }
  size_t size() const { return size_; }

 private:
  LineSplitter lines_;
  size_t size_;
  bool ended_ = false;
};

}  // namespace hx::dxf
