// Erasing a plan element from the canvas: its glyph drawn again in white.
#pragma once

namespace hx {

struct DrawingScope;
class PictureBox;

// Draws the glyph of plan element `index` of CurFloor again in palette colour
// 15 with the copy pen, at the same rounded canvas coordinates the element
// drawer used, so that nothing of it is left. `w` is the half wall width.
void heimEraseElem(const DrawingScope& st, PictureBox& pb, int index, double w);

}  // namespace hx
