// The floor commands of the drawing stage: mirroring the current floor and
// copying it onto another floor.
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/paths.h"
#include "base/vb.h"
#include "plan/planviews.h"
#include "stages/drawing/drawstate.h"
#include "stages/drawing/heiminput.h"
#include "stages/drawing/heimwork.h"

namespace hx {

namespace {

constexpr int SumX = 11200, SumY = 7500;

// One entry of a table, fields from 1.
using Entry = std::array<int, 10>;

// The live entries of one floor of a table, with their indices.
struct Rows {
  std::vector<int> index;
  std::vector<Entry> e;
};

// Every entry whose kind is not 0 (deleted), in order: a tread keeps sign
// bits in its kind field, so a negative kind is a live entry. The walk ends at
// the last entry, not at the counter.
Rows take(const VbArray<int16_t, 3>& tbl, int fields, int f, int count) {
  Rows r;
  const int last = std::min(count - 1, tbl.hi(2));
  for (int i = 1; i <= last; ++i) {
    const int kind = tbl(5, f, i);
    if (kind == 0) continue;
    Entry e{};
    for (int k = 1; k <= fields; ++k) e[static_cast<size_t>(k)] = tbl(k, f, i);
    r.index.push_back(i);
    r.e.push_back(e);
  }
  return r;
}

// Every value is checked before any is written back: a floor holding a value
// that would leave the 16-bit range is refused whole.
void putBack(VbArray<int16_t, 3>& tbl, int fields, int f, const Rows& r) {
  for (const Entry& e : r.e)
    for (int k = 1; k <= fields; ++k) (void)to16(e[static_cast<size_t>(k)]);
  for (size_t n = 0; n < r.e.size(); ++n)
    for (int k = 1; k <= fields; ++k) tbl(k, f, r.index[n]) = static_cast<int16_t>(r.e[n][static_cast<size_t>(k)]);
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

int arcAngle(int theta, bool lr) {
  if (lr) return static_cast<int>(roundEven((theta <= 3142 ? 1 : 3) * 1000 * 3.14159 - theta));
  return static_cast<int>(roundEven(2000 * 3.14159 - theta));
}

void mirrorKigo(Entry& e, bool lr) {
  const int kind = e[5];
  if (kind == 8) {
    if (lr) {
      e[4] = e[4] == 2 ? 4 : e[4] == 4 ? 2 : e[4];
      e[1] = SumX - e[1];
    } else {
      e[4] = e[4] == 1 ? 3 : e[4] == 3 ? 1 : e[4];
      e[2] = SumY - e[2];
    }
  } else if (kind == 9) {
    if (lr) e[1] = SumX - 16 - e[1];
    else e[2] = SumY - e[2] + 16;
  } else if (kind == 10) {
    const int dir = e[3] / 10;
    if (lr) e[1] = dir == 1 ? SumX - 16 - e[1] : SumX - e[1];
    else e[2] = dir == 2 ? SumY - e[2] - 16 : SumY - e[2];
  } else if (kind >= 1000) {
    if (lr) e[1] = SumX - e[1];
    else e[2] = SumY - e[2];
    if (kind % 10 == 5) {
      const int s = arcAngle(e[4], lr), end = arcAngle(kind - 1005, lr);
      e[4] = end;
      e[5] = (s / 10) * 10 + 1005;
    }
  } else if (lr) {
    e[1] = SumX - e[1];
    e[3] = SumX - e[3];
    if (e[1] > e[3]) {
      std::swap(e[1], e[3]);
      std::swap(e[2], e[4]);
      std::swap(e[6], e[7]);
    }
  } else {
    e[2] = SumY - e[2];
    e[4] = SumY - e[4];
    if (e[1] == e[3] && e[2] > e[4]) {
      std::swap(e[2], e[4]);
      std::swap(e[6], e[7]);
    }
  }
}

void mirrorRoom(Entry& e, bool lr) {
  const RoomForm form = roomForm(e[5], e[8]);
  if (form != RoomForm::Tread) {
    const bool triangle = form == RoomForm::Triangle;
    if (lr) {
      e[1] = SumX - e[1];
      e[3] = SumX - e[3];
      if (triangle) e[6] = SumX - e[6];
      else std::swap(e[1], e[3]);
    } else {
      e[2] = SumY - e[2];
      e[4] = SumY - e[4];
      if (triangle) e[7] = SumY - e[7];
      else std::swap(e[2], e[4]);
    }
    return;
  }
  // Four corners: field 1 plain, the rest s × (10000 + value).
  if (lr) {
    e[1] = SumX - e[1];
    for (int k : {3, 5, 7}) e[static_cast<size_t>(k)] = sign(e[static_cast<size_t>(k)]) * (10000 + SumX + 10000 - std::abs(e[static_cast<size_t>(k)]));
  } else {
    for (int k : {2, 4, 6, 8})
      e[static_cast<size_t>(k)] = sign(e[static_cast<size_t>(k)]) * (10000 + (SumY - (std::abs(e[static_cast<size_t>(k)]) - 10000)));
  }
}

// Accessory numbers with a storm-shutter pocket, and what each becomes.
constexpr int Source[16] = {5, 6, 7, 8, 17, 18, 19, 20, 23, 24, 25, 26, 29, 30, 31, 32};
constexpr int Pairwise[16] = {6, 5, 8, 7, 18, 17, 20, 19, 24, 23, 26, 25, 30, 29, 32, 31};
constexpr int Reversal[16] = {8, 7, 6, 5, 20, 19, 18, 17, 26, 25, 24, 23, 32, 31, 30, 29};

void mirrorElem(Entry& e, bool lr) {
  const ElemKind k = elemKind(e[5]);
  if (isPointElem(k)) {
    if (lr) e[1] = SumX - e[1];
    else e[2] = SumY - e[2];
    return;
  }
  if (lr) {
    e[1] = SumX - e[1];
    e[3] = SumX - e[3];
    if (e[1] > e[3]) {
      std::swap(e[1], e[3]);
      std::swap(e[2], e[4]);
    }
  } else {
    e[2] = SumY - e[2];
    e[4] = SumY - e[4];
    if (e[1] == e[3]) std::swap(e[2], e[4]);
  }
  const OpeningCode code{e[6]};
  if (k == ElemKind::Sash) {
    const int a = code.number();
    int s = code.side();
    if (a == 0) return;
    const bool reversal = lr ? e[2] == e[4] : e[1] == e[3];
    if (!reversal) s = 1 - s;
    for (int j = 0; j < 16; ++j) {
      if (Source[j] != a) continue;
      e[6] = encodeFittingCode(code.drawingPart(), s, reversal ? Reversal[j] : Pairwise[j]);
      break;
    }
  } else if (isHingedOpening(k)) {
    int A = code.hinge(), B = code.doorSide();
    const bool vertical = e[1] == e[3];
    if (lr == vertical) B = 1 - B;
    else if (A == 0 || A == 1) A = 1 - A;
    e[6] = encodeDoorCode(A, B, code.fittingPart());
  }
}

}  // namespace

void heimMirror(DrawingCtx& cx, bool lr) {
  DrawingScope& st = cx.st;
  const int f = st.CurFloor;
  Rows kigo = take(st.KigoElemTbl, 7, f, st.KigoElemCnt(f));
  Rows rooms = take(st.RoomTbl, 8, f, st.RoomCnt(f));
  Rows elems = take(st.PlanElemTbl, 9, f, st.PlanElemCnt(f));
  for (Entry& e : kigo.e) mirrorKigo(e, lr);
  for (Entry& e : rooms.e) mirrorRoom(e, lr);
  for (Entry& e : elems.e) mirrorElem(e, lr);
  // Checked as a whole before the first table is changed.
  for (const Rows* r : {&kigo, &rooms, &elems})
    for (const Entry& e : r->e)
      for (int v : e) (void)to16(v);
  putBack(st.KigoElemTbl, 7, f, kigo);
  putBack(st.RoomTbl, 8, f, rooms);
  putBack(st.PlanElemTbl, 9, f, elems);
}

void heimFloorCopy(DrawingCtx& cx) {
  DrawingScope& st = cx.st;
  const int f = st.CurFloor;
  int t = 0;
  for (;;) {
    st.DlgAnswer.clear();
    st.DlgAnswer = cx.ui.inputDialog(QStringLiteral("FormKai"), QStringLiteral("現在の階を複写する階を選んで下さい。"),
                                     QString());
    if (st.DlgAnswer.isEmpty()) return;
    const double a = val(st.DlgAnswer);
    t = static_cast<int>(roundEven(a));
    if (a == f || a < 1 || a > st.KihonSet(9) || t == f || t > Floors) {
      cx.ui.beep();
      continue;
    }
    break;
  }
  struct Table {
    VbArray<int16_t, 3>* tbl;
    int16_t* target;  // the target floor's counter
    int16_t source;   // the source floor's counter
    int fields, limit;
    Rows rows;
  };
  Table tables[] = {
      {&st.KigoElemTbl, &st.KigoElemCnt(t), st.KigoElemCnt(f), 8, MaxKigoElems, {}},
      {&st.RoomTbl, &st.RoomCnt(t), st.RoomCnt(f), 8, MaxRooms, {}},
      {&st.PlanElemTbl, &st.PlanElemCnt(t), st.PlanElemCnt(f), 9, MaxPlanElems, {}},
  };
  // All three tables must take what is really copied before any of them is
  // written.
  for (Table& tb : tables) {
    tb.rows = take(*tb.tbl, tb.fields, f, tb.source);
    const int last = *tb.target - 1 + static_cast<int>(tb.rows.e.size());
    if (last > tb.limit || (!tb.rows.e.empty() && !tb.tbl->has(tb.fields, t, last))) {
      heimShowFull(cx);
      return;
    }
  }
  for (Table& tb : tables) {
    int n = *tb.target;
    for (const Entry& e : tb.rows.e) {
      for (int k = 1; k <= tb.fields; ++k) (*tb.tbl)(k, t, n) = static_cast<int16_t>(e[static_cast<size_t>(k)]);
      ++n;
    }
    *tb.target = static_cast<int16_t>(n);
  }
  st.FloorArea(t) = st.FloorArea(f);
  st.CurFloor = static_cast<int16_t>(t);
}

}  // namespace hx
