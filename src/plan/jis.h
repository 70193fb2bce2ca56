// Text characters of the symbol elements keep their two-byte code in a 16-bit
// field. Older plan files hold JIS X 0208 codes; the program works in
// Shift-JIS.
#pragma once

#include <cstdint>

namespace hx {

// Turns a JIS code into the Shift-JIS code of the same character, in place;
// every other code (single-byte, Shift-JIS, rows 0x28 to 0x2F) stays, so
// converting twice does no harm.
void JisToSjis(int16_t& code);

}  // namespace hx
