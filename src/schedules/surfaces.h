// The surfaces of one room of the finish take-off: which of floor, ceiling
// and walls get a row, and the wall area, the length of the room's walls,
// partial walls and fittings times the room height less their openings.
#pragma once

#include <cstdint>
#include <vector>

#include "base/boxgrid.h"
#include "plan/planviews.h"
#include "plan/tables.h"

namespace hx {

// One room of a take-off group (entry).
struct SiageEntry {
  Room room;
  // From the take-off room table: 0 means no finish of that surface.
  int floorFlag = 0, wallFlag = 0, ceilFlag = 0;
  int height = 0;  // mm
  // Floor and ceiling: the outline area cut to whole hundredths of a square
  // metre. Wall: m² in single precision, cut when its row is written.
  int64_t floorArea = 0, ceilArea = 0;
  float wallArea = 0;
  // Finish code and row flag of the floor, ceiling and wall rows.
  int floorCode = 0, floorRow = 0, ceilCode = 0, ceilRow = 0, wallCode = 0, wallRow = 0;
};

// An area cut down to whole hundredths (or tenths with scale 10). A product
// that lands a hair below a whole step in binary (2.3 × 100) keeps the step.
int64_t cutArea(double a, int scale = 100);

// The point lies in the triangle of a three-point room or on its edges; its
// third corner itself, and a point whose line to that corner runs parallel
// to the first edge, count as outside. Single precision.
bool SiageInTriangle(int px, int py, const Room& r);
// The element lies in the room whole: both ends in a rectangle; both test
// points beside its middle in a triangle. A three-point room counts the
// elements that lie in it so; a rectangle counts the part of each element
// inside its box, whatever its ends.
bool SiageBelongs(const PlanElem& e, const Room& r);
// The elements of a floor that can count in a wall: walls, partial walls
// and fittings, without columns or bay-window items but their low wall.
std::vector<PlanElem> wallElements(const PlanTables& t, int floor);

// The wall elements of one floor, bucketed on a grid by the box that holds
// both their ends and both their test points, so that a room looks only at
// the elements near it. Candidates come in table order, as the openings are
// summed in that order.
class WallElementIndex {
 public:
  explicit WallElementIndex(std::vector<PlanElem> elems);
  const std::vector<PlanElem>& elements() const { return elems_; }
  // The elements that may lie in the room, ascending; `out` is reused.
  void candidates(const Room& r, std::vector<int>& out) const;

 private:
  std::vector<PlanElem> elems_;
  std::vector<BoxGrid::Box> reach_;
  BoxGrid grid_;
};

// The wall area of a room in m² before the cut: the length of wall that
// borders it times the height `h` (metres) less its openings, each once; may
// be 0 or less. A fitting or partial wall adds its length only where no wall
// runs along it (a wall drawn whole past its openings already holds it).
// The list form looks at every element; the index gives the same sum, with
// `near` the caller's room for the candidates, reused from room to room.
double SiageWallArea(const std::vector<PlanElem>& elems, int moduleLen, const Room& r, double h);
double SiageWallArea(const WallElementIndex& index, int moduleLen, const Room& r, double h, std::vector<int>& near);
double SiageWallArea(const PlanTables& t, int floor, const Room& r, double h);
// Applies the surface rules to an entry on a floor: clears the floor or
// ceiling area of voids and stair rooms, sets the codes of the kept rows and
// the wall area from the floor's wall elements (`near` as above).
void SiageSurface(SiageEntry& e, const WallElementIndex& elems, int moduleLen, int floor, std::vector<int>& near);

}  // namespace hx
