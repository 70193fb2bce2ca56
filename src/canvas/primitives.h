// The canvas primitives: the one way plan items reach a drawing surface.
// Coordinates and radii come in stored units (canvas units x 10, as the plan
// tables keep them) and are drawn at value / 10, rounded to single precision;
// colours are palette indices 0-15. They draw with the surface's current
// draw mode, width and fill settings; the patterned lines set their style and
// set it back to solid.
#pragma once

#include <cstdint>

#include "platform/picturebox.h"

namespace hx {

// A stored value as the canvas draws it: value / 10 in single precision.
inline float canvasUnits(double stored) { return static_cast<float>(stored / 10.0); }

void PLine(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
// From the surface's current position (where its last figure ended).
void PLineTo(PictureBox& pb, double x, double y, int c);
void PLineDot(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
void PLineDash(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
void PLineDash2(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
void PBox(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
// Border and interior in colour c.
void PBoxF(PictureBox& pb, double x1, double y1, double x2, double y2, int c);
void PCircle(PictureBox& pb, double x, double y, double r, int c);
// Counter-clockwise on the screen from `start` to `end` (radians, taken as
// they are); through angle 0 when end is below start.
void PArc(PictureBox& pb, double x, double y, double r, double start, double end, int c);

}  // namespace hx
