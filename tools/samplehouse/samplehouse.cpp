// The sample house entered through the program's own executors.
#include "samplehouse/samplehouse.h"

#include <QPointF>
#include <vector>

#include "app/startup.h"
#include "base/seqfile.h"
#include "base/vb.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/planstore.h"
#include "platform/mainframe.h"
#include "stages/cgsymbols/kigoinput.h"
#include "stages/cgsymbols/kigostate.h"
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
  MainFrame frame{};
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

// Sets the fitting under the point to registered internal fitting `number`
// with the panel's heights; the list reads it as 内部 by its negated heights.
void innerFitting(AppState& st, UiPort& ui, int number, int fit, int inner, float x, float y) {
  st.FormTategu.Text2 = {QString::number(fit), QString::number(inner)};
  st.FormTategu.Label5[0] = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
  st.CurCmd = 1;
  st.PickX = x, st.PickY = y;
  TateguInput(st, ui, TateguView{});
  st.FormTategu.Label5[0].clear();
  st.CurCmd = 0;
}

std::vector<QPointF> rect(float x1, float y1, float x2, float y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

// A straight flight from its entrance edge (x1, y1)-(x2, y2) to the far side
// through (x3, y3); the step box's proposal is taken.
void stair(AppState& st, UiPort& ui, float x1, float y1, float x2, float y2, float x3, float y3) {
  st.CurCmd = heyacmd::StairFirst;
  st.CurPtKind = 3;
  st.HeyaStairDir = 0;
  st.HeyaStepText = QStringLiteral("1");
  st.PtX(1) = x1, st.PtY(1) = y1;
  st.PtX(2) = x2, st.PtY(2) = y2;
  st.PickX = x3, st.PickY = y3;
  HeyaInput(st, ui, HeyaView{});
}

// The CG symbol stage's executor with its tool panel set for one item.
struct Garden {
  AppState& st;
  UiPort& ui;
  KigoView view;

  // Heights above the ground, mm: tops at both ends, bottoms at both ends.
  void heights(int top, int bottom) {
    st.KigoOpt(1) = st.KigoOpt(2) = int16_t(top);
    st.KigoOpt(3) = st.KigoOpt(4) = int16_t(bottom);
  }
  void upright(const QString& picture, bool clear, float x1, float y1, float x2, float y2) {
    st.PanelPic = picture;
    st.FormKigo.Option3 = kigotype::Upright;
    st.FormKigo.Check1 = clear;
    st.CurCmd = kigocmd::Panel;
    st.CurPtKind = 1;
    st.PtX(1) = x1, st.PtY(1) = y1;
    st.PickX = x2, st.PickY = y2;
    KigoInput(st, ui, view);
  }
  void column(uint32_t colour, float x, float y) {
    st.FormKigo.Option3 = kigotype::ColumnV;
    st.FormKigo.Check1 = false;
    st.FormKigo.Picture2 = colour;
    st.CurCmd = kigocmd::Panel;
    st.CurPtKind = 5;
    st.PickX = x, st.PickY = y;
    KigoInput(st, ui, view);
  }
  // A registered symbol by its entry text ("12..."), turned, its frame's
  // corner at (x, y) as the placement click gives it.
  void furniture(const QString& entry, int turn, float x, float y) {
    st.FormKigo.Label3 = entry;
    st.FormKigo.Label4 = QString::number(turn);
    st.CurCmd = kigocmd::MulpSetup;
    KigoInput(st, ui, view);
    st.CurCmd = kigocmd::MulpPlace;
    st.CurPtKind = 5;
    st.PickX = x, st.PickY = y;
    KigoInput(st, ui, view);
  }
};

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
  innerFitting(st, ui, 1, 2000, 2000, 192, 120);             // the inner door, a flush door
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

void drawRoomsAndStairs(AppState& st, UiPort& ui) {
  st.CurStage = 1;
  st.CurFloor = 1;
  room(st, ui, 3, 0, 0, 192, Depth);
  room(st, ui, 4, 192, 0, HallFrom, Depth);
  room(st, ui, 13, HallFrom, RidgeY, Width, Depth);
  stair(st, ui, HallFrom, RidgeY, Width, RidgeY, Width, 0);
  st.CurFloor = 2;
  room(st, ui, 2, 0, 0, 192, Depth);
  room(st, ui, 3, 192, 0, HallFrom, Depth);
  room(st, ui, 13, HallFrom, 0, Width, Depth);
  st.CurFloor = 1;
}

void drawBayRoof(AppState& st, UiPort& ui) {
  st.CurStage = 4;
  st.CurFloor = 1;
  RoofPanelValues v;
  v.eaveHeight = 2400;
  v.overhang = 12.0 * 1820 / 96;
  v.pitch = 4;
  const RoofFaceParams p = roofFaceParams(st, v, RoofBase::Eave);
  RoofEngine e(st, ui);
  // The eaves line 12 beyond the bay; the hips rise at 45 degrees to the wall.
  const float w = BayFrom - 12, east = BayTo + 12, front = Depth + BayDepth + 12, run = front - Depth;
  const float hw = w + run, he = east - run;
  e.YaneMen(p, {{w, front}, {east, front}, {he, float(Depth)}, {hw, float(Depth)}, {w, front}},
            QPointF((w + east) / 2, front));
  e.YaneKindSet();
  e.YaneMen(p, {{w, float(Depth)}, {w, front}, {hw, float(Depth)}, {w, float(Depth)}}, QPointF(w, (Depth + front) / 2));
  e.YaneKindSet();
  e.YaneMen(p, {{east, float(Depth)}, {he, float(Depth)}, {east, front}, {east, float(Depth)}},
            QPointF(east, (Depth + front) / 2));
  e.YaneKindSet();
  st.CurFloor = 1;
}

void placeGarden(AppState& st, UiPort& ui) {
  st.CurStage = 3;
  st.CurFloor = 1;
  Garden g{st, ui, {}};
  const QString parts = st.AppDir + QStringLiteral("CG部品\\");
  // A low brick wall at the west of the front garden and a tree at its east.
  g.heights(1000, 0);
  g.upright(parts + QStringLiteral("外壁\\壁08-1.bmp"), false, -48, Depth + 72, 96, Depth + 72);
  g.heights(4200, 0);
  g.upright(parts + QStringLiteral("透明用\\樹木.bmp"), true, 300, Depth + 60, 420, Depth + 60);
  // A white porch column beside the entrance door, up to the eaves.
  g.heights(3000, 0);
  st.FormKigo.Text1[6] = QStringLiteral("120");
  g.column(250 + 256 * 250 + 65536 * 245, 24, Depth + 36);
  // A round table with two chairs on the lawn, and a sofa indoors.
  g.furniture(QStringLiteral("12"), 0, 176, Depth + 96);
  g.furniture(QStringLiteral("13"), 0, 150, Depth + 96);
  g.furniture(QStringLiteral("13"), 180, 236, Depth + 72);
  g.furniture(QStringLiteral("15"), 0, 24, 250);
  st.CurFloor = 1;
}

void setSampleScene(AppState& st) {
  st.CgSwitch(static_cast<int>(CgSlot::Furniture)) = 1;
  for (int k = st.TexOn.lo(); k <= st.TexOn.hi(); ++k) st.TexOn(k) = 0;
  const QString parts = st.AppDir + QStringLiteral("CG部品\\");
  auto use = [&](int slot, const QString& picture) {
    st.TexOn(slot) = 1;
    st.TexName(slot) = parts + picture;
  };
  for (int floor = 1; floor <= 2; ++floor) {
    use(floor - 1, QStringLiteral("外壁\\壁01-3.bmp"));
    use(floor + 6, QStringLiteral("屋根\\best192.bmp"));
  }
  use(5, QStringLiteral("GL・FL\\D614.bmp"));
}

bool saveSampleScene(const AppState& st, const QString& dataDir, const QString& name) {
  try {
    SeqWriter cgd;
    writeCgSettings(cgd, st);
    cgd.save(dataDir + name + QStringLiteral(".CGD"));
    SeqWriter cgt;
    writeTexSettings(cgt, st, st.AppDir);
    cgt.save(dataDir + name + QStringLiteral(".CGT"));
  } catch (const VbError&) {
    return false;
  }
  return true;
}

QStringList writeFullSampleHouse(AppState& st) {
  AnsweringUi ui;
  startPlan(st);
  drawWalls(st, ui);
  drawRoomsAndStairs(st, ui);
  setFittings(st, ui);
  drawRoof(st, ui);
  drawBayRoof(st, ui);
  placeGarden(st, ui);
  setSampleScene(st);
  st.CurStage = 99;
  return ui.boxes;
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
