// The two ways vb.cpp makes the text of a number (numText's form, no blank
// before it). Only vb.cpp and its tests use them: everyone else calls the
// number texts of vb.h. The general way serves every type and is the
// reference; the Single way gives the same bytes for a Single without the
// general conversion, which large exports feel.
#pragma once

#include <cstddef>

namespace hx::numchars {

// numText's text of a finite value with `digits` significant digits (already
// a Single's value when digits is 7) into `buf` (32 bytes suffice up to 15
// digits: the longest text, a negative Double in exponent form, has 22); its
// length.
size_t general(char* buf, double v, int digits);

// The same text for a Single, with seven digits; 0 when the value is one it
// leaves to the general way (not finite, or tinier than 1E-38).
size_t single(char* buf, float v);

}  // namespace hx::numchars
