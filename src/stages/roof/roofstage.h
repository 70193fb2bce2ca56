// The roof stage as the canvas and the drawers see it: its snap points that
// a click takes, and their emptying after each redraw; its entry, which
// starts its work tables afresh; its prompt, executor and roof lines.
#pragma once

#include "stages/roof/roofwork.h"

namespace hx {

class StageTable;
class PlanCanvas;
class MainFrame;
class UiPort;
struct RoofScope;

// The roof point nearest to (x, y) within 8 canvas units, the exact one
// first, the lower slot on a tie; true with x, y moved onto it.
bool RoofPointNear(const RoofWork& w, float& x, float& y);
// Empties the roof points: every slot to the empty marker, the point count
// back to its start.
void RoofPointsClear(RoofWork& w);

// Sets the roof stage's hooks of the canvas and the drawers, and its entry. The objects
// must outlive the stage table.
void attachRoofStage(StageTable& stages, RoofWork& w);
// The whole stage: the above, its prompt, its executor and its roof lines on
// the canvas surface.
void attachRoofStage(PlanCanvas& canvas, RoofScope& st, UiPort& ui, MainFrame& frame);

}  // namespace hx
