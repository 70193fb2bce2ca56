// Puts the fittings stage on the plan canvas: its prompt builder and executor
// for CurStage 2, drawing the opening it sets on the canvas surface.
#pragma once

#include "stages/fittings/tateguinput.h"

namespace hx {

struct FittingsScope;
class MainFrame;
class PlanCanvas;
class PictureBox;
class UiPort;

// The executor's view on a drawing surface: the highlight (colour 13) and
// the painting out (15) are shown at once: the port repaints the windows.
TateguView fittingsStageView(FittingsScope& st, PictureBox& pic, UiPort& ui);

// Registers the stage with the canvas. The objects must outlive the canvas.
void attachFittingsStage(PlanCanvas& canvas, FittingsScope& st, UiPort& ui, MainFrame& frame);

}  // namespace hx
