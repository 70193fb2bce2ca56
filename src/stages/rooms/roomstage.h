// Puts the room and stair stage on the plan canvas: its prompt builder and
// executor for CurStage 1, drawing each new item with the plan drawers.
#pragma once

#include "stages/rooms/heyainput.h"

namespace hx {

struct RoomScope;
class MainFrame;
class PlanCanvas;
class PlanDraw;
class StageTable;
class UiPort;

// The executor's view of the canvas and the drawers.
HeyaView roomStageView(PlanCanvas& canvas, PlanDraw& draw);

// The stage's view shows the room labels in place of the symbols.
bool HeyaShowsLabels(const RoomScope& st);

// The stage's view options for the drawers (its room labels).
void attachRoomStageView(StageTable& stages, const RoomScope& st);

// Registers the stage with the canvas: prompt, executor and its view
// options. The objects must outlive the canvas.
void attachRoomStage(PlanCanvas& canvas, PlanDraw& draw, RoomScope& st, UiPort& ui, MainFrame& frame);

}  // namespace hx
