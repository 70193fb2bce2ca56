#include "canvas/plandraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "app/mainframe.h"
#include "app/state.h"
#include "base/cp932.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "canvas/primitives.h"
#include "canvas/glyphs.h"
#include "canvas/panelpic.h"
#include "canvas/plancanvas.h"
#include "canvas/symbols.h"
#include "plan/roomnames.h"

namespace hx {


namespace {

const QString Gothic = QStringLiteral("ＭＳ ゴシック");

// Rounded half to even; a value no table holds (a damaged panel file) is
// held to a range that cannot overflow.
int rnd(double v) {
  v = roundEven(v);
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1e8, 1e8));
}
int16_t buf(int stored) { return static_cast<int16_t>(roundEven(stored / 10.0)); }

// Fill colours of the room kinds 1-22.
const std::array<QRgb, 23> RoomFill = {
    qRgb(0, 0, 0),       qRgb(204, 204, 255), qRgb(204, 255, 153), qRgb(255, 204, 51),  qRgb(255, 255, 102),
    qRgb(255, 153, 102), qRgb(203, 203, 203), qRgb(204, 153, 51),  qRgb(204, 255, 255), qRgb(51, 255, 255),
    qRgb(102, 204, 255), qRgb(204, 204, 51),  qRgb(206, 255, 206), qRgb(204, 153, 51),  qRgb(153, 153, 204),
    qRgb(0, 255, 102),   qRgb(204, 102, 0),   qRgb(255, 153, 255), qRgb(153, 204, 204), qRgb(51, 102, 204),
    qRgb(102, 153, 204), qRgb(0, 213, 200),   qRgb(255, 204, 255)};

QRgb roomFill(int kind) { return kind >= 1 && kind <= 22 ? RoomFill[static_cast<size_t>(kind)] : qRgb(0, 0, 0); }

// Keeps the text settings of the canvas and gives them back.
struct KeepText {
  PlanDraw& d;
  double size;
  QRgb colour;
  explicit KeepText(PlanDraw& d) : d(d), size(d.fontSize), colour(d.foreColor) {}
  ~KeepText() {
    d.fontSize = size;
    d.foreColor = colour;
  }
};

bool isOpening(int k) { return k == 2 || k == 4 || k == 5 || k == 6 || k == 7 || k == 11; }

}  // namespace

QFont PlanDraw::canvasFont(const QString& name, double points) {
  QFont f;
  QStringList families;
  if (!name.isEmpty()) families << name;
  families << QStringLiteral("Noto Sans Mono CJK JP") << QStringLiteral("Noto Sans CJK JP");
  f.setFamilies(families);
  f.setPointSizeF(points > 0 ? points : 9);
  return f;
}

const QFont& PlanDraw::currentFont() {
  if (fontOfSize_ != fontSize || fontOfName_ != fontName) {
    font_ = canvasFont(fontName, fontSize);
    fontOfName_ = fontName;
    fontOfSize_ = fontSize;
  }
  return font_;
}

double PlanDraw::halfWall() const { return std::floor(96.0 / st.ModuleLen * st.KihonSet(8)) / 2 + 0.1; }

void PlanDraw::loadElem(int f, int i) {
  DspX1 = buf(st.PlanElemTbl(1, f, i));
  DspY1 = buf(st.PlanElemTbl(2, f, i));
  DspX2 = buf(st.PlanElemTbl(3, f, i));
  DspY2 = buf(st.PlanElemTbl(4, f, i));
}

void PlanDraw::fillBuffer(const int16_t* f) {
  DspX1 = buf(f[0]);
  DspY1 = buf(f[1]);
  DspX2 = buf(f[2]);
  DspY2 = buf(f[3]);
}

// ---------------------------------------------------------------- redraw

void PlanDraw::HeimDsp() {
  if (heimFrame) {
    heimFrame();
  } else {
    pb.drawMode = DrawMode::Copy;
    defaultDspInit();
    if (frame)
      frame->setLabel2(5, str(st.CurFloor) + QStringLiteral("階 ") + format(st.FloorArea(st.CurFloor), "###0.00") +
                              QStringLiteral("㎡"));
  }
  pb.drawMode = DrawMode::Copy;
  switch (st.CurStage) {
    case 1: HeyaDspA(); break;
    case 2: TateguDspA(); break;
    case 3: KigoDspA(); break;
    case 4: YaneDspA(); break;
    default: ZumenDspA(); break;
  }
  if (st.CurStage == 4) {
    if (resetRoofPoints)
      resetRoofPoints();
    else
      defaultResetRoofPoints();
  }
}

