// The DXF pair tokenizer and the part reader driven with arbitrary bytes:
// shared by the fuzz target and by the test that replays the kept findings.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dxf/dxftext.h"
#include "dxf/partreader.h"

namespace hx::fuzz {

inline void dxfPart(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The pairs never reach past the text and never go backwards.
  dxf::PairReader pairs(text);
  dxf::Pair p;
  size_t last = 0;
  while (pairs.next(p)) {
    if (pairs.position() < last || pairs.position() > size) std::abort();
    if (p.value.data() < text.data() || p.value.data() + p.value.size() > text.data() + size) std::abort();
    last = pairs.position();
  }
  // Every face handed on has finite corners.
  struct Check : dxf::PartSink {
    void face(const dxf::PartFace& f) override {
      for (size_t k = 0; k < 4; ++k)
        if (!std::isfinite(f.x[k]) || !std::isfinite(f.y[k]) || !std::isfinite(f.z[k])) std::abort();
    }
  } sink;
  dxf::PartReader reader(text);
  reader.read(sink);
  if (reader.layerCount() > dxf::PartReader::MaxLayers) std::abort();
}

}  // namespace hx::fuzz
