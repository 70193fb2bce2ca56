// The DXF pair tokenizer, the part reader and the two readings of
// "DXFInfo.tmp" driven with arbitrary bytes: shared by the fuzz targets and
// by the test that replays the kept findings.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <string_view>

#include "dxf/dxftext.h"
#include "dxf/partreader.h"
#include "plan/dxfinfo.h"

namespace hx::fuzz {

// Bytes in memory handed out a few at a time, as a file's reads may come.
class ChunkedBytes : public ByteSource {
 public:
  ChunkedBytes(std::string_view text, size_t step) : t_(text), step_(step) {}
  size_t read(char* to, size_t max) override {
    const size_t n = std::min({max, step_, t_.size() - pos_});
    if (n) std::memcpy(to, t_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::string_view t_;
  size_t step_, pos_ = 0;
};

// What a reading gave: every face's numbers and the counts.
struct PartDigest {
  std::vector<double> faces;
  int32_t count = 0, skipped = 0, code10 = 0;
  int layers = 0;
  bool operator==(const PartDigest&) const = default;
};

inline PartDigest digest(dxf::PartReader& reader) {
  struct Keep : dxf::PartSink {
    std::vector<double>* out;
    void face(const dxf::PartFace& f) override {
      for (size_t k = 0; k < 4; ++k) out->insert(out->end(), {f.x[k], f.y[k], f.z[k]});
      out->insert(out->end(), {double(f.coloured), double(f.ownColour), f.colourNo});
    }
  } sink;
  PartDigest d;
  sink.out = &d.faces;
  reader.read(sink);
  d.count = reader.faces(), d.skipped = reader.skipped(), d.code10 = reader.code10(), d.layers = reader.layerCount();
  return d;
}

// The text read whole and read in chunks of `chunk` bytes, `step` bytes a read.
inline PartDigest readWhole(std::string_view text) {
  dxf::PartReader r(text);
  return digest(r);
}
inline PartDigest readChunked(std::string_view text, size_t chunk, size_t step) {
  ChunkedBytes source(text, step);
  dxf::PartReader r(source, text.size(), chunk);
  return digest(r);
}

// What a reading of arbitrary bytes got wrong, or nothing: the fuzz targets
// end on it, the replaying tests name it with the input.
inline const char* dxfPartFault(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The pairs never reach past the text and never go backwards.
  dxf::PairReader pairs(text);
  dxf::Pair p;
  size_t last = 0;
  while (pairs.next(p)) {
    if (pairs.position() < last || pairs.position() > size) return "a pair's position runs back or past the text";
    if (p.value.data() < text.data() || p.value.data() + p.value.size() > text.data() + size)
      return "a value lies outside the text";
    last = pairs.position();
  }
  // Every face handed on has finite corners.
  struct Check : dxf::PartSink {
    bool finite = true;
    void face(const dxf::PartFace& f) override {
      for (size_t k = 0; k < 4; ++k)
        if (!std::isfinite(f.x[k]) || !std::isfinite(f.y[k]) || !std::isfinite(f.z[k])) finite = false;
    }
  } sink;
  dxf::PartReader reader(text);
  reader.read(sink);
  if (!sink.finite) return "a face with a corner not finite was handed on";
  if (reader.layerCount() > dxf::PartReader::MaxLayers) return "more layers kept than the reader holds";
  // Read as a file is, a chunk at a time, it gives the same: lines and CR LF
  // pairs split across chunks, lines longer than a chunk, short reads.
  const PartDigest whole = readWhole(text);
  const size_t chunk = 1 + (size > 0 ? data[0] % 16 : 0);
  if (!(readChunked(text, chunk, 1 + size % 5) == whole)) return "read in small chunks it differs from the whole";
  if (!(readChunked(text, 4096, 4096) == whole)) return "read in chunks of 4096 it differs from the whole";
  return nullptr;
}

inline void dxfPart(const uint8_t* data, size_t size) {
  if (dxfPartFault(data, size)) std::abort();
}

// "DXFInfo.tmp" as the picker and as the CG symbol panel read it: whatever
// they take fits the values it goes into.
inline const char* dxfInfoFault(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (const std::optional<DxfInfo> info = dxfInfoOf(bytes)) {
    if (info->DxfFile.isEmpty() || info->FaceCnt < 0) return "the whole reading took an empty path or a negative count";
    if (info->PartBox[0] < 0 || info->PartBox[0] > 3) return "the whole reading took a turn outside 0 to 3";
    for (double b : info->PartBox)
      if (!std::isfinite(b)) return "the whole reading took a box not finite";
    for (size_t a = 0; a < 3; ++a)
      if (!std::isfinite(info->PartMin[a]) || !std::isfinite(info->PartMax[a]) || !std::isfinite(info->PartSize[a]) ||
          !std::isfinite(info->PartExt[a]))
        return "the whole reading took a range or size not finite";
  }
  if (const std::optional<DxfInfoHead> head = dxfInfoHead(bytes)) {
    if (head->PartBox.size() > 7) return "the head took more than seven numbers";
    if (!head->PartBox.empty() && (head->PartBox[0] < 0 || head->PartBox[0] > 3))
      return "the head took a turn outside 0 to 3";
    // The panel turns the first into a whole number and the others into singles.
    for (double b : head->PartBox)
      if (!(std::fabs(b) <= 3.402823466e38)) return "the head took a number beyond a single";
  }
  return nullptr;
}

inline void dxfInfo(const uint8_t* data, size_t size) {
  if (dxfInfoFault(data, size)) std::abort();
}

}  // namespace hx::fuzz