void PlanDraw::defaultDspInit() {
  pb.cls();
  pb.drawStyle = DrawStyle::Dot;
  const double L = pb.scaleLeft(), Wd = pb.scaleWidth(), T = pb.scaleTop(), Hd = pb.scaleHeight();
  const QRgb grid = qRgb(204, 204, 204);
  for (double y = rnd(T); y <= rnd(T + Hd); y += 48) pb.line(L, y, L + Wd, y, grid);
  for (double x = rnd(L); x <= rnd(L + Wd); x += 48) pb.line(x, T, x, T + Hd, grid);
  pb.drawStyle = DrawStyle::Solid;
  st.CurStep = 0;
  st.CrossOn = 0;
}

void PlanDraw::defaultResetRoofPoints() {
  st.resetPoints();
}

void PlanDraw::defaultYaneLine() {
  pb.drawMode = DrawMode::Copy;
  const int i = st.CurStep;
  if (i > st.RoofCnt(1) - 1 || !st.RoofLineTbl.has(8, i)) return;
  const auto& t = st.RoofLineTbl;
  if (t(7, i) == 0 || imod(static_cast<int64_t>(t(8, i)), 10) != st.CurFloor) return;
  const double x1 = t(1, i), y1 = t(2, i), x2 = t(4, i), y2 = t(5, i);
  switch (imod(static_cast<int64_t>(t(7, i)), 100)) {
    case 1: PLine(pb, x1, y1, x2, y2, 13); break;
    case 2: case 4: case 7: PLine(pb, x1, y1, x2, y2, 12); break;
    case 3: PLine(pb, x1, y1, x2, y2, 13); break;
    case 5: PLineDot(pb, x1, y1, x2, y2, 14); break;
    case 6: PLineDot(pb, x1, y1, x2, y2, 13); break;
    default: break;
  }
}

void PlanDraw::roomLayer() {
  const int n = st.RoomCnt(st.CurFloor) - 1;
  for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) HeyaDsp();
}

void PlanDraw::elemLayer() {
  const int n = st.PlanElemCnt(st.CurFloor) - 1;
  for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) ElemDsp();
}

void PlanDraw::kigoLayer() {
  const int n = st.KigoElemCnt(st.CurFloor) - 1;
  for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) KigoElemDsp();
}

void PlanDraw::ZumenDspA() {
  roomLayer();
  elemLayer();
  kigoLayer();
  st.CurStep = 0;
}

void PlanDraw::HeyaDspA() {
  roomLayer();
  elemLayer();
  const bool labels = st.CurStage == 1 && (st.CurCmd == 27 || (st.CurCmd == 88 && roomNumberOption && roomNumberOption()));
  if (labels)
    HeyaNameDsp();
  else
    kigoLayer();
  st.CurStep = 0;
}

void PlanDraw::writeNumber(int counter, double cx, double cy, int colour) {
  KeepText keep(*this);
  fontSize = 9;
  foreColor = paletteColor(colour);
  fontName = Gothic;
  const QString text = QString::number(counter);
  pb.text(cx - text.size() / 2.0 * 9, cy - 5, text, currentFont(), foreColor);
}

