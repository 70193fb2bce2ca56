// The CG symbol stage's window: its tool panel FormKigo in its stage entry,
// with the registered symbol picker and the 3D-DXF part picker it opens.
#pragma once

#include <QString>
#include <array>
#include <functional>

#include "stages/cgsymbols/kigostate.h"

namespace hx {

class MainFrame;
class PlanCanvas;
class PlanDraw;
class UiPort;

// Sets the stage's panel and the showing of its picture; returns what the
// shell calls with the heights of a new floor while the panel is open.
std::function<void(const std::array<int, 4>&)> wireKigoPanel(PlanCanvas& canvas, PlanDraw& draw, KigoScope& st,
                                                             MainFrame& frame, UiPort& ui, KigoDxfHooks dxf,
                                                             std::function<QString(int)> decodeError);

}  // namespace hx
