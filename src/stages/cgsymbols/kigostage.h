// Puts the CG symbol stage on the plan canvas: its prompt builder and
// executor for CurStage 3, drawing what it places through the plan drawers.
#pragma once

#include "stages/cgsymbols/kigoinput.h"

namespace hx {

struct KigoScope;
class MainFrame;
class PlanCanvas;
class PlanDraw;
class UiPort;

// The executor's view on the canvas and the tool panel.
KigoView kigoStageView(PlanCanvas& canvas, PlanDraw& draw, KigoScope& st, UiPort& ui);

// Registers the stage with the canvas. The objects must outlive the canvas.
void attachKigoStage(PlanCanvas& canvas, PlanDraw& draw, KigoScope& st, UiPort& ui, MainFrame& frame);

}  // namespace hx