void PlanDraw::TateguDspA() {
  roomLayer();
  const double w = halfWall();
  const int M = st.ModuleLen;
  const int f = st.CurFloor;
  int counter = 1;
  const int n = st.PlanElemCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) {
    const int i = st.CurStep;
    loadElem(f, i);
    const int f6 = st.PlanElemTbl(6, f, i), f7 = st.PlanElemTbl(7, f, i);
    const int s = f7 > 1 ? 12 : (f7 < 0 ? 9 : 0);
    bool numbered = false;
    switch (imod(static_cast<int64_t>(st.PlanElemTbl(5, f, i)), 100)) {
      case 1: case 18: KabeDsp(pb, st.CurStage, DspX1, DspY1, DspX2, DspY2, w, 1); break;
      case 2: HikiDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, f7, w, s), numbered = true; break;
      case 3: HasiraDsp(pb, DspX1, DspY1, DspX2, DspY2, w, 6, 6); break;
      case 4: DoorDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, w, s, s), numbered = true; break;
      case 5: KatabikiDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, w, s), numbered = true; break;
      case 6: FixDsp(pb, DspX1, DspY1, DspX2, DspY2, w, s), numbered = true; break;
      case 7: ShutterDsp(pb, DspX1, DspY1, DspX2, DspY2, w, s), numbered = true; break;
      case 8: TareKabeDsp(pb, DspX1, DspY1, DspX2, DspY2, w, 1); break;
      case 9: HanHasiraTDsp(pb, DspX1, DspY1, w, 9); break;
      case 10: HanHasiraYDsp(pb, DspX1, DspY1, w, 9); break;
      case 11: OriDoDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, M, s, s), numbered = true; break;
      case 12: HHasiraTDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 13: HHasiraYDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 14: KakuHasiraDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 15: MaruHasiraDsp(pb, DspX1, DspY1, f6, M, 9); break;
      case 16: RcHasiraDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 17: RcMaruHasiraDsp(pb, DspX1, DspY1, f6, M, 9); break;
      default: break;
    }
    if (numbered) {
      const double cx = DspX1 == DspX2 ? DspX1 : (DspX1 + DspX2) / 2.0;
      const double cy = DspY1 == DspY2 ? DspY1 : (DspY1 + DspY2) / 2.0;
      writeNumber(counter, cx, cy, s == 12 ? 9 : 12);
      ++counter;
    }
  }
  const int nk = st.KigoElemCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= nk; ++st.CurStep) {
    const int i = st.CurStep;
    if (st.KigoElemTbl(5, f, i) == 6)
      KigoLine(pb, st.KigoElemTbl(1, f, i), st.KigoElemTbl(2, f, i), st.KigoElemTbl(3, f, i), st.KigoElemTbl(4, f, i),
               3);
  }
  st.CurStep = 0;
}

void PlanDraw::KigoDspA() {
  roomLayer();
  elemLayer();
  kigoLayer();
  const int n = st.CgPanelCnt(st.CurFloor);
  if (n > 0 && st.CurStage == 3) {
    // Once for the whole layer: thousands of prompt and pointer changes
    // would only slow the redraw.
    PanelBusy busy(*this);
    for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) PanelDsp();
  }
  st.CurStep = 0;
}

void PlanDraw::YaneDspA() {
  roomLayer();
  const int f = st.CurFloor;
  if (f < st.KihonSet(9) && st.RoomCnt.has(f + 1) && st.RoomCnt(f + 1) > 1) {
    pb.drawMode = DrawMode::Copy;
    const int n = st.RoomCnt(f + 1) - 1;
    for (int i = 1; i <= n; ++i) roomOutline(f + 1, i, true);
  }
  const double w = halfWall();
  const int M = st.ModuleLen;
  const int ne = st.PlanElemCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= ne; ++st.CurStep) {
    const int i = st.CurStep;
    loadElem(f, i);
    const int f6 = st.PlanElemTbl(6, f, i), f7 = st.PlanElemTbl(7, f, i);
    switch (imod(static_cast<int64_t>(st.PlanElemTbl(5, f, i)), 100)) {
      case 1: case 18: KabeDsp(pb, st.CurStage, DspX1, DspY1, DspX2, DspY2, w, 1); break;
      case 2: HikiDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, f7, w, 1); break;
      case 3: HasiraDsp(pb, DspX1, DspY1, DspX2, DspY2, w, 9, 6); break;
      case 4: DoorDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, w, 1, 1); break;
      case 5: KatabikiDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, w, 1); break;
      case 6: FixDsp(pb, DspX1, DspY1, DspX2, DspY2, w, 1); break;
      case 7: ShutterDsp(pb, DspX1, DspY1, DspX2, DspY2, w, 1); break;
      case 8: TareKabeDsp(pb, DspX1, DspY1, DspX2, DspY2, w, 1); break;
      case 9: HanHasiraTDsp(pb, DspX1, DspY1, w, 9); break;
      case 10: HanHasiraYDsp(pb, DspX1, DspY1, w, 9); break;
      case 11: OriDoDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, M, 1, 1); break;
      case 12: HHasiraTDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 13: HHasiraYDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 14: KakuHasiraDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 15: MaruHasiraDsp(pb, DspX1, DspY1, f6, M, 9); break;
      case 16: RcHasiraDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 17: RcMaruHasiraDsp(pb, DspX1, DspY1, f6, M, 9); break;
      default: break;
    }
  }
  const int nt = st.RoofCnt(2) - 1;
  for (int i = 1; i <= nt; ++i) {
    const auto& t = st.RoofAuxTbl;
    if (t(7, i) != 0 && t(8, i) == f) PLine(pb, t(1, i), t(2, i), t(4, i), t(5, i), 0);
  }
  const int nr = st.RoofCnt(1) - 1;
  for (st.CurStep = 1; st.CurStep <= nr; ++st.CurStep) {
    if (yaneLine)
      yaneLine();
    else
      defaultYaneLine();
  }
  st.CurStep = 0;
}

