/*
 * Redraws the plan on the PictureBox from the tables in the canvas scope: HeimDsp lays down the
 * frame (grid and floor box), then the default drawer of the current stage stacks its layers
 * (rooms, plan elements, symbols, CG panels, roof lines), unless the stage's own view takes over.
 * Each layer loop walks st.CurStep from 1 to its count minus one, because the single-element
 * drawers (HeyaDsp, ElemDsp, KigoElemDsp, PanelDsp) read the index from st.CurStep rather than
 * from a parameter; the layers leave it at 0. Element coordinates pass through the shared
 * DspX1-DspY2 buffer before glyphs are drawn. attachPlanDraw connects this drawer to a PlanCanvas
 * in both directions.
 */
#include "canvas/plandraw.h"

#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/cp932.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "canvas/canvasscope.h"
#include "canvas/glyphs.h"
#include "canvas/panelpic.h"
#include "canvas/plancanvas.h"
#include "canvas/primitives.h"
#include "canvas/roofglyph.h"
#include "canvas/symbols.h"
#include "plan/planviews.h"
#include "plan/roomnames.h"
#include "plan/units.h"
#include "platform/mainframe.h"

namespace hx {


namespace {

// Family asked for the opening numbers, room names and symbol characters; canvasFont puts an
// installed Japanese family ahead of it when it is missing.
const QString Gothic = QStringLiteral("ＭＳ ゴシック");

// Rounded half to even; a value no table holds (a damaged panel file) is
// held to a range that cannot overflow.
int rnd(double v) {
  // Half to even: 2.5 gives 2 and 3.5 gives 4.
  v = roundEven(v);
  // NaN is the only value unequal to itself; it gives 0 instead of reaching the integer cast.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1e8, 1e8));
}
// Every stored table coordinate goes through this one conversion into canvas units before it is
// drawn.
int16_t buf(int stored) { return canvasRounded(stored); }

// Fill colours of the room kinds 1-22.
const std::array<QRgb, 23> RoomFill = {
    qRgb(0, 0, 0),       qRgb(204, 204, 255), qRgb(204, 255, 153), qRgb(255, 204, 51),  qRgb(255, 255, 102),
    qRgb(255, 153, 102), qRgb(203, 203, 203), qRgb(204, 153, 51),  qRgb(204, 255, 255), qRgb(51, 255, 255),
    qRgb(102, 204, 255), qRgb(204, 204, 51),  qRgb(206, 255, 206), qRgb(204, 153, 51),  qRgb(153, 153, 204),
    qRgb(0, 255, 102),   qRgb(204, 102, 0),   qRgb(255, 153, 255), qRgb(153, 204, 204), qRgb(51, 102, 204),
    qRgb(102, 153, 204), qRgb(0, 213, 200),   qRgb(255, 204, 255)};

// Kind 0 and any kind outside 1-22 fall back to black.
QRgb roomFill(int kind) { return kind >= 1 && kind <= 22 ? RoomFill[static_cast<size_t>(kind)] : qRgb(0, 0, 0); }

// Keeps the text settings of the canvas and gives them back.
struct KeepText {
  // Only size and colour are restored on the way out; fontName keeps whatever the writer set, so
  // the Gothic family stays set after writeNumber and HeyaNameDsp.
  PlanDraw& d;
  double size;
  QRgb colour;
  explicit KeepText(PlanDraw& d) : d(d), size(d.fontSize), colour(d.foreColor) {}
  ~KeepText() {
    d.fontSize = size;
    d.foreColor = colour;
  }
};

}  // namespace

// The family list puts the chosen Japanese family first and the asked name second as a fallback;
// e.g. with "ＭＳ ゴシック" absent and Noto Sans CJK JP installed, the list is {Noto Sans CJK JP, ＭＳ
// ゴシック}. A size of zero or less becomes 9 points.
QFont PlanDraw::canvasFont(const QString& name, double points) {
  QFont f;
  // An installed family that has the Japanese glyphs, named outright: left to
  // the fallback, labels came out as empty boxes on some systems.
  static const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  // The static list is built once per process, so families installed later are not seen.
  QString family;
  for (const QString& c : {name, QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP")})
    if (!c.isEmpty() && japanese.contains(c)) {
      family = c;
      break;
    }
  if (family.isEmpty() && !japanese.isEmpty()) family = japanese.first();
  QStringList families;
  if (!family.isEmpty()) families << family;
  if (!name.isEmpty() && name != family) families << name;
  f.setFamilies(families);
  f.setPointSizeF(points > 0 ? points : 9);
  return f;
}

const QFont& PlanDraw::currentFont() {
  // The font is rebuilt only when fontName or fontSize changed since the last build; the returned
  // reference stays valid until the next change.
  if (fontOfSize_ != fontSize || fontOfName_ != fontName) {
    font_ = canvasFont(fontName, fontSize);
    fontOfName_ = fontName;
    fontOfSize_ = fontSize;
  }
  return font_;
}

double PlanDraw::halfWall() const { return WallGlyphHalf(st); }

// Fields 1-4 of element i on floor f land in the shared buffer that the glyph calls below read.
void PlanDraw::loadElem(int f, int i) {
  DspX1 = buf(st.PlanElemTbl(1, f, i));
  DspY1 = buf(st.PlanElemTbl(2, f, i));
  DspX2 = buf(st.PlanElemTbl(3, f, i));
  DspY2 = buf(st.PlanElemTbl(4, f, i));
}

// f must point to at least four values, taken in the order x1, y1, x2, y2.
void PlanDraw::fillBuffer(const int16_t* f) {
  DspX1 = buf(f[0]);
  DspY1 = buf(f[1]);
  DspX2 = buf(f[2]);
  DspY2 = buf(f[3]);
}

// ---------------------------------------------------------------- redraw

void PlanDraw::HeimDsp() {
  // Set by attachPlanDraw to the canvas's HeimDspFrame; the else branch is a local copy for a
  // drawer that has no canvas attached.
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
  // A stage view that returns true replaces the default drawer; with no stage table, or for stage
  // 0 or any stage above 4, the whole plan is drawn by ZumenDspA.
  if (!stages || !stages->view(st.CurStage)) {
    switch (st.CurStage) {
      case 1: HeyaDspA(); break;
      case 2: TateguDspA(); break;
      case 3: KigoDspA(); break;
      case 4: YaneDspA(); break;
      default: ZumenDspA(); break;
    }
  }
  // Runs even when the stage's own view drew the picture.
  if (stages) stages->afterRedraw(st.CurStage);
}

void PlanDraw::defaultDspInit() {
  pb.cls();
  pb.drawStyle = DrawStyle::Dot;
  const double L = pb.scaleLeft(), Wd = pb.scaleWidth(), T = pb.scaleTop(), Hd = pb.scaleHeight();
  const QRgb grid = qRgb(204, 204, 204);
  // Dotted grid every 48 units between the rounded edges: with top 0 and height 500, lines at 0,
  // 48, … 480.
  for (double y = rnd(T); y <= rnd(T + Hd); y += 48) pb.line(L, y, L + Wd, y, grid);
  for (double x = rnd(L); x <= rnd(L + Wd); x += 48) pb.line(x, T, x, T + Hd, grid);
  pb.drawStyle = DrawStyle::Solid;
  // The clear took every transient figure, so the input step and the cross-hair flag start over.
  st.CurStep = 0;
  st.CrossOn = 0;
}

void PlanDraw::defaultYaneLine() {
  pb.drawMode = DrawMode::Copy;
  const int i = st.CurStep;
  // CurStep is the roof line index here; an index past RoofCnt(1) - 1 or without a field 8 row
  // draws nothing.
  if (i > st.RoofCnt(1) - 1 || !st.RoofLineTbl.has(8, i)) return;
  const RoofLine l = roofLine(st, i);
  if (roofLineShown(l, st.CurFloor)) RoofLineGlyph(pb, l);
}

void PlanDraw::YaneDsp() {
  pb.drawMode = DrawMode::Copy;
  const int n = st.RoofCnt(1) - 1;
  // Stops at the first index missing from the table instead of skipping it; CurStep is left at 0.
  for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) {
    if (!st.RoofLineTbl.has(8, st.CurStep)) break;
    const RoofLine l = roofLine(st, st.CurStep);
    if (roofLineShown(l, st.CurFloor)) RoofOverlayGlyph(pb, l);
  }
  st.CurStep = 0;
}

// Each layer leaves CurStep one past its last element; the stage drawers reset it once they are
// done.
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
  // In the room stage, when the stage asks for labels, room names and opening numbers take the
  // place of the symbol layer.
  const bool labels = stages && stages->roomLabels(st.CurStage);
  if (labels)
    HeyaNameDsp();
  else
    kigoLayer();
  st.CurStep = 0;
}

// Centred at 9 units per digit and raised 5: counter 12 at cx 100 is written from x 91.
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
    const PlanElem e = planElem(st, f, i);
    // Openings by their setting: 12 exterior, 9 internal, 0 none yet.
    const int s = e.f7 > 1 ? 12 : (e.f7 < 0 ? 9 : 0);
    //                       0   1    2    3       4       5    6    7    8    9    10   11
    const GlyphInks inks = {{{}, {1}, {s}, {6, 6}, {s, s}, {s}, {s}, {s}, {1}, {9}, {9}, {s, s},
                             // 12 to 17: sized columns; 18 waist wall
                             {9}, {9}, {9}, {9}, {9}, {9}, {1}}};
    ElemGlyph(pb, st.CurStage, e.kind, DspX1, DspY1, DspX2, DspY2, e.f6, e.f7, w, M, inks);
    if (isOpening(e.kind)) {
      const double cx = DspX1 == DspX2 ? DspX1 : (DspX1 + DspX2) / 2.0;
      const double cy = DspY1 == DspY2 ? DspY1 : (DspY1 + DspY2) / 2.0;
      // Openings of ink 12 get their number in colour 9, all others in 12; the counter numbers
      // openings only, in table order.
      writeNumber(counter, cx, cy, s == 12 ? 9 : 12);
      ++counter;
    }
  }
  const int nk = st.KigoElemCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= nk; ++st.CurStep) {
    const int i = st.CurStep;
    const SymbolElem e = symbolElem(st, f, i);
    // Only kind 6 symbols appear in this stage, all in colour 3.
    if (e.kind == 6) KigoLine(pb, e.x1(), e.y1(), e.x2(), e.y2(), 3);
  }
  st.CurStep = 0;
}

