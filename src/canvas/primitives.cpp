/*
 * Converts stored plan values to canvas units and palette indices to colours, then hands each
 * figure to the PictureBox. The three patterned lines share one helper that sets the surface's
 * draw style for a single line and puts it back to solid afterwards.
 */
#include "canvas/primitives.h"

namespace hx {

namespace {

void styledLine(PictureBox& pb, DrawStyle style, double x1, double y1, double x2, double y2, int c) {
  // Solid again even when the drawing fails: the caller may go on drawing.
  struct Restore {
    PictureBox& pb;
    ~Restore() { pb.drawStyle = DrawStyle::Solid; }
  } restore{pb};
  // The style is set only after the guard exists, so every way out of this function after this
  // point restores solid.
  pb.drawStyle = style;
  pb.line(canvasUnits(x1), canvasUnits(y1), canvasUnits(x2), canvasUnits(y2), paletteColor(c));
}

}  // namespace

// Draws with whatever style the surface already has; only the patterned lines change it.
void PLine(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  pb.line(canvasUnits(x1), canvasUnits(y1), canvasUnits(x2), canvasUnits(y2), paletteColor(c));
}

void PLineTo(PictureBox& pb, double x, double y, int c) { pb.lineTo(canvasUnits(x), canvasUnits(y), paletteColor(c)); }

void PLineDot(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  styledLine(pb, DrawStyle::Dot, x1, y1, x2, y2, c);
}

void PLineDash(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  styledLine(pb, DrawStyle::DashDot, x1, y1, x2, y2, c);
}

void PLineDash2(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  styledLine(pb, DrawStyle::DashDotDot, x1, y1, x2, y2, c);
}

// Outline only: the final false leaves the interior unfilled, unlike PBoxF.
void PBox(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  pb.box(canvasUnits(x1), canvasUnits(y1), canvasUnits(x2), canvasUnits(y2), paletteColor(c), false);
}

void PBoxF(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  pb.box(canvasUnits(x1), canvasUnits(y1), canvasUnits(x2), canvasUnits(y2), paletteColor(c), true);
}

// The radius is scaled like the coordinates: a stored radius of 250 is drawn as 25 canvas units.
void PCircle(PictureBox& pb, double x, double y, double r, int c) {
  pb.circle(canvasUnits(x), canvasUnits(y), canvasUnits(r), paletteColor(c));
}

// Only the centre and radius are scaled; start and end pass through as radians narrowed to float,
// so start 0 and end 3.14159 give the upper half.
void PArc(PictureBox& pb, double x, double y, double r, double start, double end, int c) {
  pb.circle(canvasUnits(x), canvasUnits(y), canvasUnits(r), paletteColor(c), true, static_cast<float>(start),
            static_cast<float>(end));
}

}  // namespace hx
