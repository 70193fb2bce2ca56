// The text layer of DXF files: lines, group code / value pairs and the
// number of a line. Every reader of DXF text in the program goes through it.
// A text is either whole in memory or read from its source a chunk at a
// time as the lines are taken, so a large file is never held whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "base/fileio.h"

namespace hx::dxf {

// Lines of a text at CR LF, LF or CR alone; a last line without a line end
// counts as well. A line is valid until the next call.
class LineSplitter {
 public:
  static constexpr size_t ChunkBytes = size_t{64} << 10;

  explicit LineSplitter(std::string_view text) : t_(text) {}
  // Reads `source` as the lines are taken, holding a chunk and the line
  // that crosses it (a longer line widens the buffer).
  explicit LineSplitter(ByteSource& source, size_t chunkBytes = ChunkBytes);
  bool next(std::string_view& line);
  // Bytes taken so far.
  size_t position() const { return base_ + pos_; }

 private:
  bool refill();
  std::string_view t_;  // the bytes at hand: the whole text, or the buffer's
  size_t pos_ = 0;      // of the next line in t_
  size_t base_ = 0;  // bytes of the source before t_
  ByteSource* src_ = nullptr;
  bool ended_ = true;  // nothing more to come from the source
  std::unique_ptr<char[]> buf_;
  size_t cap_ = 0;
};

// The number a line holds, blanks aside; 0 when it holds none. `whole`
// says whether the line is one finite number and nothing else.
double number(std::string_view line, bool* whole = nullptr);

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
  bool next(Pair& p);
  // How far the reading is, in bytes, of size().
  size_t position() const { return lines_.position(); }
  size_t size() const { return size_; }

 private:
  LineSplitter lines_;
  size_t size_;
  bool ended_ = false;
};

}  // namespace hx::dxf