void PlanDraw::KigoDspA() {
  roomLayer();
  elemLayer();
  kigoLayer();
  const int n = st.CgPanelCnt(st.CurFloor);
  // Unlike the other counts, the panel count is the last index itself, so the loop runs up to n
  // inclusive.
  if (n > 0 && st.CurStage == 3) {
    // Once for the whole layer: thousands of prompt and pointer changes
    // would only slow the redraw.
    PanelBusy busy(*this);
    // PanelDsp opens its own PanelBusy each time; the counter makes those nested guards do
    // nothing.
    for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) PanelDsp();
  }
  st.CurStep = 0;
}

void PlanDraw::YaneDspA() {
  roomLayer();
  const int f = st.CurFloor;
  // The floor above, when it exists and has at least one room, is outlined under this floor's
  // elements in the roof view's colours.
  if (f < floorCount(st) && st.RoomCnt.has(f + 1) && st.RoomCnt(f + 1) > 1) {
    pb.drawMode = DrawMode::Copy;
    const int n = st.RoomCnt(f + 1) - 1;
    for (int i = 1; i <= n; ++i) roomOutline(f + 1, i, true);
  }
  const double w = halfWall();
  const int M = st.ModuleLen;
  const int ne = st.PlanElemCnt(f) - 1;
  //                                0   1    2    3       4       5    6    7    8    9    10   11
  static constexpr GlyphInks Faint = {{{}, {1}, {1}, {9, 6}, {1, 1}, {1}, {1}, {1}, {1}, {9}, {9}, {1, 1},
                                       // 12 to 17: sized columns; 18 waist wall
                                       {9}, {9}, {9}, {9}, {9}, {9}, {1}}};
  for (st.CurStep = 1; st.CurStep <= ne; ++st.CurStep) {
    const int i = st.CurStep;
    loadElem(f, i);
    const PlanElem e = planElem(st, f, i);
    ElemGlyph(pb, st.CurStage, e.kind, DspX1, DspY1, DspX2, DspY2, e.f6, e.f7, w, M, Faint);
  }
  const int nt = tileLineCount(st);
  // Tile lines of this floor with a non-zero roof field, in colour 0.
  for (int i = 1; i <= nt; ++i) {
    // Drawn while field 7 is not 0, as the canvas always has.
    const TileLine l = tileLine(st, i);
    if (l.roof != 0 && l.floor == f) PLine(pb, l.x1, l.y1, l.x2, l.y2, 0);
  }
  const int nr = st.RoofCnt(1) - 1;
  for (st.CurStep = 1; st.CurStep <= nr; ++st.CurStep) {
    // Per roof line the stage's own drawer goes first; the default line is drawn when there is
    // none or it returns false.
    if (!stages || !stages->roofLine(st.CurStage)) defaultYaneLine();
  }
  st.CurStep = 0;
}

