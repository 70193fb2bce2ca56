// The interior side of an opening: whether a room of the floor lies on its
// probe side (+y; -x for an opening parallel to the y axis).
#pragma once

namespace hx {

struct FittingsScope;

// 1 when a room of CurFloor holds the probe point off the middle of opening
// e of CurFloor, else 0. Porches, balconies, empty and polygon-form rooms
// never count.
int TateguSide(const FittingsScope& st, int e);

// The triangle test: whether (px, py) lies in the triangle v1 v2 v3, edges
// included, the third vertex itself excluded.
bool inTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace hx
