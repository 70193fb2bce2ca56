/*
 * Chooses a roof line's colour and pattern from its edge kind, either per kind for the roof stage
 * or in palette colour 9 for the overlay.
 */
#include "canvas/roofglyph.h"

#include "canvas/primitives.h"

namespace hx {

namespace {

// Kinds 5 and 6 are the ones RoofLineGlyph draws dotted; the overlay keeps that pattern.
bool dotted(int edge) { return edge == 5 || edge == 6; }

}  // namespace

bool roofLineShown(const RoofLine& l, int floor) {
  return l.f7 != 0 && l.floor == floor && l.edge >= 1 && l.edge <= 7;
}

void RoofLineGlyph(PictureBox& pb, const RoofLine& l) {
  const double x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2;
  switch (l.edge) {
    // Kind 1 calls the surface directly because its colour is an RGB value, not a palette index.
    case 1: pb.line(canvasUnits(x1), canvasUnits(y1), canvasUnits(x2), canvasUnits(y2), fasciaColor()); break;
    case 2: case 4: case 7: PLine(pb, x1, y1, x2, y2, 12); break;
    case 3: PLine(pb, x1, y1, x2, y2, 13); break;
    case 5: PLineDot(pb, x1, y1, x2, y2, 14); break;
    case 6: PLineDot(pb, x1, y1, x2, y2, 13); break;
    default: break;
  }
}

void RoofOverlayGlyph(PictureBox& pb, const RoofLine& l) {
  if (dotted(l.edge))
    PLineDot(pb, l.x1, l.y1, l.x2, l.y2, 9);
  else
    PLine(pb, l.x1, l.y1, l.x2, l.y2, 9);
}

}  // namespace hx