// ---------------------------------------------------------------- rooms

namespace {

// A triangle room: filled over its own corners (a fill that cannot leak), then
// its outline. A triangle whose corners lie on one line has no inside.
void triangle(PictureBox& pb, int x1, int y1, int x2, int y2, int x3, int y3, QRgb fill, int outline) {
  // Twice the signed area; zero for collinear corners such as (0,0), (10,0), (20,0), which get an
  // outline and no fill.
  const double area2 = static_cast<double>(x2 - x1) * (y3 - y1) - static_cast<double>(x3 - x1) * (y2 - y1);
  if (area2 != 0) {
    pb.polygon({QPointF(x1, y1), QPointF(x2, y2), QPointF(x3, y3)}, fill);
  }
  // PLine and PLineTo take ten times the canvas units, like everywhere else in this file.
  PLine(pb, x1 * 10.0, y1 * 10.0, x2 * 10.0, y2 * 10.0, outline);
  PLineTo(pb, x3 * 10.0, y3 * 10.0, outline);
  PLineTo(pb, x1 * 10.0, y1 * 10.0, outline);
}

}  // namespace

// The rooms of a floor as the room drawer and the roof view's floor above
// draw them; `floorAbove` gives the roof view's colours.
void PlanDraw::roomOutline(int floor, int i, bool floorAbove) {
  const Room r = room(st, floor, i);
  if (r.form == RoomForm::Deleted) return;
  DspX1 = buf(r.x1);
  DspY1 = buf(r.y1);
  DspX2 = buf(r.x2);
  DspY2 = buf(r.y2);
  const int x3 = buf(r.x3), y3 = buf(r.y3);
  // A tread is a closed four-line outline in colour 0 with no fill, drawn before the fill colour
  // is chosen.
  if (r.form == RoomForm::Tread) {
    // Whole canvas units, except the x of corner 3 and the y of corner 4,
    // which are drawn as stored.
    const auto c = treadRec(r.raw).corners;
    auto whole = [](int v) { return static_cast<double>(buf(v)); };
    const double c1x = whole(c[0].x()), c1y = whole(c[0].y());
    const double c2x = whole(c[1].x()), c2y = whole(c[1].y());
    // Dividing by 10 and multiplying back below gives the stored value exactly, without the
    // rounding the other corners get.
    const double c3x = c[2].x() / 10.0, c3y = whole(c[2].y());
    const double c4x = whole(c[3].x()), c4y = c[3].y() / 10.0;
    PLine(pb, c1x * 10, c1y * 10, c2x * 10, c2y * 10, 0);
    PLineTo(pb, c3x * 10, c3y * 10, 0);
    PLineTo(pb, c4x * 10, c4y * 10, 0);
    PLineTo(pb, c1x * 10, c1y * 10, 0);
    return;
  }
  // Rooms of the floor above all share palette colour 1, whatever their kind.
  const QRgb fill = floorAbove ? paletteColor(1) : roomFill(r.kind);
  if (r.form == RoomForm::Triangle) {
    triangle(pb, DspX1, DspY1, DspX2, DspY2, x3, y3, fill, 8);
    // In the CG symbol stage the grey outline is painted over with the fill colour.
    if (!floorAbove && st.CurStage == 3) {
      // No grey border in the CG symbol stage.
      pb.line(DspX1, DspY1, DspX2, DspY2, fill);
      pb.lineTo(x3, y3, fill);
      pb.lineTo(DspX1, DspY1, fill);
    }
    return;
  }
  const int x1 = DspX1, y1 = DspY1, x2 = DspX2, y2 = DspY2;
  // Half width of the band around a room: with x1 100 and h 3, the colour-7 box starts at 97 and
  // the fill at 103.
  const int h = RoomBandHalf(st);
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
  // Later boxes must not inherit this room's fill, so the fill goes back to black and hollow.
  pb.fillColor = qRgb(0, 0, 0);
  pb.fillSolid = false;
}

