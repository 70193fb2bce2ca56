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

bool HeyaShowsLabels(const AppState& st) {
  // Numbering rooms, or a zoom window picked while the panel's room-number
  // mode is selected.
  return st.CurCmd == heyacmd::RoomNo || (st.CurCmd == ZoomCmd && st.HeyaMode == 3);
}

void attachRoomStageView(StageTable& stages, const AppState& st) {
  stages.at(1)->roomLabels = [&st] { return HeyaShowsLabels(st); };
}

void attachRoomStage(PlanCanvas& canvas, PlanDraw& draw, AppState& st, UiPort& ui, MainFrame& frame) {
  Stage* s = canvas.stages.at(1);
  s->prompt = [&st, &frame] { HeyaPrompt(st, frame); };
  s->input = [&canvas, &draw, &st, &ui] { HeyaInput(st, ui, roomStageView(canvas, draw)); };
  attachRoomStageView(canvas.stages, st);
}

}  // namespace hx