// ---------------------------------------------------------------- rooms

namespace {

// A triangle room: filled over its own corners (a fill that cannot leak), then
// its outline. A triangle whose corners lie on one line has no inside.
void triangle(PictureBox& pb, int x1, int y1, int x2, int y2, int x3, int y3, QRgb fill, int outline) {
  const double area2 = static_cast<double>(x2 - x1) * (y3 - y1) - static_cast<double>(x3 - x1) * (y2 - y1);
  if (area2 != 0) {
    pb.polygon({QPointF(x1, y1), QPointF(x2, y2), QPointF(x3, y3)}, fill);
  }
  PLine(pb, x1 * 10.0, y1 * 10.0, x2 * 10.0, y2 * 10.0, outline);
  PLineTo(pb, x3 * 10.0, y3 * 10.0, outline);
  PLineTo(pb, x1 * 10.0, y1 * 10.0, outline);
}

}  // namespace

// The rooms of a floor as the room drawer and the roof view's floor above
// draw them; `floorAbove` gives the roof view's colours.
void PlanDraw::roomOutline(int floor, int i, bool floorAbove) {
  const auto& t = st.RoomTbl;
  const int k = t(5, floor, i);
  if (k == 0) return;
  DspX1 = buf(t(1, floor, i));
  DspY1 = buf(t(2, floor, i));
  DspX2 = buf(t(3, floor, i));
  DspY2 = buf(t(4, floor, i));
  const int x3 = buf(t(6, floor, i)), y3 = buf(t(7, floor, i));
  const int code = t(8, floor, i);
  if (std::abs(k) >= 101) {
    auto r = [&](int f) { return static_cast<int>(buf(t(f, floor, i))); };
    const double c1x = r(1), c1y = std::abs(r(2)) - 1000;
    const double c2x = std::abs(r(3)) - 1000, c2y = std::abs(r(4)) - 1000;
    const double c3x = (std::abs(k) - 10000) / 10.0, c3y = std::abs(r(6)) - 1000;
    const double c4x = std::abs(r(7)) - 1000, c4y = (std::abs(code) - 10000) / 10.0;
    PLine(pb, c1x * 10, c1y * 10, c2x * 10, c2y * 10, 0);
    PLineTo(pb, c3x * 10, c3y * 10, 0);
    PLineTo(pb, c4x * 10, c4y * 10, 0);
    PLineTo(pb, c1x * 10, c1y * 10, 0);
    return;
  }
  const QRgb fill = floorAbove ? paletteColor(1) : roomFill(k);
  if (code >= 10000) {
    triangle(pb, DspX1, DspY1, DspX2, DspY2, x3, y3, fill, 8);
    if (!floorAbove && st.CurStage == 3) {
      // No grey border in the CG symbol stage.
      pb.line(DspX1, DspY1, DspX2, DspY2, fill);
      pb.lineTo(x3, y3, fill);
      pb.lineTo(DspX1, DspY1, fill);
    }
    return;
  }
  const int x1 = DspX1, y1 = DspY1, x2 = DspX2, y2 = DspY2;
  const int h = rnd(st.KihonSet(8) / 2.0 * (96.0 / st.ModuleLen));
  if (floorAbove) {
    pb.box(x1, y1, x2, y2, paletteColor(8), true);
    pb.box(x1 + h, y1 + h, x2 - h, y2 - h, paletteColor(1), true);
  } else if (st.CurStage == 1) {
    pb.box(x1, y1, x2, y2, fill, true);
    pb.box(x1, y1, x2, y2, paletteColor(8), false);
  } else if (st.CurStage == 3) {
    pb.box(x1, y1, x2, y2, fill, true);
    pb.box(x1, y1, x2, y2, fill, false);
  } else {
    pb.box(x1 - h, y1 - h, x2 + h, y2 + h, paletteColor(7), true);
    pb.box(x1 + h, y1 + h, x2 - h, y2 - h, fill, true);
  }
}