void PlanDraw::HeyaNameDsp() {
  const int f = st.CurFloor;
  int counter = 1;
  const int ne = st.PlanElemCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= ne; ++st.CurStep) {
    const int i = st.CurStep;
    // Opening numbers come first, in colour 9, numbered in table order like TateguDspA.
    if (!isOpening(elemKind(st.PlanElemTbl(5, f, i)))) continue;
    loadElem(f, i);
    const double cx = DspX1 == DspX2 ? DspX1 : (DspX1 + DspX2) / 2.0;
    const double cy = DspY1 == DspY2 ? DspY1 : (DspY1 + DspY2) / 2.0;
    writeNumber(counter, cx, cy, 9);
    ++counter;
  }
  pb.drawMode = DrawMode::Copy;
  // A count below 2 means the floor has no rooms.
  if (st.RoomCnt(f) < 2) return;
  const int nr = st.RoomCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= nr; ++st.CurStep) {
    const int i = st.CurStep;
    const Room r = room(st, f, i);
    DspX1 = buf(r.x1);
    DspY1 = buf(r.y1);
    DspX2 = buf(r.x2);
    DspY2 = buf(r.y2);
    if (!r.named()) continue;
    const int x3 = buf(r.x3), y3 = buf(r.y3);
    const QString name = RoomNameTbl[static_cast<size_t>(r.kind)];
    const QString number = r.label();
    if (r.form == RoomForm::Triangle) {
      // Label at the centroid: corners (0,0), (30,0), (0,30) give (10,10).
      DspX1 = static_cast<int16_t>(rnd((DspX2 + DspX1 + x3) / 3.0));
      DspY1 = static_cast<int16_t>(rnd((DspY2 + DspY1 + y3) / 3.0));
    } else {
      // A side of zero width keeps its coordinate; otherwise the midpoint is taken.
      if (DspX1 != DspX2) DspX1 = static_cast<int16_t>(rnd((DspX1 + DspX2) / 2.0));
      if (DspY1 != DspY2) DspY1 = static_cast<int16_t>(rnd((DspY1 + DspY2) / 2.0));
    }
    KeepText keep(*this);
    fontSize = 9;
    foreColor = paletteColor(12);
    fontName = Gothic;
    // Names are centred at 18 units per character and moved 9 further left when a number follows:
    // a three-character name at 200 starts at 173, or at 164 with a number.
    int x = rnd(DspX1 - name.size() / 2.0 * 18);
    if (!number.isEmpty()) x -= 9;
    pb.text(x, DspY1 - 4.5, name + number, currentFont(), foreColor);
  }
  // The beep marks the end of the labelling pass.
  if (ui) ui->beep();
}

