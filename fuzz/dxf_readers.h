// The DXF pair tokenizer, the part reader and the two readings of
// "DXFInfo.tmp" driven with arbitrary bytes: shared by the fuzz targets and
// by the test that replays the kept findings.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "dxf/dxftext.h"
#include "dxf/partpicker.h"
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

// "DXFInfo.tmp" as the picker and as the CG symbol panel read it: whatever
// they take fits the values it goes into.
inline void dxfInfo(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (const std::optional<dxf::DxfInfo> info = dxf::dxfInfoOf(bytes)) {
    if (info->DxfFile.isEmpty() || info->FaceCnt < 0) std::abort();
    if (info->PartBox[0] < 0 || info->PartBox[0] > 3) std::abort();
    for (double b : info->PartBox)
      if (!std::isfinite(b)) std::abort();
    for (size_t a = 0; a < 3; ++a)
      if (!std::isfinite(info->PartMin[a]) || !std::isfinite(info->PartMax[a]) || !std::isfinite(info->PartSize[a]) ||
          !std::isfinite(info->PartExt[a]))
        std::abort();
  }
  if (const std::optional<dxf::DxfInfoHead> head = dxf::dxfInfoHead(bytes)) {
    if (head->PartBox.size() > 7) std::abort();
    if (!head->PartBox.empty() && (head->PartBox[0] < 0 || head->PartBox[0] > 3)) std::abort();
    // The panel turns the first into a whole number and the others into singles.
    for (double b : head->PartBox)
      if (!(std::fabs(b) <= 3.402823466e38)) std::abort();
  }
}

}  // namespace hx::fuzz
