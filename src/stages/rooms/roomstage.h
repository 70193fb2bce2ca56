// Puts the room and stair stage on the plan canvas: its prompt builder and
// executor for CurStage 1, drawing each new item with the plan drawers.
#pragma once

#include "stages/rooms/heyainput.h"

namespace hx {

struct AppState;
class MainFrame;
class PlanCanvas;
class PlanDraw;
class UiPort;

// The executor's view of the canvas and the drawers.
HeyaView roomStageView(PlanCanvas& canvas, PlanDraw& draw);

// Registers the stage with the canvas and tells the drawers when the room
// panel's room-number mode is selected. The objects must outlive the canvas.
void attachRoomStage(PlanCanvas& canvas, PlanDraw& draw, AppState& st, UiPort& ui, MainFrame& frame);

}  // namespace hx