// ---------------------------------------------------------------- plan elements

void PlanDraw::ElemDsp() {
  pb.drawMode = DrawMode::Copy;
  const double w = halfWall();
  const int f = st.CurFloor, i = st.CurStep;
  loadElem(f, i);
  const PlanElem e = planElem(st, f, i);
  // Bay-window items in colour 3.
  const int c = e.bayWindow ? 3 : 0;
  //                       0   1    2    3       4       5    6    7    8    9    10   11
  const GlyphInks inks = {{{}, {c}, {c}, {c, 6}, {c, 6}, {c}, {c}, {c}, {c}, {5}, {5}, {6, c},
                           // 12 to 17: sized columns; 18 waist wall
                           {3}, {3}, {3}, {3}, {3}, {3}, {6}}};
  ElemGlyph(pb, st.CurStage, e.kind, DspX1, DspY1, DspX2, DspY2, e.f6, e.f7, w, st.ModuleLen, inks);
}

void PlanDraw::KaiDsp() {
  pb.drawMode = DrawMode::Copy;
  const double w = halfWall();
  // Called by the canvas between other work, so the index it was holding is put back at the end.
  const int kept = st.CurStep;
  const int f = st.CurFloor, M = st.ModuleLen;
  const int n = st.PlanElemCnt(f) - 1;
  for (st.CurStep = 1; st.CurStep <= n; ++st.CurStep) {
    const int i = st.CurStep;
    loadElem(f, i);
    const PlanElem e = planElem(st, f, i);
    if (e.kind == ElemKind::Wall || e.kind == ElemKind::HangingWall || e.kind == ElemKind::WaistWall) {
      // Every kind of wall as a wall glyph with its outline.
      KabeDsp(pb, st.CurStage, DspX1, DspY1, DspX2, DspY2, w, 9);
      const double x1 = DspX1, y1 = DspY1, x2 = DspX2, y2 = DspY2;
      // Diagonal wall: the outline is offset by the normal scaled to w; wall (0,0)-(30,40) with w
      // 2 gives L 50 and normal (-1.6, 1.2).
      if (DspX1 != DspX2 && DspY1 != DspY2) {
        const double L = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
        const double nx = w * (y1 - y2) / L, ny = w * (x2 - x1) / L;
        PLine(pb, (x1 - nx) * 10, (y1 - ny) * 10, (x2 - nx) * 10, (y2 - ny) * 10, 9);
        PLineTo(pb, (x2 + nx) * 10, (y2 + ny) * 10, 9);
        PLineTo(pb, (x1 + nx) * 10, (y1 + ny) * 10, 9);
        PLineTo(pb, (x1 - nx) * 10, (y1 - ny) * 10, 9);
      } else {
        // An axis-aligned wall's outline is its box grown by w on every side.
        PBox(pb, (x1 - w) * 10, (y1 - w) * 10, (x2 + w) * 10, (y2 + w) * 10, 9);
      }
      continue;
    }
    // Columns only; openings are not shown on the other floor.
    //                                0   1   2   3       4   5   6   7   8   9    10   11
    static constexpr GlyphInks Other = {{{}, {}, {}, {9, 9}, {}, {}, {}, {}, {}, {9}, {9}, {},
                                         // 12 to 17: sized columns; 18 waist wall
                                         {9}, {9}, {9}, {9}, {9}, {9}, {}}};
    ElemGlyph(pb, st.CurStage, e.kind, DspX1, DspY1, DspX2, DspY2, e.f6, e.f7, w, M, Other);
  }
  st.CurStep = static_cast<int16_t>(kept);
}

