/*
 * Keeps the roof tool panel's model in RoofScope consistent with the canvas state. The four
 * numeric boxes are checked against fixed ranges and reformatted, or put back to a default with a
 * prompt and a fall-back to the eave range command. Panel events map onto CurCmd, CurStep and
 * CurPtKind, and the hooks let the panel reach the canvas and open the kind dialog. Every change
 * ends in changed(), so the window can redraw from the model.
 */
#include "stages/roof/yanepanel.h"

#include <algorithm>

#include "base/vb.h"
#include "platform/mainframe.h"
#include "stages/roof/roofwork.h"
#include "stages/roof/yanemsg.h"

namespace hx {

namespace {

// Each entry gives min, max, prompt and display format. The order is box 0 eave height, 1
// overhang, 2 pitch and 3 ridge height.
constexpr YaneBox Boxes[4] = {
    {1500, 20000, u"基礎上端からの桁高寸法(1500～20000mm)を入れて下さい。", u"####0"},
    {0, 2000, u"軒出寸法(0～2000mm)を入れて下さい。", u"####0"},
    {1.0, 16.5, u"勾配寸法(1.0～16.5寸)を入れて下さい。", u"#0.0"},
    {1500, 20000, u"基礎上端からの棟高寸法(1500～20000mm)を入れて下さい。", u"####0"},
};

int beamHeight(const RoofScope& st) {
  const int i = st.CurFloor + 1;
  // The table is indexed by floor + 1, and a missing entry gives 0.
  return st.KihonSet.has(i) ? st.KihonSet(i) : 0;
}

// Back to 軒出範囲表示 with nothing collected.
void fallBack(RoofScope& st) {
  YanePanelModel& p = st.FormYane;
  p.Option1 = 0;
  if (st.CurCmd != 0) {
    st.CurCmd = 0;
    st.CurStep = 0;
    st.CurPtKind = 2;
  }
}

}  // namespace

// Any index outside 0–3 falls back to box 3.
const YaneBox& yaneBox(int index) { return Boxes[index < 0 || index > 3 ? 3 : index]; }

QString yaneDefault(const RoofScope& st, int index) {
  switch (index) {
    case 1: return format(st.ModuleLen / 2.0, QStringLiteral("####0"));
    case 2: return format(4, QStringLiteral("#0.0"));
    // Both height boxes, and any other index, default to the value for the current floor.
    default: return format(beamHeight(st), QStringLiteral("####0"));
  }
}

bool yaneBoxCheck(RoofScope& st, MainFrame& frame, UiPort& ui, int index) {
  if (index < 0 || index > 3) return true;
  YanePanelModel& p = st.FormYane;
  const YaneBox& b = Boxes[index];
  const auto i = static_cast<size_t>(index);
  const double v = val(p.Text1[i]);
  // The pitch box compares what it shows: 16.5 stays in, 16.54 is put back.
  if (!(v >= b.min && v <= b.max)) {
    p.Text1[i] = yaneDefault(st, index);
    frame.setMsg(QString::fromUtf16(b.prompt));
    st.PromptBuf.clear();
    ui.beep();
    if (p.focusBox) p.focusBox(index);
    // The fall-back clears CurStep and the point kind only when the command actually changes.
    fallBack(st);
    p.changed();
    return false;
  }
  p.Text1[i] = format(v, QString::fromUtf16(b.format));
  frame.setMsg(QString());
  st.PromptBuf.clear();
  p.changed();
  return true;
}

void yaneShowEaveHeight(RoofScope& st, const QString& text) {
  st.FormYane.Text1[0] = text;
  st.FormYane.Text1[3] = text;
  st.FormYane.changed();
}

void YanePanel::formLoad() {
  YanePanelModel& p = st_.FormYane;
  p.Combo1 = 0;
  p.Combo2 = 0;
  p.Text1[0] = format(beamHeight(st_), QStringLiteral("#####"));
  p.Text1[1] = format(st_.ModuleLen / 2.0, QStringLiteral("#####"));
  p.Text1[2] = format(4, QStringLiteral("#0.0"));
  p.Text1[3] = format(beamHeight(st_), QStringLiteral("####0"));
  p.Label3 = {QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0"),
              QStringLiteral("0")};
  KijunSet();
  p.Option1 = 0;
  p.Command1Enabled = false;
  st_.EdgeKind = 0;
  st_.ReqMode = 0;
  if (st_.CrossOn == 1 && hooks_.croff) hooks_.croff();
  st_.CurCmd = 0;
  st_.CurPtKind = 2;
  st_.CurStep = 0;
  p.changed();
}

bool YanePanel::formUnload() {
  if (st_.UnloadOk != 1 && !confirmClose(ui_, st_.UnloadOk)) return false;
  return true;
}

void YanePanel::KijunSet() {
  YanePanelModel& p = st_.FormYane;
  const int base = p.Combo2;
  p.heightCaption = base == 1 ? QStringLiteral("棟高") : base == 2 ? QStringLiteral("軒先") : QStringLiteral("桁高");
  p.ridgeBoxShown = base == 1;
  p.pitchShown = base >= 0 && base <= 2;
}

void YanePanel::option1Click(int index) {
  if (index < 0 || index > 5) return;
  YanePanelModel& p = st_.FormYane;
  p.Option1 = index;
  if (st_.CurCmd == 88 && hooks_.inputRestore) hooks_.inputRestore();
  // Options 0–2 are commands 0–2, option 3 is 3 plus the roof base (3–6), and options 4 and 5 are
  // commands 7 and 8. For example, roof base 1 turns option 3 into command 4.
  const int cmd = index <= 2 ? index : index == 3 ? 3 + std::clamp(p.Combo2, 0, 3) : index + 3;
  if (cmd != st_.CurCmd) {
    if (hooks_.croff) hooks_.croff();
    st_.CurCmd = static_cast<int16_t>(cmd);
    st_.CurStep = 0;
    // Point kind 2 makes input order rectangle corners, 1 orders line ends, 6 collects an outline
    // and 0 takes a single click.
    st_.CurPtKind = cmd == 0 ? 2 : cmd <= 2 ? 1 : cmd <= 6 ? 6 : 0;
  }
  p.changed();
  YaneMsg(st_, frame_);
}

void YanePanel::combo2Click(int index) {
  if (index < 0 || index > 3) return;
  st_.FormYane.Combo2 = index;
  KijunSet();
  // Re-selecting option 3 makes the face command follow the new roof base.
  option1Click(3);
}

void YanePanel::combo1Click(int index) {
  if (index < 0 || index > 1) return;
  st_.FormYane.Combo1 = index;
  st_.FormYane.changed();
}

void YanePanel::command1Click() {
  if (hooks_.showKindDialog) hooks_.showKindDialog();
}

void YanePanel::text1GotFocus(int index) {
  frame_.setMsg(QString::fromUtf16(yaneBox(index).prompt));
  ui_.beep();
}

bool YanePanel::text1LostFocus(int index) {
  const int16_t cmd = st_.CurCmd;
  const bool ok = yaneBoxCheck(st_, frame_, ui_, index);
  // Falling back to the eave range ends the input in progress on the canvas.
  if (!ok && cmd != st_.CurCmd && hooks_.croff) hooks_.croff();
  return ok;
}

bool YanePanel::text1KeyAllowed(int index, int key) {
  // Key 8 is accepted together with the digits, and the decimal point only in the pitch box.
  return (key >= '0' && key <= '9') || key == 8 || (key == '.' && index == 2);
}

}  // namespace hx
