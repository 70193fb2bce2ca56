#include "dxf/partreader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/vb.h"

namespace hx::dxf {

int16_t colourNumber16(double v) {
  const double r = roundEven(v);
  return r >= -32768 && r <= 32767 ? int16_t(r) : int16_t(0);
}

size_t faceBound(ByteSource& source, const std::function<void()>& between) {
  static constexpr std::string_view Name = "3DFACE";
  constexpr size_t Chunk = size_t{64} << 10, Keep = Name.size() - 1;
  std::vector<char> buf(Chunk + Keep);
  size_t have = 0, count = 0, bytes = 0;
  for (;;) {
    const size_t got = source.read(buf.data() + have, Chunk);
    if (got == 0) break;
    const std::string_view text(buf.data(), have + got);
    // Looked for by its D rather than by its 3, which numbers are full of.
    const char* const end = text.data() + text.size();
    for (const char* d = text.data() + 1; d < end;) {
      d = static_cast<const char*>(std::memchr(d, 'D', size_t(end - d)));
      if (!d) break;
      if (d[-1] == '3' && size_t(end - d) >= Name.size() - 1 && std::memcmp(d + 1, "FACE", 4) == 0) ++count;
      ++d;
    }
    // A name cut by the chunk's end is whole in the next; the bytes kept are
    // too few to hold one already counted.
    have = std::min(Keep, text.size());
    std::memmove(buf.data(), text.data() + text.size() - have, have);
    bytes += got;
    if (between) between();
  }
  // A face gives its four corners: the name after a code 0 and twelve
  // codes with a value each, a line apiece. Text with the name and no
  // corners holds no face; it gets no more room than faces would.
  constexpr size_t MinFaceBytes = 2 + 7 + 12 * (3 + 2);
  return std::min(count, (bytes + 1) / MinFaceBytes);
}

// The next pair into p_; counts codes 10 and asks the sink now and then.
bool PartReader::advance() {
  if (stopped_ || !pairs_.next(p_)) return have_ = false;
  if (seenFace_ && p_.is(10)) ++code10_;
  if (++pollCount_ >= 256) {
    pollCount_ = 0;
    if (sink_ && !sink_->poll()) {
      stopped_ = true;
      return have_ = false;
    }
  }
  return have_ = true;
}

bool PartReader::read(PartSink& sink) {
  sink_ = &sink;
  advance();
  while (have_) {
    if (p_.is(0) && p_.value == "LAYER") {
      advance();
      readLayer();
    } else if (p_.is(0) && p_.value == "3DFACE") {
      seenFace_ = true;
      advance();
      readFace(sink);
    } else {
      advance();
    }
  }
  sink_ = nullptr;
  return !stopped_;
}

// A layer entry: its name (code 2) and colour (code 62), whatever else it
// holds. Entries without both, and those past the 256th, are passed over.
void PartReader::readLayer() {
  bool named = false, coloured = false;
  int16_t colour = 0;
  for (; have_ && !p_.is(0); advance()) {
    if (p_.is(2) && !named) {
      name_.assign(p_.value);
      named = true;
    } else if (p_.is(62) && !coloured) {
      colour = colourNumber16(number(p_.value));
      coloured = true;
    }
  }
  if (named && coloured && int(layers_.size()) < MaxLayers) layers_.emplace(name_, colour);
}

void PartReader::readFace(PartSink& sink) {
  PartFace f;
  bool complete = false, damaged = false;
  bool onLayer = false;
  for (; have_ && !p_.is(0); advance()) {
    const double c = p_.code;
    if (c == 8) {
      layer_.assign(p_.value);
      onLayer = true;
      continue;
    }
    const bool corner = (c >= 10 && c <= 13) || (c >= 20 && c <= 23) || (c >= 30 && c <= 33);
    if (!corner && c != 62) continue;
    if (c != std::trunc(c)) continue;
    bool whole = false;
    const double v = number(p_.value, &whole);
    if (!whole) damaged = true;
    if (c == 62) {
      f.coloured = f.ownColour = true;
      f.colourNo = v;
      continue;
    }
    const int k = int(c);
    (k < 20 ? f.x : k < 30 ? f.y : f.z)[size_t(k % 10)] = v;
    if (k == 33) complete = true;
  }
  if (!complete) return;
  if (damaged) {
    ++skipped_;
    return;
  }
  if (!f.ownColour && onLayer && !layers_.empty()) {
    const auto it = layers_.find(std::string_view(layer_));
    if (it != layers_.end() && it->second < 999) {
      f.coloured = true;
      f.colourNo = it->second;
    }
  }
  ++faces_;
  sink.face(f);
}

}  // namespace hx::dxf
