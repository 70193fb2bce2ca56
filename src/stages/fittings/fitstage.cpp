/*
 * Puts the fittings stage on the canvas as stage 2: the prompt callback shows the message for
 * CurCmd, and the executor runs TateguInput. TateguInput gets a view whose hooks draw the current
 * opening; dspH and dspE repaint the windows at once.
 */
#include "stages/fittings/fitstage.h"

#include "canvas/plancanvas.h"
#include "platform/mainframe.h"
#include "stages/fittings/fitstate.h"
#include "stages/fittings/tategudsp.h"

namespace hx {

TateguView fittingsStageView(FittingsScope& st, PictureBox& pic, UiPort& ui) {
  TateguView v;
  v.dspH = [&st, &pic, &ui] {
    TateguDsp(st, pic, 13);
    ui.repaintWindows();
  };
  v.dspE = [&st, &pic, &ui] {
    TateguDsp(st, pic, 15);
    ui.repaintWindows();
  };
  v.dspS = [&st, &pic] {
    const int f = st.CurFloor, e = st.CurStep;
    // dspS draws only when the current entry has field 7, in the colour that field's state gives.
    if (st.PlanElemTbl.has(7, f, e)) TateguDsp(st, pic, tateguStateColour(st.PlanElemTbl(7, f, e)));
  };
  return v;
}

void attachFittingsStage(PlanCanvas& canvas, FittingsScope& st, UiPort& ui, MainFrame& frame) {
  canvas.stages.registerStage(
      2, [&st, &frame] { TateguPrompt(st, frame); },
      [&canvas, &st, &ui] { TateguInput(st, ui, fittingsStageView(st, canvas.pic(), ui)); });
}

}  // namespace hx