// ---------------------------------------------------------------- symbol elements

void PlanDraw::KigoElemDsp() {
  pb.drawMode = DrawMode::Copy;
  const SymbolElem e = symbolElem(st, st.CurFloor, st.CurStep);
  const int f1 = e.f1, f2 = e.f2, f3 = e.f3, f4 = e.f4;
  switch (e.shape) {
    case SymbolShape::Line: {
      // Dimension lines black, the rest by the stage that wrote them.
      const int c = e.kind == 4 ? 0 : e.kind == 11 ? 2 : e.kind == 12 ? 6 : 3;
      KigoLine(pb, f1, f2, f3, f4, c);
      break;
    }
    case SymbolShape::DotLine: KigoLineDot(pb, f1, f2, f3, f4, 3); break;
    case SymbolShape::DashLine: KigoLineDash(pb, f1, f2, f3, f4, 3); break;
    case SymbolShape::Char: KigoChar(f1, f2, f3, f4, 3); break;
    case SymbolShape::Dimension: SunpoDsp(pb, f1, f2, f3, f4); break;
    case SymbolShape::Box: KigoBox(pb, f1, f2, f3, f4, 0, 3); break;
    case SymbolShape::Arc: KigoArc(pb, f1, f2, f3, f4, e.kind, 3); break;
    case SymbolShape::None: break;
  }
}

