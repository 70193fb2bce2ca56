// The drawing stage's windows: its tool panel in its stage entry, and with the
// program's Qt port the target-floor picker and the symbol picker.
#pragma once

namespace hx {

class DrawingStage;
class QtUiPort;

// Without the program's Qt port the floor picker and the symbol picker are
// left to the caller.
void wireDrawingPanel(DrawingStage& stage, QtUiPort* qt);

}  // namespace hx
