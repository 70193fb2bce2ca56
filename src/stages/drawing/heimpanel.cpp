/*
 * Drives the drawing stage's panel: an option group of nine choices, five combos, two size boxes
 * and the symbol label. heimOptionClick is the central path. It marks one option, resumes or
 * redraws the canvas when needed, sets CurCmd and CurPtKind through a combo selector or directly,
 * and finally rewrites the prompt. Combo clicks go through heimSelectOption, so a combo item also
 * selects its option. Each edit of the panel state ends with FormHeim.changed().
 */
#include "stages/drawing/heimpanel.h"

#include "base/vb.h"
#include "plan/planviews.h"
#include "plan/units.h"
#include "platform/mainframe.h"
#include "stages/drawing/drawstate.h"
#include "stages/drawing/heiminput.h"

namespace hx {

namespace heimpanel {

// The order is the option index used by heimOptionClick: 0 to 4 match the five combos, then the
// symbol, the two deletions and the area.
QStringList optionCaptions() {
  return {QStringLiteral("下書線"),       QStringLiteral("壁入力"),       QStringLiteral("柱入力"),
          QStringLiteral("引違戸入力"),   QStringLiteral("建具入力"),     QStringLiteral("登録記号入力"),
          QStringLiteral("削除（一点）"), QStringLiteral("削除（範囲）"), QStringLiteral("面積算出")};
}

// An item's position is what the selectors map to a command. For example, wall item 1 gives
// command 4 (WallColumns).
QStringList comboItems(int combo) {
  switch (combo) {
    case 0: return {QStringLiteral("□"), QStringLiteral("＼"), QStringLiteral("○")};
    case 1:
      return {QStringLiteral("壁のみ"), QStringLiteral("柱+壁+柱"), QStringLiteral("柱＋壁"),
              QStringLiteral("垂壁"),   QStringLiteral("腰壁"),     QStringLiteral("出窓壁"),
              QStringLiteral("補正外壁"), QStringLiteral("出窓腰壁")};
    case 2:
      return {QStringLiteral("柱"),     QStringLiteral("半柱縦"), QStringLiteral("半柱横"), QStringLiteral("H柱縦"),
              QStringLiteral("H柱横"),  QStringLiteral("□型柱"), QStringLiteral("○型柱"), QStringLiteral("ＲＣ柱"),
              QStringLiteral("RC○柱"), QStringLiteral("出窓柱")};
    case 3:
      return {QStringLiteral("２枚戸"),     QStringLiteral("３枚戸"),     QStringLiteral("４枚戸"),
              QStringLiteral("内障子"),     QStringLiteral("出窓２枚戸"), QStringLiteral("出窓３枚戸"),
              QStringLiteral("出窓４枚戸")};
    case 4:
      return {QStringLiteral("片引戸"),     QStringLiteral("折り戸"),     QStringLiteral("ドア"),
              QStringLiteral("両開ﾄﾞｱ"),    QStringLiteral("ﾌｨｯｸｽ"),      QStringLiteral("ｼｬｯﾀｰ"),
              QStringLiteral("出窓片引戸"), QStringLiteral("出窓折り戸"), QStringLiteral("出窓ドア"),
              QStringLiteral("出窓両開ﾄﾞｱ"), QStringLiteral("出窓ﾌｨｯｸｽ")};
    default: return {};
  }
}

}  // namespace heimpanel

namespace {

// A change of command: the input in progress is dropped.
void change(DrawingCtx& cx, int16_t cmd, int16_t kind, bool resetStep) {
  DrawingScope& st = cx.st;
  // Choosing the command already active keeps the input in progress.
  if (cmd == st.CurCmd) return;
  cx.host.Croff();
  if (resetStep) st.CurStep = 0;
  st.CurPtKind = kind;
  st.CurCmd = cmd;
}

void SitaSel(DrawingCtx& cx) {
  // Box, line and circle take point kinds 2, 1 and 4.
  static constexpr int16_t kinds[] = {2, 1, 4};
  const int i = cx.st.FormHeim.Combo[0];
  if (i < 0 || i > 2) return;
  change(cx, static_cast<int16_t>(i), kinds[i], true);
}

void KabeSel(DrawingCtx& cx) {
  const int i = cx.st.FormHeim.Combo[1];
  if (i < 0 || i > 7) return;
  change(cx, static_cast<int16_t>(i + 3), 1, true);
}

void HasiraSel(DrawingCtx& cx) {
  DrawingScope& st = cx.st;
  auto& p = st.FormHeim;
  const int i = p.Combo[2];
  if (i < 0 || i > 9) return;
  // Item 9 is the bay column (20). Only the plain and bay columns take point kind 0; the others
  // take 5.
  const auto cmd = static_cast<int16_t>(i == 9 ? 20 : i + 11);
  const int16_t kind = (i == 0 || i == 9) ? 0 : 5;
  // Unlike change, this sets CurCmd and the size rows even when the command is unchanged, and
  // CurStep is not reset.
  if (cmd != st.CurCmd) {
    cx.host.Croff();
    st.CurPtKind = kind;
  }
  st.CurCmd = cmd;
  const float T = wallThickness(st), M = st.ModuleLen;
  const float D = single(val(p.Text1[0])), W = single(val(p.Text1[1]));
  const bool sized = i >= 3 && i <= 8;
  const bool round = i == 6 || i == 8;
  if (!sized) {
    p.RowEnabled = {false, false};
  } else if (round) {
    p.Label4[0] = QStringLiteral("直径");
    p.Label4[1].clear();
    p.RowEnabled = {true, false};
  } else {
    p.Label4 = {QStringLiteral("縦"), QStringLiteral("横")};
    p.RowEnabled = {true, true};
  }
  // Half extents go into PtX/PtY 1 and 2. The half columns use 1 along the wall and half the wall
  // thickness across it. Nothing is stored when ModuleLen is 0, or for the plain and bay columns.
  if (M != 0 && i >= 1 && i <= 8) {
    float hx, hy;
    if (i == 1) {
      hx = 1, hy = halfCanvasOfMmF(T, M);
    } else if (i == 2) {
      hx = halfCanvasOfMmF(T, M), hy = 1;
    } else if (round) {
      hx = hy = halfCanvasOfMmF(D, M);
    } else {
      hx = halfCanvasOfMmF(W, M), hy = halfCanvasOfMmF(D, M);
    }
    st.PtX(1) = st.PtX(2) = hx;
    st.PtY(1) = st.PtY(2) = hy;
  }
  p.changed();
}

void HikiSel(DrawingCtx& cx) {
  const int i = cx.st.FormHeim.Combo[3];
  if (i < 0 || i > 6) return;
  // The inner sash (item 3, command 24) is a single point; every other slider takes two points.
  change(cx, static_cast<int16_t>(21 + i), i == 3 ? 0 : 1, false);
}

void TateguSel(DrawingCtx& cx) {
  const int i = cx.st.FormHeim.Combo[4];
  if (i < 0 || i > 10) return;
  // Fix, shutter and bay fix take two points. The other doors take kind 3, where a third pick
  // gives the opening side.
  const int16_t kind = (i == 4 || i == 5 || i == 10) ? 1 : 3;
  change(cx, static_cast<int16_t>(28 + i), kind, false);
}

void runSelector(DrawingCtx& cx, int group) {
  switch (group) {
    case 0: SitaSel(cx); break;
    case 1: KabeSel(cx); break;
    case 2: HasiraSel(cx); break;
    case 3: HikiSel(cx); break;
    case 4: TateguSel(cx); break;
    default: break;
  }
}

void setOption(DrawingScope& st, int index) {
  // Exactly one option is set. An index outside the group clears all of them.
  for (size_t i = 0; i < st.FormHeim.Option1.size(); ++i) st.FormHeim.Option1[i] = static_cast<int>(i) == index;
  st.FormHeim.changed();
}

// The same test as sizeBox in the input code: a whole number from 10 to 999 after rounding.
bool isSizeValid(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  const double v = roundEven(val(text));
  return v >= 10 && v <= 999;
}

}  // namespace

void heimFormLoad(DrawingCtx& cx) {
  DrawingScope& st = cx.st;
  cx.host.PanelOpened();
  auto& p = st.FormHeim;
  p.loaded = true;
  // The panel opens on the draft box (command 0, point kind 2), although the wall combo starts at
  // item 1.
  p.Combo = {0, 1, 0, 0, 0};
  p.Label6.clear();
  p.Label7 = format(0, QStringLiteral("##0"));
  p.Option1 = {};
  p.Option1[0] = true;
  if (st.CrossOn == 1) cx.host.Croff();
  st.CurCmd = 0;
  st.CurStep = 0;
  st.CurPtKind = 2;
  p.changed();
}

bool heimFormUnload(DrawingCtx& cx) {
  DrawingScope& st = cx.st;
  // A refused close leaves the panel loaded and the host untouched.
  if (!confirmClose(cx.ui, st.UnloadOk)) return false;
  cx.host.PanelClosed();
  st.FormHeim.loaded = false;
  st.FormHeim.changed();
  return true;
}

void heimOptionClick(DrawingCtx& cx, int index) {
  DrawingScope& st = cx.st;
  setOption(st, index);
  // Command 88 means a zoom window interrupted an input, which is resumed first.
  if (st.CurCmd == 88) cx.host.InputRestore();
  // Leaving the area command redraws the canvas, which replaces the short floor box with the
  // total.
  if (index != 8 && st.CurCmd == heimcmd::Area) cx.host.HeimDsp();
  switch (index) {
    case 0: case 1: case 2: case 3: case 4:
      runSelector(cx, index);
      break;
    case 5:
      // With no symbol chosen yet, the picker opens first.
      if (st.FormHeim.Label6.isEmpty()) heimLabel6Click(cx);
      cx.host.Croff();
      st.CurCmd = heimcmd::SymbolPrepare;
      HeimInput(cx);
      // Symbol preparation runs at once. Unless it already switched to placing, placing is set up
      // with a single pick.
      if (st.CurCmd != heimcmd::SymbolPlace) {
        st.CurCmd = heimcmd::SymbolPlace;
        st.CurPtKind = 5;
        st.CurStep = 0;
      }
      break;
    case 6:
      change(cx, heimcmd::DeleteOne, 0, true);
      break;
    case 7:
      change(cx, heimcmd::DeleteArea, 2, true);
      break;
    case 8:
      // Clicking area again keeps the outline in progress.
      if (st.CurCmd == heimcmd::Area) break;
      change(cx, heimcmd::Area, 6, true);
      if (st.FloorArea(st.CurFloor) != 0) {
        cx.ui.beep();
        if (cx.ui.msgBox(QStringLiteral("現在の面積を初期化しますか？"), mb::YesNo, QStringLiteral("面積算出")) == mb::Yes)
          st.FloorArea(st.CurFloor) = 0;
        // The floor box is rewritten whatever the answer.
        cx.frame.setLabel2(5, floorStatusText(st.CurFloor, st.FloorArea(st.CurFloor)));
      }
      break;
    default:
      break;
  }
  HeimPrompt(st, cx.frame);
}

void heimSelectOption(DrawingCtx& cx, int index) {
  // An option that is already selected is not run again.
  if (index < 0 || index > 8 || cx.st.FormHeim.Option1[static_cast<size_t>(index)]) return;
  heimOptionClick(cx, index);
}

void heimComboClick(DrawingCtx& cx, int combo, int item) {
  if (combo < 0 || combo > 4) return;
  cx.st.FormHeim.Combo[static_cast<size_t>(combo)] = item;
  heimSelectOption(cx, combo);
  // The selector runs a second time. That does nothing when the command is unchanged, except that
  // HasiraSel always reapplies its size rows.
  runSelector(cx, combo);
}

void heimLabel6Click(DrawingCtx& cx) {
  auto& p = cx.st.FormHeim;
  // Clearing the symbol option lets heimSelectOption run it again once a symbol has been chosen.
  p.Option1[5] = false;
  p.changed();
  cx.host.ShowSymbolPicker();
  if (!p.Label6.isEmpty()) heimSelectOption(cx, 5);
}

void heimSizeGotFocus(DrawingCtx& cx) {
  cx.frame.setMsg(heimpanel::SizePrompt);
  cx.st.PromptBuf.clear();
  cx.ui.beep();
}

// Digits and backspace (8) only.
bool heimSizeKeyAccepted(QChar ch) { return (ch >= u'0' && ch <= u'9') || ch == QChar(8); }

int heimSizeLostFocus(DrawingCtx& cx) {
  cx.frame.setMsg(QString());
  cx.st.PromptBuf.clear();
  int back = -1;
  // Every invalid box is reset to "100". The index of the last invalid box is returned, so two
  // blank boxes give 1, while -1 means both boxes were valid.
  for (int i = 0; i < 2; ++i) {
    QString& box = cx.st.FormHeim.Text1[static_cast<size_t>(i)];
    if (isSizeValid(box)) continue;
    cx.ui.beep();
    box = QStringLiteral("100");
    back = i;
  }
  if (back >= 0) cx.st.FormHeim.changed();
  return back;
}

}  // namespace hx
