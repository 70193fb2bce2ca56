// The text layer of DXF files: lines, group code / value pairs and the
// number of a line. Every reader of DXF text in the program goes through it.
#pragma once

#include <cstddef>
#include <string_view>

namespace hx::dxf {

// Lines of a text at CR LF, LF or CR alone; a last line without a line end
// counts as well.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : t_(text) {}
  bool next(std::string_view& line);
  size_t position() const { return pos_; }

 private:
  std::string_view t_;
  size_t pos_ = 0;
};

// The number a line holds, blanks aside; 0 when it holds none. `whole`
// says whether the line is one finite number and nothing else.
double number(std::string_view line, bool* whole = nullptr);

// One group code with its value line.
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
