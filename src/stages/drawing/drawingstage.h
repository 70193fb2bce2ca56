// The drawing stage on the plan canvas: its executor and prompt as stage 0,
// served by the canvas and the plan drawers.
#pragma once

#include "stages/drawing/canvashost.h"
#include "stages/drawing/heimhost.h"

namespace hx {

class PlanCanvas;
class PlanDraw;

class DrawingStage {
 public:
  DrawingStage(DrawingScope& st, MainFrame& frame, UiPort& ui, PlanCanvas& canvas, PlanDraw& draw);
  // Registers the prompt and the executor as stage 0 of the canvas; the
  // Edit items run the same executor.
  void attach();

  CanvasHeimHost host;
  DrawingCtx cx;
  PlanCanvas& canvas;
};

}  // namespace hx
