// Twips of the window layouts become pixels at 15 twips a pixel.
#pragma once

namespace hx {

constexpr int TwipsPerPixel = 15;
constexpr int px(int twips) { return twips / TwipsPerPixel; }
constexpr int twips(int pixels) { return pixels * TwipsPerPixel; }

}  // namespace hx
