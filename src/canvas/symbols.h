// Drawers of the symbol elements that need no canvas state: lines, boxes,
// circles and arcs (stored units), dimension values and their digit strokes.
#pragma once

#include "platform/picturebox.h"

namespace hx {

void KigoLine(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
void KigoLineDot(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
void KigoLineDash(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
void KigoBox(PictureBox& pb, double x1, double y1, double x2, double y2, int ignored, int c);
// A circle, or an arc whose end angle is held in the kind (1005 + milliradians).
void KigoArc(PictureBox& pb, double x, double y, double radius, int startCode, int kind, int c);
// A dimension value from the fields of its entry: anchor, direction x 10 +
// last digit, value \ 10.
void SunpoDsp(PictureBox& pb, int f1, int f2, int f3, int f4);
// One digit in strokes, anchored at (x, y) in canvas units; direction 1 turns
// it a quarter turn counter-clockwise.
void DigitDsp(PictureBox& pb, int direction, int x, int y, int digit, int height);

}  // namespace hx
