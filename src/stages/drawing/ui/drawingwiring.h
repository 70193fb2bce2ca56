// Puts the drawing stage into the program: its executor and prompt behind
// CurStage 0 of the canvas, its tool panel, the Edit menu's executor and the
// target-floor picker.
#pragma once

#include "stages/drawing/canvashost.h"
#include "stages/drawing/heimhost.h"

namespace hx {

class PanelRegistry;
class PlanCanvas;
class PlanDraw;
class QtUiPort;
struct ShellHooks;

class DrawingStage {
 public:
  DrawingStage(AppState& st, MainFrame& frame, UiPort& ui, PlanCanvas& canvas, PlanDraw& draw);
  // With the program's Qt port the floor picker and the symbol picker are
  // its windows; without it they are left to the caller.
  void wire(PanelRegistry& panels, ShellHooks& hooks, QtUiPort* qt);

  CanvasHeimHost host;
  DrawingCtx cx;

 private:
  PlanCanvas& canvas_;
};

}  // namespace hx
