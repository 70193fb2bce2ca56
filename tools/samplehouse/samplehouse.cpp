// The sample house entered through the program's own executors.
#include "samplehouse/samplehouse.h"

#include <QPointF>
#include <vector>

#include "app/startup.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/planstore.h"
#include "platform/mainframe.h"
#include "stages/drawing/heimhost.h"
#include "stages/drawing/heiminput.h"
#include "stages/fittings/tateguinput.h"
#include "stages/roof/roofengine.h"
#include "stages/roof/roofwork.h"
#include "stages/rooms/heyainput.h"

namespace hx::sample {

namespace {

// The drawing stage without a canvas: nothing is drawn.
class QuietHost : public HeimHost {
 public:
  explicit QuietHost(DrawingScope& st) : st_(st) {}
  void ElemDsp() override {}
  void ElemErase(int) override {}
  void KigoElemDsp() override {}
  PictureBox* picture() override { return nullptr; }
  void Croff() override { st_.CurStep = 0; }
  void HeimDsp() override {}
  void InputRestore() override {}
  void PanelOpened() override {}
  void PanelClosed() override {}
  void ShowSymbolPicker() override {}

 private:
  DrawingScope& st_;
};

struct Drawing {
  AppState& st;
  UiPort& ui;
  MainFrame frame;
  QuietHost host{st};
  DrawingCtx cx{st, ui, frame, host};

