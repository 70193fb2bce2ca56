// The roof height queries over the roof work tables of one floor: heights on
// the roof lines, inside the roof pieces, and where a wall segment crosses a
// roof line. Plain functions; x and z in the roof builder's canvas units,
// heights in mm.
#pragma once

#include "cgbuild/buildcontext.h"

namespace hx::cg::roof {

// Lowest roof height at (X1, Y1) from the cut and ridge lines and the pieces,
// in mm above the top of the foundation (only a height above `foundation` is
// reduced); 0 = nothing. h is set to 0.
float YchkLine(const RoofWorkTables& t, int floor, int foundation, float X1, float Y1, float& h,
               float XB1, float YB1);
// Lowest height of the lines against a wall through the point, ends excluded.
float YchkLineNO(const RoofWorkTables& t, int floor, float X1, float Y1);
// Lowest positive piece height at the point, at least h (h = 0: no limit).
float YchkMen(const RoofWorkTables& t, int floor, float X1, float Y1, float h);
// The same with tolerant tests at a piece's edge.
float YchkMen2(const RoofWorkTables& t, int floor, float X1, float Y1, float h);
// Whether the segment P1-P2 crosses a ridge, wall, verge line; on 1 the points
// one unit before (X3, Y3) and after (X4, Y4) the last crossing in table order.
int YchkLineTo(const RoofWorkTables& t, int floor, float X1, float Y1, float X2, float Y2, float& X3,
               float& Y3, float& X4, float& Y4);
// The same, also crossing sloping lines taken as their box's diagonal.
int YchkLineTo2(const RoofWorkTables& t, int floor, float X1, float Y1, float X2, float Y2, float& X3,
                float& Y3, float& X4, float& Y4);

// The queries as the wall and column builders reach them, on the build's
// tables and its current floor.
class TableRoofHeights : public RoofHeights {
 public:
  explicit TableRoofHeights(const BuildContext& ctx) : ctx_(ctx) {}
  float YchkLine(float x, float y, float& h, float xb, float yb) const override;
  float YchkMen2(float x, float y, float& h) const override;

 private:
  const BuildContext& ctx_;
};

}  // namespace hx::cg::roof
