/*
 * Converts a JIS code to Shift-JIS by mapping each pair of rows to one lead byte.
 */
#include "plan/jis.h"

namespace hx {

void JisToSjis(int16_t& code) {
  const int bits = static_cast<uint16_t>(code);
  const int h = bits >> 8;
  const int l = bits & 0xFF;
  int lead;
  if (h >= 0x21 && h <= 0x27) {
    lead = (h - 0x21) / 2 + 0x81;
  } else if (h >= 0x30 && h <= 0x5E) {
    lead = (h - 0x2F) / 2 + 0x88;
  } else if (h >= 0x5F && h <= 0x7C) {
    lead = (h - 0x5F) / 2 + 0xE0;
  } else {
    return;
  }
  // Odd rows take the low trail range, even rows the high one.
  const int trail = (h & 1) ? (l < 0x60 ? l + 0x1F : l + 0x20) : l + 0x7E;
  code = static_cast<int16_t>(static_cast<uint16_t>((lead << 8) | (trail & 0xFF)));
}

}  // namespace hx
