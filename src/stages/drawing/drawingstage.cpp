/*
 * Bundles the host and the drawing context, and registers stage 0 with both callbacks reading that
 * context.
 */
#include "stages/drawing/drawingstage.h"

#include "canvas/plancanvas.h"
#include "stages/drawing/heiminput.h"

namespace hx {

DrawingStage::DrawingStage(DrawingScope& st, MainFrame& frame, UiPort& ui, PlanCanvas& canvas, PlanDraw& draw)
    : host(st, canvas, draw), cx{st, ui, frame, host}, canvas(canvas) {}

void DrawingStage::attach() {
  canvas.stages.registerStage(0, [this] { HeimPrompt(cx.st, cx.frame); }, [this] { HeimInput(cx); });
}

}  // namespace hx
