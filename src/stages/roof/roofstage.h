// The roof stage as the canvas and the drawers see it: its roof points that
// a polygon click snaps to, and their emptying after each redraw; and its
// entry, which starts its work tables afresh.
#pragma once

#include "stages/roof/roofwork.h"

namespace hx {

class StageTable;

// The roof point nearest to (x, y) within 8 canvas units, the exact one
// first, the lower slot on a tie; true with x, y moved onto it.
bool RoofPointNear(const RoofWork& w, float& x, float& y);
// Empties the roof points: every slot to the empty marker, the point count
// back to its start.
void RoofPointsClear(RoofWork& w);

// Sets the roof stage's hooks of the canvas and the drawers, and its entry. The objects
// must outlive the stage table.
void attachRoofStage(StageTable& stages, RoofWork& w);

}  // namespace hx
