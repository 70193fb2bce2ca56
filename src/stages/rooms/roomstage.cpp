#include "stages/rooms/roomstage.h"

#include "app/mainframe.h"
#include "app/state.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "stages/rooms/heyapanel.h"

namespace hx {

HeyaView roomStageView(PlanCanvas& canvas, PlanDraw& draw) {
  HeyaView v;
  v.heyaDsp = [&draw] { draw.HeyaDsp(); };
  v.kigoElemDsp = [&draw] { draw.KigoElemDsp(); };
  v.heyaDspA = [&draw] { draw.HeyaDspA(); };
  v.heimDsp = [&canvas] { canvas.HeimDsp(); };
  v.croff = [&canvas] { canvas.Croff(); };
  return v;
}

void attachRoomStage(PlanCanvas& canvas, PlanDraw& draw, AppState& st, UiPort& ui, MainFrame& frame) {
  draw.roomNumberOption = [&st] { return st.HeyaMode == 3; };
  canvas.stages.registerStage(
      1, [&st, &frame] { HeyaPrompt(st, frame); },
      [&canvas, &draw, &st, &ui] { HeyaInput(st, ui, roomStageView(canvas, draw)); });
}

}  // namespace hx
