// The room and stair stage's windows: its tool panel in its stage entry and,
// with the program's own port, the step-count box FormDansu.
#pragma once

namespace hx {

struct AppState;
class MainFrame;
class PlanCanvas;
class UiPort;

void wireRoomPanel(PlanCanvas& canvas, AppState& st, MainFrame& frame, UiPort& ui);

}  // namespace hx
