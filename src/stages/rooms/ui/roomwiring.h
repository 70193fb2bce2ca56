// The room and stair stage's windows: its tool panel in its stage entry and,
// with the program's own port, the step-count box FormDansu.
#pragma once

namespace hx {

struct RoomScope;
class MainFrame;
class PlanCanvas;
class UiPort;

void wireRoomPanel(PlanCanvas& canvas, RoomScope& st, MainFrame& frame, UiPort& ui);

}  // namespace hx
