// Reading 3D-DXF part files: the 3DFACE entities with their corners and
// colour numbers, and the LAYER entries that colour faces without their own.
// The scene build and the part picker read parts through it; each applies
// its own colours on top.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dxf/dxftext.h"

namespace hx::dxf {

// One complete 3DFACE (its entity gave group code 33).
struct PartFace {
  std::array<double, 4> x{}, y{}, z{};  // corners 1-4; a corner value not given is 0
  // The face's colour number: its own code 62, else the colour of its listed
  // layer (below 999). A face with neither has none.
  bool coloured = false;
  bool ownColour = false;  // the number is the face's own code 62
  double colourNo = 0;
};

// The colour number as a 16-bit value, halves to even; 0 when it does not fit.
int16_t colourNumber16(double v);

// Where the faces go. poll() is asked every few hundred pairs (to let a
// window repaint or a cancel arrive); false stops the reading.
class PartSink {
 public:
  virtual ~PartSink() = default;
  virtual void face(const PartFace& f) = 0;
  virtual bool poll() { return true; }
};

// The faces the bytes of `source` can hold: the times the name 3DFACE stands
// in them, but no more than faces of four corners fit in their length
// (counted without parsing). Room for a reading is asked for once, before
// it, and its pages are made at once: a damaged part must cost no more than
// a real one of its size. A face that leaves out corners may find the room
// short; the lists then grow as it comes.
// `between` is called after each chunk (the step's pump).
size_t faceBound(ByteSource& source, const std::function<void()>& between = {});

// The longest part file read: far beyond any part a drawing program writes
// for a house (the largest the program is measured on, 100,000 faces, is
// about 13 MB), and short of what would fill the memory of the scene it
// goes into. A longer one is refused unread, naming it.
constexpr int64_t PartMaxBytes = int64_t{256} << 20;

class PartReader {
 public:
  static constexpr int MaxLayers = 256;

  explicit PartReader(std::string_view text) : pairs_(text) {}
  // A part file read as it is parsed, a chunk at a time.
  explicit PartReader(FileSource& file) : pairs_(file, size_t(file.size())) {}
  // Any source of `size` bytes, in chunks of `chunkBytes`.
  PartReader(ByteSource& source, size_t size, size_t chunkBytes) : pairs_(source, size, chunkBytes) {}
  // Reads the whole text; false when the sink stopped it.
  bool read(PartSink& sink);

  int32_t faces() const { return faces_; }
  // Faces left out because a number of theirs was garbage or not finite.
  int32_t skipped() const { return skipped_; }
  // Group codes 10 from the first 3DFACE on, of any entity: the count the
  // picker shows while it reads.
  int32_t code10() const { return code10_; }
  int layerCount() const { return int(layers_.size()); }
  size_t position() const { return pairs_.position(); }
  size_t size() const { return pairs_.size(); }

 private:
  bool entity(std::string_view type, PartSink& sink);
  bool advance();
  void readLayer();
  void readFace(PartSink& sink);

  PairReader pairs_;
  Pair p_;
  bool have_ = false;  // p_ holds a pair not yet examined
  bool seenFace_ = false;
  int pollCount_ = 0;
  bool stopped_ = false;
  PartSink* sink_ = nullptr;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The first entry of each name, as the lookup takes the first match.
  std::unordered_map<std::string, int16_t, NameHash, std::equal_to<>> layers_;
  int32_t faces_ = 0, skipped_ = 0, code10_ = 0;
  // Names kept while the pairs after them are read (a value lasts one pair).
  std::string name_, layer_;
};

}  // namespace hx::dxf