void PlanDraw::KigoChar(int f1, int f2, int position, int code, int) {
  int x = rnd(f1 / 10.0);
  const int y = rnd(f2 / 10.0);
  // Codes 1-255 halve the box width: code 65 at x 100 gives r = rnd(106.5) = 106.
  const int b = code >= 1 && code <= 255 ? 2 : 1;
  x += position * 15;
  // The character itself is drawn only while zoomed; at any other zoom value than 1 or 2 the font
  // size stays as it was. The box below is always drawn.
  if (st.ZoomState > 0) {
    if (st.ZoomState == 2.0f)
      fontSize = 10;
    else if (st.ZoomState == 1.0f)
      fontSize = 8;
    fontName = Gothic;
    pb.currentX = x;
    pb.currentY = y - 14;
    // Only the low 16 bits are used; codes above 0xFF are split into two bytes, high byte first,
    // before the CP932 decode. Code 0 shows no text.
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
  // Panels are drawn only in the CG symbol stage.
  if (st.CurStage != 3) return;
  PanelBusy busy(*this);
  pb.drawMode = DrawMode::Copy;
  const int f = st.CurFloor, i = st.CurStep;
  const CgPanel p = cgPanel(st, f, i);
  const PanelKind kind = p.kind;
  // Panel coordinates are stored in tenths and rounded to canvas units.
  const int X1 = rnd(p.x1() / 10.0), Y1 = rnd(p.y1() / 10.0);
  const int X2 = rnd(p.x2() / 10.0), Y2 = rnd(p.y2() / 10.0);
  auto ln = [&](double ax, double ay, double bx, double by, int c) { PLine(pb, ax * 10, ay * 10, bx * 10, by * 10, c); };
  if (kind >= PanelKind::Upright && kind <= PanelKind::ColumnH) {
    const bool flat = p.flat();
    const float tw = PanelBandHalf(p.width(), st.ModuleLen);
    int h, l;
    // The band's corner offsets lie across the panel: (30,40) from the origin with tw 5 gives L
    // 50, l 3 and h -4, so corner a is (4,-3).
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
    // Flat panels are drawn in 12 with a centre line in 11; columns in 11 and the rest in 13, both
    // crossed by their two diagonals.
    const int c = flat ? 12 : (kind == PanelKind::ColumnV || kind == PanelKind::ColumnH ? 11 : 13);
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
  } else if (kind == PanelKind::Triangle) {
    const int X3 = rnd(p.x3() / 10.0), Y3 = rnd(p.y3() / 10.0);
    ln(X1, Y1, X2, Y2, 12);
    ln(X2, Y2, X3, Y3, 12);
    ln(X1, Y1, X3, Y3, 12);
    // Median from the midpoint of side 1-2 to corner 3.
    ln((X1 + X2) / 2.0, (Y1 + Y2) / 2.0, X3, Y3, 11);
  } else if (kind == PanelKind::Dxf) {
    const int r = p.dxfTurn();
    const QString pic = panelPicturePath(p.file);
    // An empty path, from a non-DXF name or a missing bitmap, counts as a failure; picFailed keeps
    // the outcome of the last panel.
    picFailed = PanelPicLoad(pb, pic, X1, Y1, X2, Y2, r, &pictures);
    if (picFailed) {
      // In place of a failed picture: a box in colour 1 and the stroked letters.
      PBox(pb, X1 * 10.0, Y1 * 10.0, X2 * 10.0, Y2 * 10.0, 1);
      dxfLetters(X1, Y1, X2, Y2, r);
    }
  }
}

void PlanDraw::dxfLetters(int X1, int Y1, int X2, int Y2, int r) {
  // Strokes in a grid of 0-10 along the panel and -2 to 2 across, scaled by s.
  static const int strokes[][4] = {{1, -2, 1, 2}, {1, -2, 2, -2}, {1, 2, 2, 2},  {2, -2, 3, -1}, {2, 2, 3, 1},
                                   {3, -1, 3, 1}, {4, -2, 6, 2},  {4, 2, 6, -2}, {7, -2, 9, -2}, {7, 0, 8, 0},
                                   {7, -2, 7, 2}};
  int s, m;
  // s is a tenth of the long side, cut to a fifth of the short side when that is under 4s: X 0-100
  // and Y 0-20 at r 0 give s 10, then 4, and midline m 10. Any r other than 0-3 draws nothing.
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
    // r 0 runs along x, r 2 mirrors it, and r 1 and 3 run along y.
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
  // The counter goes up on every entry, so only the outermost guard changes the prompt, pointer
  // and enabling.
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
  // The decrement comes before the check so that nested guards balance the count.
  if (!outer) return;
  if (d.ui) d.ui->setPointer(kept);
  if (d.setCanvasEnabled) d.setCanvasEnabled(true);
  // The prompt is cleared, not restored to its earlier text.
  if (d.frame) d.frame->setMsg(QString());
}


// Both objects are captured by reference, so each must outlive the hooks set on the other.
// canvas.HeimDsp reaches draw.HeimDsp, whose frame calls HeimDspFrame directly, so the two never
// call each other in a loop.
void attachPlanDraw(PlanCanvas& canvas, PlanDraw& draw) {
  canvas.hooks.HeimDsp = [&draw] { draw.HeimDsp(); };
  canvas.hooks.KaiDsp = [&draw] { draw.KaiDsp(); };
  canvas.hooks.YaneDsp = [&draw] { draw.YaneDsp(); };
  draw.stages = &canvas.stages;
  draw.heimFrame = [&canvas] { canvas.HeimDspFrame(); };
  draw.setCanvasEnabled = [&canvas](bool on) {
    if (canvas.onEnable) canvas.onEnable(on);
  };
}

}  // namespace hx