void PlanDraw::HeyaDsp() {
  pb.drawMode = DrawMode::Copy;
  if (st.CurStep == 0) return;
  roomOutline(st.CurFloor, st.CurStep, false);
  pb.fillColor = qRgb(0, 0, 0);
  pb.fillSolid = false;
}

void PlanDraw::HeyaNameDsp() {
  const int f = st.CurFloor;
  int counter = 1;
  const int ne = st.PlanElemCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= ne; ++st.CurStep) {
    const int i = st.CurStep;
    if (!isOpening(static_cast<int>(imod(static_cast<int64_t>(st.PlanElemTbl(5, f, i)), 100)))) continue;
    loadElem(f, i);
    const double cx = DspX1 == DspX2 ? DspX1 : (DspX1 + DspX2) / 2.0;
    const double cy = DspY1 == DspY2 ? DspY1 : (DspY1 + DspY2) / 2.0;
    writeNumber(counter, cx, cy, 9);
    ++counter;
  }
  pb.drawMode = DrawMode::Copy;
  if (st.RoomCnt(f) < 2) return;
  const int nr = st.RoomCnt(f) - 1;
  const auto& t = st.RoomTbl;
  for (st.CurStep = 1; st.CurStep <= nr; ++st.CurStep) {
    const int i = st.CurStep;
    DspX1 = buf(t(1, f, i));
    DspY1 = buf(t(2, f, i));
    DspX2 = buf(t(3, f, i));
    DspY2 = buf(t(4, f, i));
    const int x3 = buf(t(6, f, i)), y3 = buf(t(7, f, i));
    const int k = t(5, f, i), code = t(8, f, i);
    if (k < 1 || k > 22) continue;
    const QString name = RoomNameTbl[static_cast<size_t>(k)];
    const int n = static_cast<int>(imod(static_cast<int64_t>(code), 10000));
    const int letter = static_cast<int>(idiv(static_cast<int64_t>(n), 10));
    const int digit = static_cast<int>(imod(static_cast<int64_t>(n), 10));
    QString number;
    if (letter != 0 || digit != 0) {
      number += letter >= 1 && letter <= 26 ? QChar(64 + letter) : QChar(u'/');
      number += digit >= 1 && digit <= 9 ? QChar(u'0' + digit) : QChar(u'/');
    }
    if (code >= 10000) {
      DspX1 = static_cast<int16_t>(rnd((DspX2 + DspX1 + x3) / 3.0));
      DspY1 = static_cast<int16_t>(rnd((DspY2 + DspY1 + y3) / 3.0));
    } else {
      if (DspX1 != DspX2) DspX1 = static_cast<int16_t>(rnd((DspX1 + DspX2) / 2.0));
      if (DspY1 != DspY2) DspY1 = static_cast<int16_t>(rnd((DspY1 + DspY2) / 2.0));
    }
    KeepText keep(*this);
    fontSize = 9;
    foreColor = paletteColor(12);
    fontName = Gothic;
    int x = rnd(DspX1 - name.size() / 2.0 * 18);
    if (!number.isEmpty()) x -= 9;
    pb.text(x, DspY1 - 4.5, name + number, currentFont(), foreColor);
  }
  if (ui) ui->beep();
}

// ---------------------------------------------------------------- plan elements

