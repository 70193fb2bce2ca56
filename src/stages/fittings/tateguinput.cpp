/*
 * Turns one click on the plan into the fitting setting of the opening under it. TateguPick finds
 * the opening at the click point scaled into plan units. TateguInput reads the heights, accessory
 * boxes and fitting labels from st.FormTategu, asks the user with the opening highlighted, and
 * writes fields 6-8 through store. CurCmd 0 and 3 write an exterior code built from an accessory
 * code and a side. CurCmd 1 and 2 write the registered fitting number taken from a panel label. A
 * path that asks draws the opening highlighted, then painted out, then in its setting colour
 * through TateguView, and ends with CurStep 0.
 */
#include "stages/fittings/tateguinput.h"

#include <cmath>

#include "base/errbox.h"
#include "base/vb.h"
#include "stages/fittings/fitfields.h"
#include "stages/fittings/fitstate.h"
#include "stages/fittings/fuzoku.h"
#include "stages/fittings/tateguside.h"
#include "stages/fittings/tgfile.h"

namespace hx {

namespace tategumsg {
const char* const Title = "建具設定";
const char* const CheckAccessory = "※　附属品の内容を確認して下さい｡";
const char* const BadInternal = "※　内部建具は01～80の登録建具を選択して下さい｡";
const char* const BadDoor = "※　玄関戸・勝手口は01～19の登録建具を選択して下さい｡";
const char* const BadLowering = "※　内法高を下げると高さがなくなりますので設定できません｡";
const char* const OutOfRange = "※　設定値が範囲を超えていますので設定できません｡";
}  // namespace tategumsg

namespace {

QString msgText(const char* s) { return QString::fromUtf8(s); }

// Beeps, then shows an exclamation box under the stage title.
void notice(UiPort& ui, const char* text) {
  ui.beep();
  ui.msgBox(msgText(text), mb::OkOnly + mb::Exclamation, msgText(tategumsg::Title));
}

// The view callbacks draw element CurStep, so CurStep is set first; with an empty callback only
// CurStep changes.
void show(FittingsScope& st, const std::function<void()>& dsp, int e) {
  st.CurStep = static_cast<int16_t>(e);
  if (dsp) dsp();
}

// A whole number of millimetres from a panel value; false when it is no
// 32-bit number.
bool nearest(double v, int64_t& out) {
  // Refuses NaN, infinities and magnitudes beyond 2147483647, so the value and its negation both
  // stay 32-bit.
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return false;
  out = static_cast<int64_t>(roundEven(v));
  return true;
}

// Stores the three fields when all fit; tells the user otherwise.
void store(FittingsScope& st, UiPort& ui, int e, int64_t f6, int64_t f7, int64_t f8) {
  // writeSetting reports false when a value does not fit its field; then nothing is stored.
  if (!writeSetting(st, st.CurFloor, e, f6, f7, f8)) notice(ui, tategumsg::OutOfRange);
}

}  // namespace

// Scans the floor's elements in order and returns the first opening hit; the scan stops at the
// first element that has no entry 8 in PlanElemTbl.
int TateguPick(const FittingsScope& st, int X, int Y) {
  const int f = st.CurFloor;
  const int last = st.PlanElemCnt(f) - 1;
  // Visits elements 1 to PlanElemCnt - 1, and element 1 even when that range is empty.
  for (int e = 1; e <= last || e == 1; ++e) {
    if (!st.PlanElemTbl.has(8, f, e)) break;
    const PlanElem o = planElem(st, f, e);
    if (!isOpening(o.kind)) continue;
    if (X < std::min(o.x1, o.x2) || X > std::max(o.x1, o.x2)) continue;
    // The X test above has already bounded x, so an axis-parallel opening needs only Y inside its
    // y span; for a horizontal one Y must equal its y.
    if (o.x1 == o.x2 || o.y1 == o.y2) {
      if (Y >= std::min(o.y1, o.y2) && Y <= std::max(o.y1, o.y2)) return e;
      continue;
    }
    // For a sloped opening, yl is the opening's y at X. Example: (0,0)-(100,50) with X = 40 gives
    // yl = 20, so Y from 11 to 29 hits (strict ±10).
    const double yl = static_cast<double>(o.y2 - o.y1) / std::abs(o.x2 - o.x1) * std::abs(X - o.x1) + o.y1;
    if (yl - 10 < Y && Y < yl + 10) return e;
  }
  return 0;
}

void TateguInput(FittingsScope& st, UiPort& ui, const TateguView& view) {
  const TateguPanelModel& p = st.FormTategu;
  // The pick point in tenths becomes plan units, e.g. PickX 12.34 gives 123.
  const int X = static_cast<int>(roundEven(static_cast<double>(st.PickX) * 10));
  const int Y = static_cast<int>(roundEven(static_cast<double>(st.PickY) * 10));
  const double h = val(p.Text2[0]), i = val(p.Text2[1]);
  const QString code = composeFuzokuCode(p.Check1);
  const int cmd = st.CurCmd;
  int r = 0;
  if (cmd == 1) r = static_cast<int>(roundEven(val(p.Label5[0].left(2))));
  // The door label's two digits are offset past the internal numbers, e.g. "05" gives 5 +
  // TgInternalLast.
  if (cmd == 2) r = static_cast<int>(roundEven(val(p.Label5[1].left(2)) + TgInternalLast));

  // The opening is picked before the command is checked; a click on no opening does nothing.
  const int e = TateguPick(st, X, Y);
  if (e == 0) return;
  if (cmd < 0 || cmd > 3) return;
  const int f = st.CurFloor;
  const PlanElem o = planElem(st, f, e);
  int64_t hmm = 0, imm = 0;
  // Both heights are converted here, but a failure is reported only after the user confirms.
  const bool heightsOk = nearest(h, hmm) && nearest(i, imm);

  if (cmd == 0 || cmd == 3) {
    ui.beep();
    ui.beep();
    // The side already stored in the code; CurCmd 3 keeps it.
    const int s0 = o.code.side();
    show(st, view.dspH, e);
    st.CurStep = 0;
    const QString ask = (cmd == 0 ? QStringLiteral("◎設定内容") : QStringLiteral("◎玄関袖")) + QStringLiteral("に設定します。");
    const int answer = ui.msgBox(ask, mb::OkCancel, msgText(tategumsg::Title));
    show(st, view.dspE, e);
    if (answer == mb::Ok) {
      int side = s0;
      // CurCmd 3 uses this fixed accessory code and the stored side; CurCmd 0 finds the side from
      // the rooms and adapts the panel's accessory code to it.
      QString c = QStringLiteral("00009");
      if (cmd == 0) {
        side = TateguSide(st, e);
        c = normaliseShutter(code, side);
      }
      // 0 means the accessory combination has no entry in the table.
      const int no = FuzokuFind(c);
      if (no == 0)
        notice(ui, tategumsg::CheckAccessory);
      else if (!heightsOk)
        notice(ui, tategumsg::OutOfRange);
      else
        store(st, ui, e, exteriorCode(o.code, side, no), hmm, imm);
    }
    ui.beep();
    ui.beep();
    show(st, view.dspS, e);
    st.CurStep = 0;
    return;
  }

  // A registered fitting: internal fittings are 1-80, entrance and back doors 81-99.
  if (cmd == 1 ? (r < 1 || r > TgInternalLast) : (r <= TgInternalLast || r > TgFittings)) {
    notice(ui, cmd == 1 ? tategumsg::BadInternal : tategumsg::BadDoor);
    return;
  }
  // The names are read afresh for each question; only this path shows one.
  std::array<QString, 102> names;
  // On Leave the read failure has already been handled; nothing is drawn.
  if (runStep(ui, [&] { names = readTateguNames(mutgDatPath(st.AppDir)); }) == Step::Leave) return;
  const int no = o.code.number();
  // The catalogue name is shown only when a height field is zero or negative, as internal fittings
  // store them; a number outside 1-TgFittings shows the unset text.
  const QString present = (o.f7 <= 0 || o.f8 <= 0)
                              ? (no >= 1 && no <= TgFittings ? names[static_cast<std::size_t>(no)] : QStringLiteral("未設定"))
                              : QStringLiteral("外部建具");
  show(st, view.dspH, e);
  st.CurStep = 0;
  ui.beep();
  const QString ask = QStringLiteral("選択した建具を設定しますか。\r\n現在の設定 ") + present +
                      QStringLiteral("\r\n    建具高 ") + format(h, QStringLiteral("###0")) +
                      QStringLiteral("㎜\r\n      内法 ") + format(i, QStringLiteral("###0")) + QStringLiteral("㎜");
  const int answer = ui.msgBox(ask, mb::OkCancel, msgText(tategumsg::Title));
  show(st, view.dspE, e);
  if (answer == mb::Ok) {
    // Out-of-range heights are reported only now, after the user has confirmed.
    if (!heightsOk) {
      notice(ui, tategumsg::OutOfRange);
    } else if (cmd == 2) {
      int64_t lowering = 0;
      if (ui.msgBox(QStringLiteral("内法高を下げますか？"), mb::YesNo, msgText(tategumsg::Title)) == mb::Yes)
        lowering = int64_t{foundationHeight(st)} - 80;
      const int64_t inner = imm - lowering;
      // A lowered inner height must stay a height, or the door would read as internal.
      if (lowering != 0 && (inner < 1 || !fits16(inner)))
        notice(ui, tategumsg::BadLowering);
      else
        store(st, ui, e, registeredCode(o.code, r), hmm, inner);
    } else {
      // Internal fittings store both heights negated, e.g. 1800 becomes -1800; the present-setting
      // text above relies on that sign.
      store(st, ui, e, registeredCode(o.code, r), -hmm, -imm);
    }
  }
  // dspS draws element CurStep, so CurStep is set to this opening for the drawing and cleared
  // afterwards.
  st.CurStep = static_cast<int16_t>(e);
  ui.beep();
  if (view.dspS) view.dspS();
  st.CurStep = 0;
}

}  // namespace hx
