/*
 * Runs the room stage's panel: its option, list and text events turn into the command state that
 * `HeyaInput` reads. `HeyaMode` chooses among room naming, stairs, deletion and room numbering.
 * The room list index and the triangle option choose a room command, and the stair shape chooses a
 * stair command. Every change of command goes through `setCommand`, which erases the input in
 * progress and restarts at step 0. The prompt is built from `CurCmd`, `CurStep` and `CurPtKind`.
 */
#include "stages/rooms/heyapanel.h"

#include "base/uiport.h"
#include "platform/mainframe.h"
#include "stages/rooms/heyainput.h"
#include "stages/rooms/roomstate.h"

namespace hx {

QString HeyaPromptText(int cmd, int step, int ptKind) {
  QString s;
  if (cmd == heyacmd::Delete) {
    // Deletion and two-point rooms ask for two opposite corners. Stairs ask for the two ends of
    // the opening, then a third point.
    s = QStringLiteral("削除する領域の対角の") + (step == 0 ? QStringLiteral("始点") : QStringLiteral("終点"));
  } else if (cmd == heyacmd::RoomNo) {
    s = QStringLiteral("室番設定する部屋");
  } else if (cmd >= heyacmd::StairFirst && cmd <= heyacmd::StairLast) {
    s = QStringLiteral("階段") + (step == 0   ? QStringLiteral("の昇降口の始点")
                                  : step == 1 ? QStringLiteral("の昇降口の終点")
                                              : QStringLiteral("領域の対角の３点目"));
  } else if (ptKind == 3) {
    s = QStringLiteral("室名設定領域の") +
        (step == 0 ? QStringLiteral("１点目") : step == 1 ? QStringLiteral("２点目") : QStringLiteral("３点目"));
  } else {
    s = QStringLiteral("室名設定領域の") + (step == 0 ? QStringLiteral("対角の始点") : QStringLiteral("対角の終点"));
  }
  return s + QStringLiteral("を指示して下さい。");
}

void HeyaPrompt(const RoomScope& st, MainFrame& frame) {
  frame.setMsg(HeyaPromptText(st.CurCmd, st.CurStep, st.CurPtKind));
}

// Twenty entries, whose indices are the room commands 0-19.
QStringList heyaRoomList() {
  return {QStringLiteral("和室"), QStringLiteral("洋室"), QStringLiteral("台所"),   QStringLiteral("押入"),
          QStringLiteral("玄関"), QStringLiteral("ポーチ"), QStringLiteral("広縁"), QStringLiteral("洗面"),
          QStringLiteral("浴室"), QStringLiteral("ＷＣ"),   QStringLiteral("床間"), QStringLiteral("仏間"),
          QStringLiteral("廊下"), QStringLiteral("吹抜"),   QStringLiteral("板の間"), QStringLiteral("店舗"),
          QStringLiteral("ﾍﾞﾗﾝﾀﾞ"), QStringLiteral("事務所"), QStringLiteral("出窓"), QStringLiteral("その他")};
}

QStringList heyaDirList() { return {QStringLiteral("上り"), QStringLiteral("下り")}; }

// "なし" followed by 8 letters times 9 digits: 73 entries, whose indices are what `HeyaNoCode`
// expects.
QStringList heyaRoomNoList() {
  QStringList l{QStringLiteral("なし")};
  const QString letters = QStringLiteral("ＡＢＣＤＥＦＧＨ");
  const QString digits = QStringLiteral("１２３４５６７８９");
  for (const QChar a : letters)
    for (const QChar d : digits) l << QString(a) + d;
  return l;
}

void HeyaPanel::formLoad() {
  st_.UnloadOk = 0;
  st_.PanelNo = 2;
  if (hooks_.zmset0) hooks_.zmset0();
  // Menus the frame does not have are skipped.
  for (const char* item : {"Fmenu2", "Fmenu12", "Fmenu13", "Vmenu2", "Vmenu3", "Vmenu6", "Vmenu7", "Vmenu8"})
    if (frame_.menus.has(QString::fromLatin1(item))) frame_.menus.setEnabled(QString::fromLatin1(item), true);
  if (frame_.menus.has(QStringLiteral("Fmenu20"))) frame_.menus.setChecked(QStringLiteral("Fmenu20"), true);
  // The controls' design defaults.
  st_.HeyaMode = 0;
  st_.HeyaLetters = true;
  st_.HeyaTriangle = false;
  st_.HeyaRoomIdx = 0;
  st_.HeyaStairShape = 0;
  st_.HeyaStairDir = 0;
  st_.HeyaStepText = QStringLiteral("1");
  st_.HeyaRoomNoIdx = 0;
  // Starts on room command 0 with two-point input, which matches the defaults set above.
  if (st_.CrossOn == 1 && hooks_.croff) hooks_.croff();
  st_.CurCmd = 0;
  st_.CurPtKind = 2;
  st_.CurStep = 0;
}

bool HeyaPanel::formUnload() {
  // The question is asked only when `UnloadOk` is not 1. Declining keeps the panel, and `PanelNo`,
  // as they are.
  if (st_.UnloadOk != 1) {
    if (!confirmClose(ui_, st_.UnloadOk)) return false;
    st_.PanelNo = 0;
  }
  if (frame_.menus.has(QStringLiteral("Fmenu20"))) frame_.menus.setChecked(QStringLiteral("Fmenu20"), false);
  if (hooks_.zmset1) hooks_.zmset1();
  return true;
}

void HeyaPanel::setCommand(int16_t cmd, int16_t ptKind) {
  // Erases the cross-hair and rubber band first, so a half-made input cannot carry over to the new
  // command.
  if (hooks_.croff) hooks_.croff();
  st_.CurStep = 0;
  st_.CurPtKind = ptKind;
  st_.CurCmd = cmd;
}

void HeyaPanel::heyaCmdSet() {
  const int16_t cmd = st_.HeyaRoomIdx;
  const int16_t kind = st_.HeyaTriangle ? 3 : 2;
  // When nothing changed, the input in progress is kept.
  if (cmd == st_.CurCmd && kind == st_.CurPtKind) return;
  setCommand(cmd, kind);
}

void HeyaPanel::combo1Click(int index) {
  // An index outside the list leaves the previous room selected.
  if (index >= 0 && index < 20) st_.HeyaRoomIdx = static_cast<int16_t>(index);
  // Selecting 室名設定 runs its click, which sets the command.
  if (st_.HeyaMode != 0)
    option1Click(0);
  else
    heyaCmdSet();
}

void HeyaPanel::option2Click(int index) {
  st_.HeyaTriangle = index == 1;
  if (st_.HeyaMode != 0)
    option1Click(0);
  else
    heyaCmdSet();
}

void HeyaPanel::option1Click(int index) {
  if (index < 0 || index > 3) return;
  st_.HeyaMode = static_cast<int16_t>(index);
  // Returns from the zoom window's command 88 before a new command is chosen.
  if (st_.CurCmd == 88 && hooks_.inputRestore) hooks_.inputRestore();
  const int16_t before = st_.CurCmd;
  switch (index) {
    case 0: heyaCmdSet(); break;
    case 1: option4Click(st_.HeyaStairShape); break;
    case 2:
      if (st_.CurCmd != heyacmd::Delete) setCommand(heyacmd::Delete, 2);
      break;
    case 3:
      if (st_.CurCmd != heyacmd::RoomNo) {
        setCommand(heyacmd::RoomNo, 0);
        if (hooks_.heimDsp) hooks_.heimDsp();
      }
      break;
  }
  // Leaving room numbering redraws the whole view, as entering it does.
  if (before == heyacmd::RoomNo && st_.CurCmd != heyacmd::RoomNo && hooks_.heimDsp) hooks_.heimDsp();
  HeyaPrompt(st_, frame_);
}

void HeyaPanel::option4Click(int index) {
  if (index < 0 || index > 5) return;
  // The shape is remembered even outside stair mode, and `option1Click(1)` uses it later.
  st_.HeyaStairShape = static_cast<int16_t>(index);
  if (st_.HeyaMode != 1) return;
  const int16_t cmd = static_cast<int16_t>(heyacmd::StairFirst + index);
  if (st_.CurCmd != cmd) setCommand(cmd, 3);
}

// Only digits and backspace (8) can be typed into the step number box.
bool HeyaPanel::text1KeyAllowed(int key) { return (key >= '0' && key <= '9') || key == 8; }

}  // namespace hx