void PlanDraw::ElemDsp() {
  pb.drawMode = DrawMode::Copy;
  const double w = halfWall();
  const int f = st.CurFloor, i = st.CurStep;
  loadElem(f, i);
  const int f6 = st.PlanElemTbl(6, f, i), f7 = st.PlanElemTbl(7, f, i);
  const int64_t kind = st.PlanElemTbl(5, f, i);
  const int c = imod(idiv(kind, 100), 10) == 3 ? 3 : 0;
  const int M = st.ModuleLen;
  switch (imod(kind, 100)) {
    case 1: KabeDsp(pb, st.CurStage, DspX1, DspY1, DspX2, DspY2, w, c); break;
    case 2: HikiDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, f7, w, c); break;
    case 3: HasiraDsp(pb, DspX1, DspY1, DspX2, DspY2, w, c, 6); break;
    case 4: DoorDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, w, c, 6); break;
    case 5: KatabikiDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, w, c); break;
    case 6: FixDsp(pb, DspX1, DspY1, DspX2, DspY2, w, c); break;
    case 7: ShutterDsp(pb, DspX1, DspY1, DspX2, DspY2, w, c); break;
    case 8: TareKabeDsp(pb, DspX1, DspY1, DspX2, DspY2, w, c); break;
    case 9: HanHasiraTDsp(pb, DspX1, DspY1, w, 5); break;
    case 10: HanHasiraYDsp(pb, DspX1, DspY1, w, 5); break;
    case 11: OriDoDsp(pb, DspX1, DspY1, DspX2, DspY2, f6, M, 6, c); break;
    case 12: HHasiraTDsp(pb, DspX1, DspY1, f6, f7, M, 3); break;
    case 13: HHasiraYDsp(pb, DspX1, DspY1, f6, f7, M, 3); break;
    case 14: KakuHasiraDsp(pb, DspX1, DspY1, f6, f7, M, 3); break;
    case 15: MaruHasiraDsp(pb, DspX1, DspY1, f6, M, 3); break;
    case 16: RcHasiraDsp(pb, DspX1, DspY1, f6, f7, M, 3); break;
    case 17: RcMaruHasiraDsp(pb, DspX1, DspY1, f6, M, 3); break;
    case 18: KabeDsp(pb, st.CurStage, DspX1, DspY1, DspX2, DspY2, w, 6); break;
    default: break;
  }
}

void PlanDraw::KaiDsp() {
  pb.drawMode = DrawMode::Copy;
  const double w = halfWall();
  const int kept = st.CurStep;
  const int f = st.CurFloor, M = st.ModuleLen;
  const int n = st.PlanElemCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) {
    const int i = st.CurStep;
    loadElem(f, i);
    const int f6 = st.PlanElemTbl(6, f, i), f7 = st.PlanElemTbl(7, f, i);
    switch (imod(static_cast<int64_t>(st.PlanElemTbl(5, f, i)), 100)) {
      case 1: case 8: case 18: {
        KabeDsp(pb, st.CurStage, DspX1, DspY1, DspX2, DspY2, w, 9);
        const double x1 = DspX1, y1 = DspY1, x2 = DspX2, y2 = DspY2;
        if (DspX1 != DspX2 && DspY1 != DspY2) {
          const double L = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
          const double nx = w * (y1 - y2) / L, ny = w * (x2 - x1) / L;
          PLine(pb, (x1 - nx) * 10, (y1 - ny) * 10, (x2 - nx) * 10, (y2 - ny) * 10, 9);
          PLineTo(pb, (x2 + nx) * 10, (y2 + ny) * 10, 9);
          PLineTo(pb, (x1 + nx) * 10, (y1 + ny) * 10, 9);
          PLineTo(pb, (x1 - nx) * 10, (y1 - ny) * 10, 9);
        } else {
          PBox(pb, (x1 - w) * 10, (y1 - w) * 10, (x2 + w) * 10, (y2 + w) * 10, 9);
        }
        break;
      }
      case 3: HasiraDsp(pb, DspX1, DspY1, DspX2, DspY2, w, 9, 9); break;
      case 9: HanHasiraTDsp(pb, DspX1, DspY1, w, 9); break;
      case 10: HanHasiraYDsp(pb, DspX1, DspY1, w, 9); break;
      case 12: HHasiraTDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 13: HHasiraYDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 14: KakuHasiraDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 15: MaruHasiraDsp(pb, DspX1, DspY1, f6, M, 9); break;
      case 16: RcHasiraDsp(pb, DspX1, DspY1, f6, f7, M, 9); break;
      case 17: RcMaruHasiraDsp(pb, DspX1, DspY1, f6, M, 9); break;
      default: break;
    }
  }
  st.CurStep = static_cast<int16_t>(kept);
}

// ---------------------------------------------------------------- symbol elements

