// The roof stage's windows: its tool panel in its stage entry, with the line
// kind dialog behind the panel's button.
#pragma once

namespace hx {

struct RoofScope;
class MainFrame;
class PlanCanvas;
class UiPort;

void wireRoofPanel(PlanCanvas& canvas, RoofScope& st, MainFrame& frame, UiPort& ui);

}  // namespace hx
