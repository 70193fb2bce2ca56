/*
 * Turns the points collected on the canvas into plan elements of the current floor, and builds the
 * prompt for each command and step. HeimInput copies the picked points into a HeimWork as 16-bit
 * tenths, puts the ends of line elements in a fixed order for some commands, and hands the work to
 * one handler chosen by the CurCmd range. Element handlers store through ElemAddShow, which
 * appends a row to PlanElemTbl with ElemAdd and then has the host draw it by setting CurStep to
 * the new row. Each handler reads and writes the shared DrawingScope, and HeimInput always leaves
 * CurStep at 0.
 */
#include "stages/drawing/heiminput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/errbox.h"
#include "base/paths.h"
#include "base/vb.h"
#include "canvas/primitives.h"
#include "plan/planviews.h"
#include "platform/mainframe.h"
#include "platform/picturebox.h"
#include "stages/drawing/drawstate.h"
#include "stages/drawing/heimwork.h"

namespace hx {

using namespace heimcmd;

// Canvas units to stored tenths: 12.34 becomes 123.4 in float, and cint turns that into 123.
int16_t heimCoord(float v) { return cint(static_cast<double>(v * 10.0f)); }

void heimShowFull(DrawingCtx& cx) { cx.ui.msgBox(heimtext::FullText, mb::OkOnly | mb::Critical, heimtext::FullTitle); }

// Row n (PlanElemCnt) is the next free slot, so rows 1 to n-1 hold elements. On success the count
// grows by one and index is the new row. On Full or Duplicate, index stays 0.
HeimAddResult ElemAdd(DrawingCtx& cx, const HeimWork& w, int& index) {
  DrawingScope& st = cx.st;
  const int f = st.CurFloor;
  const int n = st.PlanElemCnt(f);
  index = 0;
  if (n > MaxPlanElems || !st.PlanElemTbl.has(9, f, n)) {
    heimShowFull(cx);
    return HeimAddResult::Full;
  }
  // The bay flag is stored inside the kind value, so the kinds compared below are decoded first.
  const int stored = encodeElemKind(static_cast<ElemKind>(w.kind), w.BayFlag == 1);
  for (int i = 1; i <= n - 1; ++i) {
    // A duplicate has the same kind and the same four coordinates. Code, height and bay flag are
    // ignored, so a bay and a plain copy of one element still count as the same element.
    if (static_cast<int>(elemKind(st.PlanElemTbl(5, f, i))) == w.kind && st.PlanElemTbl(1, f, i) == w.X1 &&
        st.PlanElemTbl(2, f, i) == w.Y1 && st.PlanElemTbl(3, f, i) == w.X2 && st.PlanElemTbl(4, f, i) == w.Y2) {
      // The end columns of a run of walls meet at the corners: no beep.
      if (!((st.CurCmd == WallColumns || st.CurCmd == WallColumn) && w.kind == 3)) cx.ui.beep();
      return HeimAddResult::Duplicate;
    }
  }
  st.PlanElemTbl(1, f, n) = w.X1;
  st.PlanElemTbl(2, f, n) = w.Y1;
  st.PlanElemTbl(3, f, n) = w.X2;
  st.PlanElemTbl(4, f, n) = w.Y2;
  st.PlanElemTbl(5, f, n) = static_cast<int16_t>(stored);
  st.PlanElemTbl(6, f, n) = w.code;
  st.PlanElemTbl(7, f, n) = w.height;
  st.PlanElemCnt(f) = static_cast<int16_t>(n + 1);
  st.PlanFlag(15) = 1;
  index = n;
  return HeimAddResult::Added;
}

// Returns false only when the table is full. A duplicate returns true without drawing, so walls
// still goes on to add its columns after a repeated wall.
bool ElemAddShow(DrawingCtx& cx, const HeimWork& w, int* index) {
  int n = 0;
  const HeimAddResult r = ElemAdd(cx, w, n);
  if (index) *index = n;
  if (r == HeimAddResult::Full) return false;
  if (r == HeimAddResult::Added) {
    cx.st.CurStep = static_cast<int16_t>(n);
    cx.host.ElemDsp();
  }
  return true;
}

namespace {

// The end-point order of line elements: horizontal and sloping towards greater
// x, vertical towards greater y. True when the ends were exchanged.
bool orderEnds(HeimWork& w) {
  // Example: a horizontal wall from (50,0) to (10,0) is stored as (10,0) to (50,0), and the caller
  // learns that its ends were swapped.
  if (w.Y1 == w.Y2) {
    if (w.X1 > w.X2) {
      SwapI(w.X1, w.X2);
      return true;
    }
  } else if (w.X1 == w.X2) {
    if (w.Y1 > w.Y2) {
      SwapI(w.Y1, w.Y2);
      return true;
    }
  } else if (w.X1 > w.X2) {
    SwapI(w.X1, w.X2);
    SwapI(w.Y1, w.Y2);
    return true;
  }
  return false;
}

// The commands whose two ends HeimInput puts in order when CurPtKind is 1 to 3. The others keep
// the order in which the points were given.
bool orderedCommand(int16_t c) {
  return c == 0 || c == 1 || (c >= 3 && c <= 8) || c == 10 || c == 11 || (c >= 31 && c <= 33) || c == 37 ||
         c == 38 || c == 41;
}

// The commands whose elements get BayFlag 1. This set includes CorrectedWall (9) and the whole bay
// range 34 to 38.
bool bayCommand(int16_t c) { return (c >= 8 && c <= 10) || c == 20 || (c >= 25 && c <= 27) || (c >= 34 && c <= 38); }

void drafts(DrawingCtx& cx, const HeimWork& w) {
  PictureBox* pic = cx.host.picture();
  DrawingScope& st = cx.st;
  // The circle radius comes from PtX(2) times ten. PtX(2) is cleared even when there is no
  // picture.
  if (st.CurCmd == DraftCircle) {
    if (pic) PCircle(*pic, w.X1, w.Y1, static_cast<double>(st.PtX(2)) * 10.0, 6);
    st.PtX(2) = 0;
    return;
  }
  if (!pic) return;
  if (st.CurCmd == DraftBox) PBox(*pic, w.X1, w.Y1, w.X2, w.Y2, 6);
  else PLineDot(*pic, w.X1, w.Y1, w.X2, w.Y2, 6);
}

void walls(DrawingCtx& cx, HeimWork& w) {
  // Indexed by CurCmd minus 3. For example, BayWall (8) gives kind 18.
  static constexpr int16_t kinds[] = {1, 1, 1, 8, 18, 1, 8, 18};  // commands 3-10
  DrawingScope& st = cx.st;
  w.kind = kinds[st.CurCmd - WallOnly];
  if (!ElemAddShow(cx, w)) return;
  // The columns are placed at the raw start point PtX(1)/PtY(1) and at the pick, not at w's ends,
  // which may have been swapped.
  if (st.CurCmd != WallColumns && st.CurCmd != WallColumn) return;
  HeimWork col;
  col.kind = 3;
  col.X1 = heimCoord(st.PtX(1));
  col.Y1 = heimCoord(st.PtY(1));
  // A full table stops the run. A duplicate column is skipped quietly, because ElemAdd does not
  // beep for columns under these two commands.
  if (!ElemAddShow(cx, col)) return;
  if (st.CurCmd != WallColumns) return;
  col.X1 = heimCoord(st.PickX);
  col.Y1 = heimCoord(st.PickY);
  ElemAddShow(cx, col);
}

// A column size box as a whole number 10-999, or 0 when it is not one.
int16_t sizeBox(const QString& text) {
  // For example, "150" gives 150, while "5", "1000" and a blank box give 0. Fractions are rounded
  // by roundEven first.
  if (text.trimmed().isEmpty()) return 0;
  const double v = roundEven(val(text));
  return v < 10 || v > 999 ? 0 : static_cast<int16_t>(v);
}

void columns(DrawingCtx& cx, HeimWork& w) {
  static constexpr int16_t kinds[] = {3, 9, 10, 12, 13, 14, 15, 16, 17, 3};  // commands 11-20
  DrawingScope& st = cx.st;
  const int cmd = st.CurCmd;
  // Indexed by CurCmd minus 11, so BayColumn (20) gives kind 3, like a plain column.
  w.kind = kinds[cmd - Column];
  // The half columns (12, 13) are point elements, so their second end is the first end.
  if (cmd == 12 || cmd == 13) {
    w.X2 = w.X1;
    w.Y2 = w.Y1;
  }
  const auto& panel = st.FormHeim;
  // Round columns (17, 19) keep their diameter in code. The other sized columns (14, 15, 16, 18)
  // keep box 2 in code and box 1 in height. An invalid box drops the column without a message.
  if (cmd == 17 || cmd == 19) {
    w.code = sizeBox(panel.Text1[0]);
    if (w.code == 0) return;
  } else if (cmd >= 14 && cmd <= 18) {
    w.code = sizeBox(panel.Text1[1]);
    if (w.code == 0) return;
    w.height = sizeBox(panel.Text1[0]);
    if (w.height == 0) return;
  }
  ElemAddShow(cx, w);
}

// Doors, single sliding doors and folding doors: which end was given first
// (A) and on which side the third point lies (B).
void doors(DrawingCtx& cx, HeimWork& w) {
  DrawingScope& st = cx.st;
  const int cmd = st.CurCmd;
  // A is 1 when the ends had to be swapped, meaning the first end given was the greater one.
  int a = orderEnds(w) ? 1 : 0;
  const int px = heimCoord(st.PickX), py = heimCoord(st.PickY);
  int b;
  if (w.X1 == w.X2) {
    // Vertical door: B is 0 when the pick lies at greater x than the door. Horizontal door: B is 0
    // when the pick has smaller y, for example a pick at y 80 against a door at y 100.
    b = w.X1 < px ? 0 : 1;
  } else if (w.Y1 == w.Y2) {
    b = w.Y1 > py ? 0 : 1;
  } else {
    const double dx = w.X2 - w.X1, dy = w.Y2 - w.Y1;
    // fx is the x of the foot of the perpendicular from the pick to the door line, and fy is the
    // line's y there. B is 0 when the pick lies at smaller y than that foot.
    const double fx = (w.X1 * dy * dy + px * dx * dx + dx * dy * (py - w.Y1)) / (dx * dx + dy * dy);
    const double fy = w.Y1 + (fx - w.X1) * dy / dx;
    b = py < fy ? 0 : 1;
  }
  // Double doors (31, 37) always get A = 2, whatever the end order.
  if (cmd == 31 || cmd == 37) a = 2;
  switch (cmd) {
    case 28: case 34: w.kind = 5; break;
    case 29: case 35: w.kind = 11; break;
    default: w.kind = 4; break;
  }
  w.code = encodeDoorCode(a, b);
  ElemAddShow(cx, w);
}

void innerSash(DrawingCtx& cx, HeimWork& w) {
  DrawingScope& st = cx.st;
  const int f = st.CurFloor;
  const int px = w.X1, py = w.Y1;
  int found = 0;
  // Only the first sash that covers the point is taken. The tolerance is one tenth across a
  // sloping sash. On an axis-aligned sash the point must lie within the segment's extent.
  for (int i = 1; i <= st.PlanElemCnt(f) - 1 && found == 0; ++i) {
    if (elemKind(st.PlanElemTbl(5, f, i)) != ElemKind::Sash) continue;
    const int x1 = st.PlanElemTbl(1, f, i), y1 = st.PlanElemTbl(2, f, i);
    const int x2 = st.PlanElemTbl(3, f, i), y2 = st.PlanElemTbl(4, f, i);
    if (px < std::min(x1, x2) || px > std::max(x1, x2)) continue;
    if (x1 == x2 || y1 == y2) {
      if (py >= std::min(y1, y2) && py <= std::max(y1, y2)) found = i;
    } else {
      const double yl = y1 + static_cast<double>(y2 - y1) / std::abs(x2 - x1) * std::abs(px - x1);
      if (yl - 1 < py && py < yl + 1) found = i;
    }
  }
  // A point on no sash does nothing.
  if (found == 0) return;
  int x1 = st.PlanElemTbl(1, f, found), y1 = st.PlanElemTbl(2, f, found);
  int x2 = st.PlanElemTbl(3, f, found), y2 = st.PlanElemTbl(4, f, found);
  cx.ui.beep();
  const bool yes = cx.ui.msgBox(QStringLiteral("◎取付け方向は") +
                                    (x1 == x2 ? QStringLiteral("左側ですか？") : QStringLiteral("下側ですか？")),
                                mb::YesNo, QStringLiteral("取付け方向")) == mb::Yes;
  // Yes moves a vertical copy 40 tenths towards smaller x and a horizontal copy 40 towards greater
  // y. No moves it the opposite way.
  const int s = yes ? -1 : 1;
  if (x1 == x2) {
    x1 += 40 * s;
    x2 += 40 * s;
  } else if (y1 == y2) {
    y1 -= 40 * s;
    y2 -= 40 * s;
  } else {
    const double d = -40.0 * s;
    const double m = static_cast<double>(y2 - y1) / (x2 - x1);
    // The copy is shifted 40 tenths at right angles to the sash. For slope m = 1 and yes, dy is
    // +28.28 and dx is -28.28, which round to +28 and -28.
    const double dy = (d < 0 ? -1 : 1) * std::sqrt(d * d / (m * m + 1));
    const double dx = -m * dy;
    x1 = static_cast<int>(roundEven(x1 + dx));
    x2 = static_cast<int>(roundEven(x2 + dx));
    y1 = static_cast<int>(roundEven(y1 + dy));
    y2 = static_cast<int>(roundEven(y2 + dy));
  }
  // A copy pushed outside the 16-bit range is refused, not wrapped.
  HeimWork sash;
  sash.X1 = to16(x1);
  sash.Y1 = to16(y1);
  sash.X2 = to16(x2);
  sash.Y2 = to16(y2);
  sash.kind = 2;
  const int code = st.PlanElemTbl(6, f, found);
  // The partners get opposite pair digits: the new copy gets 2 and the found sash 1 on yes, and
  // the reverse on no.
  const int a = yes ? 1 : 2, b = yes ? 2 : 1;
  sash.code = encodeSashPair(code, b);
  int n = 0;
  // ElemAdd is used directly, so the copy is drawn only here, after the found sash's code is
  // updated.
  if (ElemAdd(cx, sash, n) != HeimAddResult::Added) return;
  // The pair digit of the found sash only once its partner exists.
  st.PlanElemTbl(6, f, found) = encodeSashPair(code, a);
  st.CurStep = static_cast<int16_t>(n);
  cx.host.ElemDsp();
}

void openings(DrawingCtx& cx, HeimWork& w) {
  const int cmd = cx.st.CurCmd;
  if (cmd == InnerSash) {
    innerSash(cx, w);
  } else if ((cmd >= 21 && cmd <= 23) || (cmd >= 25 && cmd <= 27)) {
    w.kind = 2;
    // The stored value runs 2 to 4 for both the plain sliders (21 to 23) and the bay sliders (25
    // to 27). For example, 26 gives 3.
    w.code = encodeSashCode(cmd <= 23 ? cmd - 19 : cmd - 23);
    ElemAddShow(cx, w);
  } else if (cmd == 32 || cmd == 38 || cmd == 33) {
    w.kind = cmd == 33 ? 7 : 6;
    ElemAddShow(cx, w);
  } else {
    // The remaining commands are 28 to 31 and 34 to 37.
    doors(cx, w);
  }
}


// Every element hit is deleted, not only the first. Its row stays in the table with kind None, so
// the count does not shrink and such rows are skipped here.
void deletion(DrawingCtx& cx, const HeimWork& w) {
  DrawingScope& st = cx.st;
  const int f = st.CurFloor;
  const bool area = st.CurCmd == DeleteArea;
  const int px = w.X1, py = w.Y1;
  const int xa = std::min<int>(w.X1, w.X2), xb = std::max<int>(w.X1, w.X2);
  const int ya = std::min<int>(w.Y1, w.Y2), yb = std::max<int>(w.Y1, w.Y2);
  auto inside = [&](int x, int y) { return x >= xa && x <= xb && y >= ya && y <= yb; };
  const int last = st.PlanElemCnt(f) - 1;
  for (int i = 1; i <= last; ++i) {
    const int kind = st.PlanElemTbl(5, f, i);
    if (kind == 0) continue;
    const int x1 = st.PlanElemTbl(1, f, i), y1 = st.PlanElemTbl(2, f, i);
    const int x2 = st.PlanElemTbl(3, f, i), y2 = st.PlanElemTbl(4, f, i);
    bool hit;
    if (isPointElem(elemKind(kind))) {
      // In one-point mode a point element must match exactly. A line element needs its x range to
      // hold the pick, with ±20 tenths across a sloping line and no tolerance across an
      // axis-aligned one. In area mode a line element needs both ends inside the rectangle.
      hit = area ? inside(x1, y1) : (x1 == px && y1 == py);
    } else if (area) {
      hit = inside(x1, y1) && inside(x2, y2);
    } else if (px < std::min(x1, x2) || px > std::max(x1, x2)) {
      hit = false;
    } else if (x1 == x2 || y1 == y2) {
      hit = py >= std::min(y1, y2) && py <= std::max(y1, y2);
    } else {
      const double yl = y1 + static_cast<double>(y2 - y1) / std::abs(x2 - x1) * std::abs(px - x1);
      hit = yl - 20 < py && py < yl + 20;
    }
    if (!hit) continue;
    // The element is erased while its kind is still stored, because ElemErase redraws it with the
    // same coordinates that ElemDsp used.
    cx.host.ElemErase(i);
    cx.ui.beep();
    storeElemKind(st, f, i, ElemKind::None);
  }
}

void area(DrawingCtx& cx) {
  DrawingScope& st = cx.st;
  const int n = st.CurStep;
  // CurStep holds the number of outline points plus one. At least three are needed, and PtX(n)
  // must exist because the last edge is drawn to it.
  if (n < 3 || !st.PtX.has(n)) return;
  cx.ui.beep();
  PictureBox* pic = cx.host.picture();
  std::vector<int> X(static_cast<size_t>(n)), Y(static_cast<size_t>(n));
  for (int i = 1; i <= n - 1; ++i) {
    X[static_cast<size_t>(i)] = heimCoord(st.PtX(i));
    Y[static_cast<size_t>(i)] = heimCoord(st.PtY(i));
    if (pic) {
      pic->drawMode = DrawMode::Copy;
      pic->line(st.PtX(i), st.PtY(i), st.PtX(i + 1), st.PtY(i + 1), paletteColor(13));
    }
  }
  // Point 1 is the origin, and u[1] and v[1] stay 0. u[n] and v[n] also stay 0, so the sum closes
  // the polygon back at point 1. y is flipped, and 480 tenths scaled by ModuleLen/2000 is one
  // unit. For example, a square of side 480 with ModuleLen 2000 adds 1.0.
  const double s = st.ModuleLen / 2000.0;
  std::vector<double> u(static_cast<size_t>(n + 1)), v(static_cast<size_t>(n + 1));
  for (int r = 2; r <= n - 1; ++r) {
    u[static_cast<size_t>(r)] = (X[static_cast<size_t>(r)] - X[1]) / 480.0 * s;
    v[static_cast<size_t>(r)] = (Y[1] - Y[static_cast<size_t>(r)]) / 480.0 * s;
  }
  double sum = 0;
  for (int k = 1; k <= n - 1; ++k) {
    const auto a = static_cast<size_t>(k), b = static_cast<size_t>(k + 1);
    sum += (u[b] + u[a]) * (v[b] - v[a]) / 2;
  }
  // The absolute value makes either winding order add a positive area. Each new outline adds to
  // the floor's total.
  st.FloorArea(st.CurFloor) = single(static_cast<double>(st.FloorArea(st.CurFloor)) + std::fabs(sum));
  cx.frame.setLabel2(5, heimFloorBoxShort(st));
  st.CurStep = 0;
}

void readPoints(DrawingScope& st, HeimWork& w) {
  // Kinds 0 and 5 take only the pick. Kinds 1, 2 and 4 go from the first stored point to the pick.
  // Kind 3 uses the two stored points, leaving the pick for the side of a door. Any other kind,
  // such as the area outline (6), leaves w empty.
  switch (st.CurPtKind) {
    case 0:
    case 5:
      w.X1 = heimCoord(st.PickX);
      w.Y1 = heimCoord(st.PickY);
      break;
    case 1:
    case 2:
    case 4:
      w.X1 = heimCoord(st.PtX(1));
      w.Y1 = heimCoord(st.PtY(1));
      w.X2 = heimCoord(st.PickX);
      w.Y2 = heimCoord(st.PickY);
      break;
    case 3:
      w.X1 = heimCoord(st.PtX(1));
      w.Y1 = heimCoord(st.PtY(1));
      w.X2 = heimCoord(st.PtX(2));
      w.Y2 = heimCoord(st.PtY(2));
      break;
    default:
      break;
  }
}

}  // namespace

void HeimInput(DrawingCtx& cx) {
  DrawingScope& st = cx.st;
  HeimWork w;
  const int16_t cmd = st.CurCmd;
  // A point that cannot be stored ends the command: nothing is entered.
  const Step read = runStep(cx.ui, [&] {
    w = HeimWork{};
    readPoints(st, w);
  });
  // When reading fails, no handler runs, but CurStep is still reset.
  if (read == Step::Done) {
    if (st.CurPtKind >= 1 && st.CurPtKind <= 3 && orderedCommand(cmd)) orderEnds(w);
    w.BayFlag = bayCommand(cmd) ? 1 : 0;
    runStep(cx.ui, [&] {
      HeimWork work = w;
      if (cmd >= 0 && cmd <= 2) {
        drafts(cx, work);
      } else if (cmd >= 3 && cmd <= 10) {
        walls(cx, work);
      } else if (cmd >= 11 && cmd <= 20) {
        columns(cx, work);
      } else if (cmd >= 21 && cmd <= 38) {
        openings(cx, work);
      } else if (cmd == SymbolPlace || cmd == SymbolPrepare) {
        heimSymbolCommand(cx);
      } else if (cmd == DeleteOne || cmd == DeleteArea) {
        deletion(cx, work);
      } else if (cmd == Area) {
        area(cx);
      } else if (cmd == MirrorY || cmd == MirrorX) {
        heimMirror(cx, cmd == MirrorX);
      } else if (cmd == FloorCopy) {
        heimFloorCopy(cx);
      }
    });
  }
  st.CurStep = 0;
}

// The text is the subject plus the step's piece, where any step from 2 on uses the third piece.
// For example, command 28 at step 2 gives "片引戸の開き勝手の方向を指示してください。". Commands outside the listed
// ones, such as 41 to 45, 50 and 88, get an empty prompt.
QString heimPromptText(int16_t cmd, int16_t step) {
  struct Row {
    const char16_t* subject;
    const char16_t* s0;
    const char16_t* s1;
    const char16_t* s2;
  };
  Row r{nullptr, nullptr, nullptr, nullptr};
  if (cmd == 0) r = {u"対角の", u"始点", u"終点", u"終点"};
  else if (cmd == 1) r = {u"線の", u"始点", u"終点", u"終点"};
  else if (cmd == 2) r = {u"円の", u"中心点", u"半径の位置", u"半径の位置"};
  else if (cmd >= 3 && cmd <= 10) r = {u"壁の", u"始点", u"終点", u"終点"};
  else if (cmd >= 11 && cmd <= 20) r = {u"柱の入力位置", nullptr, nullptr, nullptr};
  else if ((cmd >= 21 && cmd <= 23) || (cmd >= 25 && cmd <= 27)) r = {u"引違戸の", u"始点", u"終点", u"終点"};
  else if (cmd == 24) r = {u"内障子を付ける", u"引違戸", u"方向", u"方向"};
  else if (cmd == 28 || cmd == 34) r = {u"片引戸の", u"引込み側", u"終点", u"開き勝手の方向"};
  else if (cmd == 29 || cmd == 35) r = {u"折り戸の", u"吊り元側", u"終点", u"前側の方向"};
  else if (cmd == 30 || cmd == 36) r = {u"ドアの", u"丁番の取付け側", u"終点", u"開き勝手の方向"};
  else if (cmd == 31 || cmd == 37) r = {u"両開ドアの", u"始点", u"終点", u"開き勝手の方向"};
  else if (cmd == 32 || cmd == 38) r = {u"フィックスの", u"始点", u"終点", u"終点"};
  else if (cmd == 33) r = {u"シャッターの", u"始点", u"終点", u"終点"};
  else if (cmd == 39) r = {u"登録記号を入れる位置", nullptr, nullptr, nullptr};
  else if (cmd == 40) r = {u"削除するもの", nullptr, nullptr, nullptr};
  if (!r.subject) return {};
  QString text = QString::fromUtf16(r.subject);
  const char16_t* piece = step == 0 ? r.s0 : step == 1 ? r.s1 : r.s2;
  if (piece) text += QString::fromUtf16(piece);
  return text + QStringLiteral("を指示してください。");
}

void HeimPrompt(const DrawingScope& st, MainFrame& frame) { frame.setMsg(heimPromptText(st.CurCmd, st.CurStep)); }

QString heimFloorBoxShort(const DrawingScope& st) { return str(st.CurFloor) + QStringLiteral("階 "); }

// The current floor is never offered, nor any floor above KihonSet(9).
bool kaiFloorEnabled(const DrawingScope& st, int floor) { return floor != st.CurFloor && floor <= st.KihonSet(9); }

}  // namespace hx