void PlanDraw::KigoElemDsp() {
  pb.drawMode = DrawMode::Copy;
  const int f = st.CurFloor, i = st.CurStep;
  const int kind = st.KigoElemTbl(5, f, i);
  if (kind < 1) return;
  const int f1 = st.KigoElemTbl(1, f, i), f2 = st.KigoElemTbl(2, f, i);
  const int f3 = st.KigoElemTbl(3, f, i), f4 = st.KigoElemTbl(4, f, i);
  if (kind >= 1000) {
    KigoArc(pb, f1, f2, f3, f4, kind, 3);
    return;
  }
  switch (kind) {
    case 1: case 5: case 6: case 7: case 13: case 16: KigoLine(pb, f1, f2, f3, f4, 3); break;
    case 2: KigoLineDot(pb, f1, f2, f3, f4, 3); break;
    case 3: KigoLineDash(pb, f1, f2, f3, f4, 3); break;
    case 4: KigoLine(pb, f1, f2, f3, f4, 0); break;
    case 9: KigoChar(f1, f2, f3, f4, 3); break;
    case 10: SunpoDsp(pb, f1, f2, f3, f4); break;
    case 11: KigoLine(pb, f1, f2, f3, f4, 2); break;
    case 12: KigoLine(pb, f1, f2, f3, f4, 6); break;
    case 14: KigoBox(pb, f1, f2, f3, f4, 0, 3); break;
    default: break;
  }
}

void PlanDraw::KigoChar(int f1, int f2, int position, int code, int) {
  int x = rnd(f1 / 10.0);
  const int y = rnd(f2 / 10.0);
  const int b = code >= 1 && code <= 255 ? 2 : 1;
  x += position * 15;
  if (st.ZoomState > 0) {
    if (st.ZoomState == 2.0f)
      fontSize = 10;
    else if (st.ZoomState == 1.0f)
      fontSize = 8;
    fontName = Gothic;
    pb.currentX = x;
    pb.currentY = y - 14;
    const unsigned u = static_cast<unsigned>(code) & 0xFFFFu;
    QByteArray bytes;
    if (u <= 0xFF)
      bytes.append(static_cast<char>(u));
    else
      bytes.append(static_cast<char>(u >> 8)).append(static_cast<char>(u & 0xFF));
    if (u != 0) pb.text(x, y - 14, fromCp932(bytes), currentFont(), foreColor);
  }
  const int r = rnd(x + 13.0 / b);
  PBox(pb, x * 10.0, (y - 14) * 10.0, r * 10.0, y * 10.0, 5);
}

// ---------------------------------------------------------------- CG panels

void PlanDraw::PanelDsp() {
  if (st.CurStage != 3) return;
  PanelBusy busy(*this);
  pb.drawMode = DrawMode::Copy;
  const int f = st.CurFloor, i = st.CurStep;
  const auto& t = st.CgPanelTbl;
  const float kind = t(9, f, i);
  const int X1 = rnd(t(1, f, i) / 10.0), Y1 = rnd(t(2, f, i) / 10.0);
  const int X2 = rnd(t(3, f, i) / 10.0), Y2 = rnd(t(4, f, i) / 10.0);
  auto ln = [&](double ax, double ay, double bx, double by, int c) { PLine(pb, ax * 10, ay * 10, bx * 10, by * 10, c); };
  if (kind >= 1 && kind <= 6 && kind == std::floor(kind)) {
    const int k = static_cast<int>(kind);
    const bool flat = k == 2 || k == 4;
    const double wmm = flat ? t(5, f, i) : t(10, f, i);
    const float tw = static_cast<float>(96.0 / st.ModuleLen * wmm / 2 + 0.1);
    int h, l;
    if (X1 == X2) {
      h = rnd(tw), l = 0;
    } else if (Y1 == Y2) {
      h = 0, l = rnd(tw);
    } else {
      const double dx = 10.0 * (X2 - X1), dy = 10.0 * (Y2 - Y1);
      const double L = std::sqrt(dx * dx + dy * dy) / 10;
      l = rnd((X2 - X1) * tw / L);
      h = rnd((Y1 - Y2) * tw / L);
    }
    const int ax = X1 - h, ay = Y1 - l, bx = X2 - h, by = Y2 - l, cx = X2 + h, cy = Y2 + l, dx = X1 + h, dy = Y1 + l;
    const int c = flat ? 12 : (k == 5 || k == 6 ? 11 : 13);
    ln(ax, ay, bx, by, c);
    ln(bx, by, cx, cy, c);
    ln(cx, cy, dx, dy, c);
    ln(dx, dy, ax, ay, c);
    if (flat) {
      ln(X1, Y1, X2, Y2, 11);
    } else {
      ln(ax, ay, cx, cy, c);
      ln(bx, by, dx, dy, c);
    }
  } else if (kind == 8) {
    const int X3 = rnd(t(7, f, i) / 10.0), Y3 = rnd(t(8, f, i) / 10.0);
    ln(X1, Y1, X2, Y2, 12);
    ln(X2, Y2, X3, Y3, 12);
    ln(X1, Y1, X3, Y3, 12);
    ln((X1 + X2) / 2.0, (Y1 + Y2) / 2.0, X3, Y3, 11);
  } else if (kind == 7) {
    const double turn = roundEven(t(5, f, i));
    const int r = std::fabs(turn) < 2e9 ? static_cast<int32_t>(turn) / 10000 : -1;
    const QString pic = panelPicturePath(st.CgPanelFile(f, i));
    picFailed = PanelPicLoad(pb, pic, X1, Y1, X2, Y2, r, &pictures);
    if (picFailed) {
      PBox(pb, X1 * 10.0, Y1 * 10.0, X2 * 10.0, Y2 * 10.0, 1);
      dxfLetters(X1, Y1, X2, Y2, r);
    }
  }
}

