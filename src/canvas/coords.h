// Canvas coordinates: snapping, the read-out, the sizes of the views and the
// zoom window rectangle. Plain functions over numbers, so that every rule can
// be checked without a surface.
#pragma once

#include <QString>
#include <cstdint>

#include "base/editstate.h"

namespace hx {

// The plan area in canvas units: 27 x 19 modules.
constexpr float PlanLeft = -976, PlanTop = -489, PlanRight = 1616, PlanBottom = 1335;
// The canvas's own command: picking a zoom window.
constexpr int16_t ZoomCmd = 88;
// The lattice of the grid, the zoom window and the pitch "1/1".
constexpr int Lattice = 48;

// The snap pitch in canvas units for the pitch index; 0 means no snapping.
// A zoom window is always picked at 48.
int snapPitch(int16_t curCmd, int16_t scaleIdx);
// The snapped coordinate: base + p * ((v - base + p - 1) rounded half to even
// \ p). An offset less than half a unit past a multiple of p stays on it;
// anything more goes on to the next one.
float snapCoord(float v, float base, int pitch);
// base + 48 * ((v - base + k) rounded \ 48): the zoom window's rounding.
float latticeSnap(float v, float base, int k);
// The canvas unit value of a stored one is value / 10; a clicked point is
// stored as canvas units x 10 rounded half to even.
int16_t storedUnits(float canvas);

// The X, Y and T texts in millimetres: the cursor, or its distances from the
// first point while points are collected.
struct Readout {
  QString x, y, t;
};
Readout readout(const CanvasState& st, int moduleLen);

// Whole twips: rounded half to even, then down to a multiple of 48.
int whole48(double twips);
struct PictureSize {
  int width = 0, height = 0;  // twips
};
// The drawing surface of the whole and of the double view for a canvas window
// `formWidth` twips wide.
PictureSize wholeViewSize(int formWidth);
PictureSize doubleViewSize(int formWidth);

// The zoom window from the corners (x1, y1) and (x2, y2) in the view whose
// scale starts at (left, top), for a surface of the given width / height.
struct ZoomWindow {
  float cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;  // the corners reordered and widened, as read back
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;      // the new scale
  bool wholePlan = false;                    // the window reached the plan area: zoom state 1.0
};
ZoomWindow zoomWindow(float x1, float y1, float x2, float y2, float left, float top, float aspect);
// The scroll value (0 to 100) that shows lo .. hi of a picture covering
// picLo .. picHi in canvas units and picTwips in twips, when value v shows
// its twips visLo + picTwips v / 200 to visHi + picTwips v / 200: 50 when
// that shows them, else the nearest value that does.
int zoomScrollValue(double lo, double hi, double picLo, double picHi, double picTwips, double visLo, double visHi);

}  // namespace hx