  // A two-point command from (x1, y1) to (x2, y2), canvas units.
  void line(int16_t cmd, float x1, float y1, float x2, float y2) {
    st.CurCmd = cmd;
    st.CurPtKind = 1;
    st.PtX(1) = x1, st.PtY(1) = y1;
    st.PickX = x2, st.PickY = y2;
    HeimInput(cx);
  }
  // A door: its hinge end first, then its other end and the side it opens to.
  void door(int16_t cmd, float x1, float y1, float x2, float y2, float sx, float sy) {
    st.CurCmd = cmd;
    st.CurPtKind = 3;
    st.PtX(1) = x1, st.PtY(1) = y1;
    st.PtX(2) = x2, st.PtY(2) = y2;
    st.PickX = sx, st.PickY = sy;
    HeimInput(cx);
  }
};

// Drawing stage commands.
constexpr int16_t kWall = heimcmd::WallOnly, kBayWall = heimcmd::BayWall, kBayWaist = heimcmd::BayWaistWall;
constexpr int16_t kSash2 = 21, kSash4 = 23, kBaySash2 = 25, kDoor = 30, kFixed = 32;

void floorOne(Drawing& d) {
  const float W = Width, D = Depth;
  d.line(kWall, 0, 0, W, 0);
  d.line(kWall, W, 0, W, D);
  d.line(kWall, 0, 0, 0, 96);
  d.line(kSash2, 0, 96, 0, 192);
  d.line(kWall, 0, 192, 0, D);
  d.line(kWall, 0, D, 48, D);
  d.door(kDoor, 48, D, 96, D, 72, D + 12);
  d.line(kWall, 96, D, BayFrom, D);
  d.line(kBayWaist, BayFrom, D, BayTo, D);
  d.line(kWall, BayTo, D, 288, D);
  d.line(kFixed, 288, D, W, D);
  d.line(kWall, 192, 0, 192, 96);
  d.door(kDoor, 192, 96, 192, 144, 200, 120);
  d.line(kWall, 192, 144, 192, D);
  // The bay window, end to end from the waist wall's end and back to its start.
  d.line(kBayWall, BayTo, D, BayTo, D + BayDepth);
  d.line(kBaySash2, BayTo, D + BayDepth, BayFrom, D + BayDepth);
  d.line(kBayWall, BayFrom, D, BayFrom, D + BayDepth);
}

void floorTwo(Drawing& d) {
  const float W = Width, D = Depth;
  d.line(kWall, 0, 0, W, 0);
  d.line(kWall, W, 0, W, D);
  d.line(kWall, 0, 0, 0, D);
  d.line(kWall, 0, D, 96, D);
  d.line(kSash4, 96, D, 288, D);
  d.line(kWall, 288, D, W, D);
  d.line(kWall, 192, 0, 192, D);
}

// Room commands by the kind they store.
int16_t roomCommand(int kind) {
  for (int16_t c = 0; c < 20; ++c)
    if (HeyaCmdKind(c) == kind) return c;
  return -1;
}

void room(AppState& st, UiPort& ui, int kind, float x1, float y1, float x2, float y2) {
  st.CurCmd = roomCommand(kind);
  st.CurPtKind = 2;
  st.PtX(1) = x1, st.PtY(1) = y1;
  st.PickX = x2, st.PickY = y2;
  HeyaInput(st, ui, HeyaView{});
}

// Sets the fitting under the point to the panel's heights (fit, inner mm).
void fitting(AppState& st, UiPort& ui, int fit, int inner, float x, float y) {
  st.FormTategu.Text2 = {QString::number(fit), QString::number(inner)};
  st.CurCmd = 0;
  st.PickX = x, st.PickY = y;
  TateguInput(st, ui, TateguView{});
}

std::vector<QPointF> rect(float x1, float y1, float x2, float y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

}  // namespace

int AnsweringUi::msgBox(const QString& text, int style, const QString&) {
  switch (mb::buttonsOf(style)) {
    case mb::OkCancel: return mb::Ok;
    case mb::YesNo:
    case mb::YesNoCancel: return mb::Yes;
    case mb::AbortRetryIgnore: boxes << text; return mb::Ignore;
    case mb::RetryCancel: boxes << text; return mb::Cancel;
    default: boxes << text; return mb::Ok;
  }
}

void startPlan(AppState& st) {
  initPlanTables(st);
  resetPanelTables(st);
  initCgState(st, st.AppDir);
  resetRoofWork(st);
  const int16_t kihon[10] = {0, 500, 3000, 6000, 9000, 12000, 15000, 1, 105, 2};
  for (int i = 1; i <= 9; ++i) st.KihonSet(i) = kihon[i];
  st.ModuleLen = 1820;
  st.KihonSet(kihon::Module) = 1820;
  st.CurStep = 0;
}

void drawWalls(AppState& st, UiPort& ui) {
  Drawing d{st, ui};
  st.CurStage = 0;
  st.CurFloor = 1;
  floorOne(d);
  st.CurFloor = 2;
  floorTwo(d);
  st.CurFloor = 1;
}

void drawRooms(AppState& st, UiPort& ui) {
  st.CurStage = 1;
  st.CurFloor = 1;
  room(st, ui, 3, 0, 0, 192, Depth);
  room(st, ui, 4, 192, 0, Width, Depth);
  st.CurFloor = 2;
  room(st, ui, 2, 0, 0, 192, Depth);
  room(st, ui, 3, 192, 0, Width, Depth);
  st.CurFloor = 1;
}

void setFittings(AppState& st, UiPort& ui) {
  st.CurStage = 2;
  st.CurFloor = 1;
  fitting(st, ui, 1100, 1800, 0, 144);                       // the west sash
  fitting(st, ui, 2000, 2000, 72, Depth);                    // the entrance door
  fitting(st, ui, 600, 1800, 336, Depth);                    // the fixed window
  fitting(st, ui, 2000, 2000, 192, 120);                     // the inner door
  fitting(st, ui, 1100, 1800, 192, Depth + BayDepth);        // the bay window's sash
  st.CurFloor = 2;
  fitting(st, ui, 1100, 1800, 192, Depth);                   // the south sash
  st.CurFloor = 1;
}

void drawRoof(AppState& st, UiPort& ui) {
  st.CurStage = 4;
  st.CurFloor = 2;
  RoofPanelValues v;
  v.eaveHeight = 6000;  // the beam of floor 2 above the foundation top
  v.overhang = double(Eaves) * 1820 / 96;
  v.pitch = 4;
  const RoofFaceParams p = roofFaceParams(st, v, RoofBase::Eave);
  RoofEngine e(st, ui);
  const float lo = -Eaves, hiX = Width + Eaves, hiY = Depth + Eaves;
  e.YaneMen(p, rect(lo, lo, hiX, RidgeY), QPointF(Width / 2.0, lo));
  e.YaneKindSet();
  e.YaneMen(p, rect(lo, RidgeY, hiX, hiY), QPointF(Width / 2.0, hiY));
  e.YaneKindSet();
  st.CurFloor = 1;
}

QStringList writeSampleHouse(AppState& st) {
  AnsweringUi ui;
  startPlan(st);
  drawWalls(st, ui);
  drawRooms(st, ui);
  setFittings(st, ui);
  drawRoof(st, ui);
  st.CurStage = 99;
  return ui.boxes;
}

bool saveSampleHouse(AppState& st, UiPort& ui, const QString& dataDir, const QString& name) {
  st.DataDir[1] = dataDir;
  st.PlanName = name;
  st.ReqMode = 100;
  return PlanSave(st, ui);
}

}  // namespace hx::sample
