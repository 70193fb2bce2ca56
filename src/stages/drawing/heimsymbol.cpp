// Registered symbols of the drawing stage: reading a symbol of "MUHDAT.qzk",
// turning it, and placing its rows as plan elements and plain lines.
#include <QByteArray>
#include <cmath>
#include <vector>

#include "base/errbox.h"
#include "base/paths.h"
#include "base/vb.h"
#include "plan/planviews.h"
#include "stages/drawing/drawstate.h"
#include "stages/drawing/heiminput.h"
#include "stages/drawing/heimsymbol.h"
#include "stages/drawing/heimwork.h"

namespace hx {

namespace {

// Rows of a first-point-only kind keep just fields 1 and 2, so shifting, turning and placing leave
// their fields 3 and 4 alone. The frame row is the exception in shifting and turning.
bool pointRow(const SymRow& r) { return isFirstPointOnly(elemKind(r[5])); }

// The ends of a door row were exchanged: so are its hinge and side digits.
void codeFlip(SymRow& r) {
  // Only hinged openings carry a hinge and side code in field 6; rows of other kinds keep field 6
  // unchanged when their ends swap.
  if (isHingedOpening(elemKind(r[5]))) r[6] = flippedDoorCode(r[6]);
}

// Turned values are checked 16-bit stores: a symbol turned out of range is
// refused rather than wrapped.
void turnPoint(int16_t& x, int16_t& y, int s, int c) {
  // The values are widened to 64 bits so that the products cannot overflow before to16 checks
  // them. With s and c each -1, 0 or 1, (x, y) becomes (x·c + y·s, y·c − x·s); a 90° turn (s=1,
  // c=0) takes (30, 10) to (10, −30).
  const int64_t x0 = x, y0 = y;
  x = to16(x0 * c + y0 * s);
  y = to16(y0 * c - x0 * s);
}

// Both ends are turned, or only the first for a point row unless it is the frame. A sash keeps its
// ends in turned order. Any other row is reordered so the first end has the smaller x, or the
// smaller y when the x values are equal, and its door code is flipped with the swap.
void rowTurn(SymRow& r, int s, int c, bool frame) {
  turnPoint(r[1], r[2], s, c);
  if (!frame && pointRow(r)) return;
  turnPoint(r[3], r[4], s, c);
  if (elemKind(r[5]) == ElemKind::Sash) return;
  // At 180° (s=0, c=−1) a wall (0,0)-(50,0) becomes (0,0)-(−50,0); because 0 > −50, the ends swap
  // to (−50,0)-(0,0).
  if (r[1] > r[3]) {
    SwapI(r[1], r[3]);
    SwapI(r[2], r[4]);
    codeFlip(r);
  } else if (r[1] == r[3] && r[4] < r[2]) {
    SwapI(r[2], r[4]);
    codeFlip(r);
  }
}

// Moves a row by (−ox, −oy) through checked 16-bit stores. The frame row always moves both of its
// points.
void shift(SymRow& r, int ox, int oy, bool frame) {
  r[1] = to16(int64_t{r[1]} - ox);
  r[2] = to16(int64_t{r[2]} - oy);
  if (!frame && pointRow(r)) return;
  r[3] = to16(int64_t{r[3]} - ox);
  r[4] = to16(int64_t{r[4]} - oy);
}

}  // namespace

int heimSymbolNumber(const QString& label6) {
  // An empty label, or one whose first character is not a digit, gives 0; otherwise only the first
  // two characters are read as the number.
  if (label6.isEmpty() || !label6.at(0).isDigit()) return 0;
  return static_cast<int>(val(label6.left(2)));
}

int heimSymbolTurn(const QString& label7) {
  // The label is rounded half to even; any result below 0 or above 270 counts as 0, so "300" and
  // "-90" both give 0.
  const double t = roundEven(val(label7));
  return t < 0 || t > 270 ? 0 : static_cast<int>(t);
}

// Row 0 is the frame. Its first point becomes the origin, and W and H are its extents divided by
// ten and rounded by cint. A frame (100,200)-(400,500) gives ox=100, oy=200, W=30, H=30, and after
// the shift (0,0)-(300,300).
HeimSymbol heimSymbolShape(std::vector<SymRow> rows, int turn) {
  HeimSymbol sym;
  if (rows.empty()) return sym;
  int ox = rows[0][1], oy = rows[0][2];
  sym.W = cint((rows[0][3] - ox) / 10.0);
  sym.H = cint((rows[0][4] - oy) / 10.0);
  for (size_t i = 0; i < rows.size(); ++i) shift(rows[i], ox, oy, i == 0);
  if (turn != 0) {
    const double rad = turn * 3.14159265358979 / 180.0;
    // The sine and cosine of a right angle are rounded by cint to −1, 0 or 1, so the turn is an
    // exact swap and negation of integers; at 90° the tiny cosine rounds to 0.
    const int s = cint(std::sin(rad)), c = cint(std::cos(rad));
    SymRow& fr = rows[0];
    rowTurn(fr, s, c, true);
    // rowTurn sorts y only when the x values are equal, so the frame's y values are ordered here
    // to make (fr[1], fr[2]) its least corner. At 90° the frame (0,0)-(300,300) turns to
    // (0,0)-(300,−300); the swap gives (0,−300)-(300,0), so oy=−300.
    if (fr[4] < fr[2]) SwapI(fr[2], fr[4]);
    ox = fr[1];
    oy = fr[2];
    // W and H are taken again from the turned frame, so a 90° or 270° turn exchanges them.
    sym.W = cint((fr[3] - ox) / 10.0);
    sym.H = cint((fr[4] - oy) / 10.0);
    shift(fr, ox, oy, true);
    // Every other row gets the same turn and the same offset as the frame, so each keeps its place
    // relative to the frame.
    for (size_t i = 1; i < rows.size(); ++i) {
      rowTurn(rows[i], s, c, false);
      shift(rows[i], ox, oy, false);
    }
  }
  sym.rows = std::move(rows);
  return sym;
}

// Sets the two outline corners for a W×H frame by turn; 270 and any other value take the default.
// For W=30, H=20 at turn 0 the outline is (0,20)-(30,0).
void heimSymbolOutline(const HeimSymbol& sym, int turn, float out[4]) {
  const float W = sym.W, H = sym.H;
  switch (turn) {
    case 0: out[0] = 0, out[1] = H, out[2] = W, out[3] = 0; break;
    case 90: out[0] = W, out[1] = H, out[2] = 0, out[3] = 0; break;
    case 180: out[0] = W, out[1] = 0, out[2] = 0, out[3] = H; break;
    default: out[0] = 0, out[1] = 0, out[2] = W, out[3] = H; break;
  }
}

void heimSymbolCommand(DrawingCtx& cx) {
  DrawingScope& st = cx.st;
  // In prepare mode the command only sets the cursor outline in PtX/PtY(1..2); in any other mode
  // it places the symbol at the pick point.
  const bool prepare = st.CurCmd == heimcmd::SymbolPrepare;
  if (prepare) {
    // The outline is cleared first, so a number out of range, a failed read or an empty record
    // leaves a zero outline.
    st.PtX(1) = 0, st.PtY(1) = 0, st.PtX(2) = 0, st.PtY(2) = 0;
  }
  const int number = heimSymbolNumber(st.FormHeim.Label6);
  // Only numbers 1 to 60 are looked up; a label without a number (0) ends the command without a
  // message.
  if (number < 1 || number > 60) return;
  // The file is only read: a missing file or record reads as empty.
  std::vector<SymRow> rows;
  const Step read = runStep(cx.ui, [&] {
    rows = readMuhRows(muhDatPath(st.AppDir), number);
  });
  // When the read step does not end as Done, the command stops here.
  if (read != Step::Done) return;
  if (rows.empty()) {
    cx.ui.beep();
    cx.ui.msgBox(QStringLiteral("内容が登録されていません｡"), mb::OkOnly, QStringLiteral("登録記号入力"));
    return;
  }
  const int turn = heimSymbolTurn(st.FormHeim.Label7);
  const HeimSymbol sym = heimSymbolShape(std::move(rows), turn);
  if (prepare) {
    float out[4];
    heimSymbolOutline(sym, turn, out);
    st.PtX(1) = out[0], st.PtY(1) = out[1], st.PtX(2) = out[2], st.PtY(2) = out[3];
    return;
  }
  // The pick point is rounded by clng before it is multiplied by ten into stored units. At turns 0
  // and 90 the outline's PtY(1) is subtracted from y, and at 90 and 180 PtX(1) from x. At turn 0
  // with PtY(1)=20 and a pick at (50,40), the offset is dx=500, dy=200.
  int dx, dy;
  const double px = st.PickX, py = st.PickY;
  switch (turn) {
    case 0: dx = clng(px) * 10, dy = clng(py - st.PtY(1)) * 10; break;
    case 90: dx = clng(px - st.PtX(1)) * 10, dy = clng(py - st.PtY(1)) * 10; break;
    case 180: dx = clng(px - st.PtX(1)) * 10, dy = clng(py) * 10; break;
    default: dx = clng(px) * 10, dy = clng(py) * 10; break;
  }
  // Every placed coordinate is worked out before anything is written, so a
  // symbol that would leave the 16-bit range is refused whole.
  struct Placed {
    int16_t X1, Y1, X2, Y2;
  };
  std::vector<Placed> placed;
  // Row 0 is the frame and is not placed, so placed[i − 1] belongs to rows[i].
  for (size_t i = 1; i < sym.rows.size(); ++i) {
    const SymRow& r = sym.rows[i];
    Placed p{to16(int64_t{r[1]} + dx), to16(int64_t{r[2]} + dy), 0, 0};
    // A point row is placed with X2 and Y2 left at 0.
    if (!pointRow(r)) {
      p.X2 = to16(int64_t{r[3]} + dx);
      p.Y2 = to16(int64_t{r[4]} + dy);
    }
    placed.push_back(p);
  }
  // The question is asked only after every coordinate has been computed.
  if (cx.ui.msgBox(QStringLiteral("選んだ記号を入れますか？"), mb::YesNo, QStringLiteral("登録記号入力")) != mb::Yes)
    return;
  const int f = st.CurFloor;
  // Fills fields 1 to 7 of entry m and makes m + 1 the floor's count. It sets PlanFlag(15) and
  // points CurStep at the entry before ElemDsp is called.
  auto write = [&](int m, const Placed& p, int16_t kind, int16_t code) {
    st.PlanElemTbl(1, f, m) = p.X1;
    st.PlanElemTbl(2, f, m) = p.Y1;
    st.PlanElemTbl(3, f, m) = p.X2;
    st.PlanElemTbl(4, f, m) = p.Y2;
    st.PlanElemTbl(5, f, m) = kind;
    st.PlanElemTbl(6, f, m) = code;
    st.PlanElemTbl(7, f, m) = 0;
    st.PlanElemCnt(f) = static_cast<int16_t>(m + 1);
    st.PlanFlag(15) = 1;
    st.CurStep = static_cast<int16_t>(m);
    cx.host.ElemDsp();
  };
  for (size_t i = 1; i < sym.rows.size(); ++i) {
    const SymRow& r = sym.rows[i];
    const Placed& p = placed[i - 1];
    // Rows whose kind modulo 100 is MuhLineRowKind become plain lines in KigoElemTbl rather than
    // plan elements.
    if (r[5] % 100 == MuhLineRowKind) {
      const int n = st.KigoElemCnt(f);
      // When the line table is full or has no slot n, this row is skipped and the remaining rows
      // still go in.
      if (n > MaxKigoElems || !st.KigoElemTbl.has(8, f, n)) continue;
      st.KigoElemTbl(1, f, n) = p.X1;
      st.KigoElemTbl(2, f, n) = p.Y1;
      st.KigoElemTbl(3, f, n) = p.X2;
      st.KigoElemTbl(4, f, n) = p.Y2;
      st.KigoElemTbl(5, f, n) = 1;
      st.KigoElemCnt(f) = static_cast<int16_t>(n + 1);
      // CurStep is pointed at the line only for KigoElemDsp and then restored, so it keeps the
      // last plan element.
      const int16_t keep = st.CurStep;
      st.CurStep = static_cast<int16_t>(n);
      cx.host.KigoElemDsp();
      st.CurStep = keep;
      continue;
    }
    const int m = st.PlanElemCnt(f);
    // A row whose kind modulo 1000 is 1 gets two column entries at its ends when KihonSet(7) is 1.
    const bool endColumns = r[5] % 1000 == 1 && st.KihonSet(7) == 1;
    // A wall and its end columns go in together or not at all.
    const int last = m + (endColumns ? 2 : 0);
    // Entries m to last must all fit; if they do not, the row is skipped whole and the loop goes
    // on.
    if (m > MaxPlanElems - 1 || last > MaxPlanElems || !st.PlanElemTbl.has(9, f, last)) continue;
    write(m, p, r[5], r[6]);
    // Field 9 marks the first placed row with the symbol number and every later row with 999;
    // write does not touch field 9.
    st.PlanElemTbl(9, f, m) = static_cast<int16_t>(i == 1 ? number : 999);
    if (endColumns) {
      // The column kind keeps the row kind's tens and sets its last digit to 3, so kind 1 gives 3
      // and kind 1001 gives 1003.
      const auto colKind = static_cast<int16_t>((r[5] / 10) * 10 + 3);
      write(m + 1, Placed{p.X1, p.Y1, 0, 0}, colKind, r[6]);
      write(m + 2, Placed{p.X2, p.Y2, 0, 0}, colKind, r[6]);
    }
  }
}

}  // namespace hx
