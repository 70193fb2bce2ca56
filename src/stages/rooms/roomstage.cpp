/*
 * Hooks the room stage into stage slot 1 of the plan canvas. The prompt hook calls HeyaPrompt, and
 * the input hook runs HeyaInput with a view built from lambdas over the canvas and drawer. The
 * labels hook reports HeyaShowsLabels. Every lambda captures by reference, so the canvas, drawer,
 * state, port and frame must outlive the stage table.
 */
#include "stages/rooms/roomstage.h"

#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "platform/mainframe.h"
#include "stages/rooms/heyapanel.h"
#include "stages/rooms/roomstate.h"

namespace hx {

// Each call builds a fresh view whose lambdas hold only references to the canvas and drawer.
HeyaView roomStageView(PlanCanvas& canvas, PlanDraw& draw) {
  HeyaView v;
  v.heyaDsp = [&draw] { draw.HeyaDsp(); };
  v.kigoElemDsp = [&draw] { draw.KigoElemDsp(); };
  v.heyaDspA = [&draw] { draw.HeyaDspA(); };
  v.heimDsp = [&canvas] { canvas.HeimDsp(); };
  v.croff = [&canvas] { canvas.Croff(); };
  return v;
}

bool HeyaShowsLabels(const RoomScope& st) {
  // Numbering rooms, or a zoom window picked while the panel's room-number
  // mode is selected.
  return st.CurCmd == heyacmd::RoomNo || (st.CurCmd == ZoomCmd && st.HeyaMode == 3);
}

void attachRoomStageView(StageTable& stages, const RoomScope& st) {
  // The lambda reads the state each time it is called, so the answer follows CurCmd and HeyaMode
  // as they change.
  stages.at(1)->roomLabels = [&st] { return HeyaShowsLabels(st); };
}

void attachRoomStage(PlanCanvas& canvas, PlanDraw& draw, RoomScope& st, UiPort& ui, MainFrame& frame) {
  Stage* s = canvas.stages.at(1);
  s->prompt = [&st, &frame] { HeyaPrompt(st, frame); };
  s->input = [&canvas, &draw, &st, &ui] { HeyaInput(st, ui, roomStageView(canvas, draw)); };
  attachRoomStageView(canvas.stages, st);
}

}  // namespace hx
