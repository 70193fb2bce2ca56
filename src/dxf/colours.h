// DXF colour numbers (group code 62): the palette `AciColTbl` that turns a
// number into a colour for reading parts, and `AciMatch`, which turns a face
// colour back into a number for the export. The two tables are independent.
#pragma once

#include <array>
#include <cstdint>

namespace hx::dxf {

struct Rgb {
  int16_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Colour numbers 10 to 255 (entry n − 10).
const std::array<Rgb, 246>& AciColTbl();

// The scene's rule: 10-255 from the palette, 1-8 the fixed colours, any
// other number (0, 9, negative, 256 and above) grey 128.
Rgb DxfColorLookup(int colourNo);

// The picker's rule for a number as the file gives it: 10 ≤ n ≤ 255 the
// palette entry of n rounded half to even, exactly 1 to 8 the fixed colours,
// anything else grey 128.
Rgb previewColour(double n);

// The colour number of a face colour (components 0-255), 0 when none.
int16_t AciMatch(int r, int g, int b);

}  // namespace hx::dxf
