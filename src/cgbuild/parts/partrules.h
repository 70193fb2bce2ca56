// Rules and sizes several part builders share, each named once.
#pragma once

#include <algorithm>
#include <cmath>

namespace hx::cg {

// Below this ratio of half width to length a sloped top is pushed apart, so
// that a short strip widened at its ends does not look level.
constexpr float kSlopeRatio = 0.1f;
// Tops closer than this (scene units) are left as they are.
constexpr float kSlopeMinDifference = 2;
// A cap or top line sits this far above the top it marks, so that the two
// never fight for the same pixels.
constexpr float kMarkLift = 0.02f;
// The grey of column caps and wall top lines.
constexpr float kMarkGrey = 0.18f;

// Pushes the two top heights of an axis-parallel segment apart by 6 × AT / L
// each when AT / L is below kSlopeRatio and they differ by more than
// kSlopeMinDifference. Points and slanted segments keep their heights.
inline void pushTopsApart(float X1, float X2, float Y1, float Y2, float AT, float& h1, float& h2) {
  if (h1 == h2) return;
  double len = 0;
  if (X1 == X2 && Y1 != Y2) len = std::abs(double(Y2) - Y1);
  else if (Y1 == Y2 && X1 != X2) len = std::abs(double(X2) - X1);
  if (len == 0) return;
  const float r = float(AT / len);
  if (r == 0 || !(r < kSlopeRatio)) return;
  const float s = 6 * r;
  if (h1 < h2 && float(h2 - h1) > kSlopeMinDifference) h1 -= s, h2 += s;
  else if (h1 > h2 && float(h1 - h2) > kSlopeMinDifference) h1 += s, h2 -= s;
}

}  // namespace hx::cg
