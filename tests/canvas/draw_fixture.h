// A plan sized like an open plan, with helpers that append entries, and
// readers of the recorded figures.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "app/state.h"
#include "canvas/plandraw.h"
#include "canvas/stage.h"
#include "platform/mainframe.h"
#include "platform/picturebox.h"
#include "stages/roof/roofstage.h"
#include "stages/rooms/roomstage.h"
#include "support/scripted_ui.h"

namespace hx::test {

inline void sizePlan(AppState& st) {
  st.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{0, 3010});
  st.PlanElemCnt.redim(Range{1, 5});
  st.KigoElemTbl.redim(Range{1, 8}, Range{1, 5}, Range{0, 4510});
  st.KigoElemCnt.redim(Range{1, 5});
  st.RoomTbl.redim(Range{1, 8}, Range{1, 5}, Range{0, 1010});
  st.RoomCnt.redim(Range{1, 5});
  st.FloorArea.redim(Range{1, 5});
  st.KihonSet.redim(Range{1, 15});
  st.RoofLineTbl.redim(Range{1, 10}, Range{1, 500});
  st.RoofAuxTbl.redim(Range{1, 9}, Range{1, 1500});
  st.RoofCnt.redim(Range{1, 3});
  st.CgPanelTbl.redim(Range{1, 14}, Range{1, 5}, Range{0, 3000});
  st.CgPanelFile.redim(Range{1, 5}, Range{0, 3000});
  st.CgPanelCnt.redim(Range{1, 5});
  st.RoofPt.redim(Range{1, 2}, Range{1, 100});
  st.RoofPtCnt.redim(Range{1, 5});
  for (int f = 1; f <= 5; ++f) st.PlanElemCnt(f) = st.KigoElemCnt(f) = st.RoomCnt(f) = 1;
  for (int i = 1; i <= 3; ++i) st.RoofCnt(i) = 1;
  st.KihonSet(8) = 105;
  st.KihonSet(9) = 3;
  st.ModuleLen = 1820;
  st.CurFloor = 1;
  st.CurStage = 0;
}

// Appends a plan element (stored units) to the floor; returns its index.
inline int addElem(AppState& st, int f, std::initializer_list<int> fields) {
  const int i = st.PlanElemCnt(f)++;
  int k = 1;
  for (int v : fields) st.PlanElemTbl(k++, f, i) = static_cast<int16_t>(v);
  return i;
}
inline int addKigo(AppState& st, int f, std::initializer_list<int> fields) {
  const int i = st.KigoElemCnt(f)++;
  int k = 1;
  for (int v : fields) st.KigoElemTbl(k++, f, i) = static_cast<int16_t>(v);
  return i;
}
inline int addRoom(AppState& st, int f, std::initializer_list<int> fields) {
  const int i = st.RoomCnt(f)++;
  int k = 1;
  for (int v : fields) st.RoomTbl(k++, f, i) = static_cast<int16_t>(v);
  return i;
}
inline int addPanel(AppState& st, int f, std::initializer_list<double> fields, const QString& file = {}) {
  const int i = ++st.CgPanelCnt(f);
  int k = 1;
  for (double v : fields) st.CgPanelTbl(k++, f, i) = static_cast<float>(v);
  st.CgPanelFile(f, i) = file;
  return i;
}

// A recorder on the plan area with the drawers, a frame and a scripted port.
struct DrawRig {
  AppState st;
  RecordingPictureBox pb{2592, 1824};
  MainFrame frame;
  ScriptedUi ui;
  PlanDraw draw{st, pb};
  // The views and overlays the room and roof stages give the drawers.
  StageTable stages;
  DrawRig() {
    attachRoomStageView(stages, st);
    attachRoofStage(stages, st);
    draw.stages = &stages;
    sizePlan(st);
    pb.setScale(-976, -489, 1616, 1335);
    draw.frame = &frame;
    draw.ui = &ui;
  }
  // Figures drawn after the grid (everything but the clear and dotted grey lines).
  std::vector<Figure> items() const {
    std::vector<Figure> out;
    for (const Figure& f : pb.figures) {
      if (f.kind == Figure::Clear) continue;
      if (f.kind == Figure::Line && f.color == qRgb(204, 204, 204) && f.style == DrawStyle::Dot) continue;
      out.push_back(f);
    }
    return out;
  }
};

inline bool near(double a, double b, double tol = 1e-3) { return std::fabs(a - b) <= tol; }

inline bool isLine(const Figure& f, double x1, double y1, double x2, double y2, double tol = 1e-3) {
  return f.kind == Figure::Line && near(f.x1, x1, tol) && near(f.y1, y1, tol) && near(f.x2, x2, tol) &&
         near(f.y2, y2, tol);
}

}  // namespace hx::test
