// How a roof line looks on the plan: one rule for the roof stage's own
// drawing and for the roof overlay over the other stages.
#pragma once

#include "plan/planviews.h"
#include "platform/picturebox.h"

namespace hx {

// Live, of the given floor and of a known edge kind (1-7).
bool roofLineShown(const RoofLine& l, int floor);

// The line in the colour and style of its edge kind (the roof stage).
void RoofLineGlyph(PictureBox& pb, const RoofLine& l);
// The line in the overlay's one colour, dotted where its kind is (the other stages).
void RoofOverlayGlyph(PictureBox& pb, const RoofLine& l);

// The eave's own colour, outside the palette.
inline QRgb fasciaColor() { return qRgb(255, 0, 255); }

}  // namespace hx
