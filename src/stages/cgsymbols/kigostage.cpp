/*
 * Builds the executor's view from canvas and drawer calls, and registers the CG symbol stage as
 * stage 3. The executor gets a fresh view on each run, pairing it with the prompt builder.
 */
#include "stages/cgsymbols/kigostage.h"

#include "base/uiport.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "platform/mainframe.h"
#include "stages/cgsymbols/kigostate.h"

namespace hx {

KigoView kigoStageView(PlanCanvas& canvas, PlanDraw& draw, KigoScope& st, UiPort& ui) {
  KigoView v;
  v.kigoElemDsp = [&draw] { draw.KigoElemDsp(); };
  v.panelDsp = [&draw] { draw.PanelDsp(); };
  v.heimDsp = [&canvas] { canvas.HeimDsp(); };
  v.croff = [&canvas] { canvas.Croff(); };
  // Ends any edit still open in the panel's boxes before repainting, so the executor reads the
  // committed value. With no panel open, commitEdit is empty and only the repaint runs.
  v.settle = [&st, &ui] {
    if (st.FormKigo.commitEdit) st.FormKigo.commitEdit();
    ui.repaintWindows();
  };
  return v;
}

void attachKigoStage(PlanCanvas& canvas, PlanDraw& draw, KigoScope& st, UiPort& ui, MainFrame& frame) {
  canvas.stages.registerStage(
      3, [&st, &frame] { KigoPrompt(st, frame); },
      [&canvas, &draw, &st, &ui] { KigoInput(st, ui, kigoStageView(canvas, draw, st, ui)); });
}

}  // namespace hx
