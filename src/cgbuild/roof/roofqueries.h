// The roof height queries over the roof work tables of one floor: heights on
// the roof lines, inside the roof pieces, and where a wall segment crosses a
// roof line. Plain functions; x and z in the roof builder's canvas units,
// heights in mm.
#pragma once

#include <vector>

#include "base/boxgrid.h"
#include "cgbuild/buildcontext.h"

namespace hx::cg::roof {

// A floor's lines and pieces by the grid cells their boxes cover (ends and
// corners included): an entry answers only at a point inside its box.
struct RoofGrid {
  BoxGrid lines, faces;
  int error = 0;  // the failure met reading the floor's entries, raised by a query
};

// The roof work tables as they stand when it is made, with a grid of each
// floor's entries. The queries read its own copy, so no later write to the
// tables can leave a grid behind: the roof phase makes one when its tables
// are final (and the ridge caps one per floor, once its pieces are in).
class RoofIndex {
 public:
  explicit RoofIndex(const RoofWorkTables& t);
  const RoofWorkTables& tables() const { return t_; }
  // The grid of a floor; failure 9 for a floor the tables do not have.
  const RoofGrid& grid(int floor) const;

 private:
  RoofWorkTables t_;
  std::vector<RoofGrid> grids_;  // floors lo_, lo_ + 1, ...
  int lo_ = 0;
};

// Lowest roof height at (X1, Y1) from the cut and ridge lines and the pieces,
// in mm above the top of the foundation (only a height above `foundation` is
// reduced); 0 = nothing. h is set to 0.
float YchkLine(const RoofIndex& r, int floor, int foundation, float X1, float Y1, float& h, float XB1, float YB1);
// Lowest height of the lines against a wall through the point, ends excluded.
float YchkLineNO(const RoofIndex& r, int floor, float X1, float Y1);
// Lowest positive piece height at the point, at least h (h = 0: no limit).
float YchkMen(const RoofIndex& r, int floor, float X1, float Y1, float h);
// The same with tolerant tests at a piece's edge.
float YchkMen2(const RoofIndex& r, int floor, float X1, float Y1, float h);
// Whether the segment P1-P2 crosses a ridge, wall, verge line; on 1 the points
// one unit before (X3, Y3) and after (X4, Y4) the last crossing in table order.
int YchkLineTo(const RoofIndex& r, int floor, float X1, float Y1, float X2, float Y2, float& X3, float& Y3,
               float& X4, float& Y4);
// The same, also crossing sloping lines taken as their box's diagonal.
int YchkLineTo2(const RoofIndex& r, int floor, float X1, float Y1, float X2, float Y2, float& X3, float& Y3,
                float& X4, float& Y4);

// The queries as the wall and column builders reach them, on the build's
// tables as they are when this is made and its current floor. The roof CG
// makes it when its tables are final.
class TableRoofHeights : public RoofHeights {
 public:
  explicit TableRoofHeights(const BuildContext& ctx) : ctx_(ctx), index_(ctx.roof) {}
  float YchkLine(float x, float y, float& h, float xb, float yb) const override;
  float YchkMen2(float x, float y, float& h) const override;
  int YchkLineTo(bool slopes, float x1, float y1, float x2, float y2, float& X3, float& Y3, float& X4,
                 float& Y4) const override;

 private:
  const BuildContext& ctx_;
  RoofIndex index_;
};

}  // namespace hx::cg::roof
