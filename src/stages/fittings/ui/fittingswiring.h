// The fittings stage's windows: its tool panel in its stage entry, with the
// registered fitting picker behind the panel's button.
#pragma once

namespace hx {

struct FittingsScope;
class MainFrame;
class PlanCanvas;
class UiPort;

void wireFittingsPanel(PlanCanvas& canvas, FittingsScope& st, MainFrame& frame, UiPort& ui);

}  // namespace hx