void PlanDraw::dxfLetters(int X1, int Y1, int X2, int Y2, int r) {
  static const int strokes[][4] = {{1, -2, 1, 2}, {1, -2, 2, -2}, {1, 2, 2, 2},  {2, -2, 3, -1}, {2, 2, 3, 1},
                                   {3, -1, 3, 1}, {4, -2, 6, 2},  {4, 2, 6, -2}, {7, -2, 9, -2}, {7, 0, 8, 0},
                                   {7, -2, 7, 2}};
  int s, m;
  if (r == 0 || r == 2) {
    s = rnd((X2 - X1) / 10.0);
    if (Y2 - Y1 < 4 * s) s = rnd((Y2 - Y1) / 5.0);
    m = rnd((Y1 + Y2) / 2.0);
  } else if (r == 1 || r == 3) {
    s = rnd((Y2 - Y1) / 10.0);
    if (X2 - X1 < 4 * s) s = rnd((X2 - X1) / 5.0);
    m = rnd((X1 + X2) / 2.0);
  } else {
    return;
  }
  auto map = [&](int a, int b) -> QPointF {
    switch (r) {
      case 0: return {double(X1 + a * s), double(m + b * s)};
      case 1: return {double(m + b * s), double(Y1 + (10 - a) * s)};
      case 2: return {double(X1 + (10 - a) * s), double(m - b * s)};
      default: return {double(m - b * s), double(Y1 + a * s)};
    }
  };
  for (const auto& k : strokes) {
    const QPointF p = map(k[0], k[1]), q = map(k[2], k[3]);
    PLine(pb, p.x() * 10, p.y() * 10, q.x() * 10, q.y() * 10, 1);
  }
}

// ---------------------------------------------------------------- canvas

// The canvas takes no input while panels are drawn, the pointer shows the
// hourglass and the prompt line says so; everything comes back on the way
// out, also after a failure. Nested uses do nothing.
PlanDraw::PanelBusy::PanelBusy(PlanDraw& d) : d(d), outer(d.panelBusy_++ == 0) {
  if (!outer) return;
  if (d.frame) d.frame->setMsg(QStringLiteral("*** CG記号を表示中 ***"));
  if (d.ui) {
    kept = d.ui->pointer();
    d.ui->setPointer(Pointer::Hourglass);
  }
  if (d.setCanvasEnabled) d.setCanvasEnabled(false);
}

PlanDraw::PanelBusy::~PanelBusy() {
  --d.panelBusy_;
  if (!outer) return;
  if (d.ui) d.ui->setPointer(kept);
  if (d.setCanvasEnabled) d.setCanvasEnabled(true);
  if (d.frame) d.frame->setMsg(QString());
}


void attachPlanDraw(PlanCanvas& canvas, PlanDraw& draw) {
  canvas.hooks.HeimDsp = [&draw] { draw.HeimDsp(); };
  canvas.hooks.KaiDsp = [&draw] { draw.KaiDsp(); };
  draw.heimFrame = [&canvas] { canvas.HeimDspFrame(); };
  draw.setCanvasEnabled = [&canvas](bool on) {
    if (canvas.onEnable) canvas.onEnable(on);
  };
}

}  // namespace hx
