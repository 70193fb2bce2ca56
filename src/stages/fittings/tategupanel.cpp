/*
 * Holds the logic of the fittings tool panel. It edits st_.FormTategu and the stage's command
 * state, and calls changed() after each edit so the Qt form refreshes. The option buttons map to
 * CurCmd 0-3 through setCommand, which first ends any canvas input in progress. The fitting labels
 * open the picker and then follow the option it hands back. The size boxes keep their 尺 and mm
 * rows linked at 303 mm per 尺, and the inner height row is raised to at least the fitting height.
 */
#include "stages/fittings/tategupanel.h"

#include "base/vb.h"
#include "platform/mainframe.h"
#include "stages/fittings/fitstate.h"
#include "stages/fittings/tategudsp.h"
#include "stages/fittings/tgpicker.h"

namespace hx {

namespace {

// Millimetres per 尺: 5.9 尺 gives 1787.7 mm before formatting.
constexpr double ShakuMm = 303;

// The boxes each accessory box switches, by index.
constexpr int Excludes[7][5] = {
    {-1, -1, -1, -1, -1}, {2, 3, 4, 5, 6}, {1, -1, -1, -1, -1}, {1, 4, 5, 6, -1},
    {1, 3, 5, 6, -1},     {1, 3, 4, 6, -1}, {1, 3, 4, 5, -1},
};

}  // namespace

void TateguPanel::formLoad() {
  TateguPanelModel& p = st_.FormTategu;
  // Canvas input is ended only when CrossOn is 1.
  if (st_.CrossOn == 1 && hooks_.croff) hooks_.croff();
  st_.CurCmd = 0;
  st_.CurPtKind = 0;
  st_.CurStep = 0;
  p.Text1 = {QStringLiteral("5.9"), QStringLiteral("5.9")};
  p.Text2 = {QStringLiteral("1800"), QStringLiteral("1800")};
  p.Label5 = {QString(), QString()};
  p.Check1.fill(0);
  p.Check1Enabled.fill(true);
  p.Option1 = 0;
  p.changed();
}

bool TateguPanel::formUnload() {
  // UnloadOk 1 lets the panel close without the question.
  if (st_.UnloadOk != 1) {
    if (!confirmClose(ui_, st_.UnloadOk)) return false;
  }
  return true;
}

// Ends the canvas input before switching, and clears CurStep and CurPtKind so a half-finished
// input does not carry into the new command.
void TateguPanel::setCommand(int16_t cmd) {
  if (hooks_.croff) hooks_.croff();
  st_.CurStep = 0;
  st_.CurPtKind = 0;
  st_.CurCmd = cmd;
}

void TateguPanel::option1Click(int index) {
  if (index < 0 || index > 3) return;
  TateguPanelModel& p = st_.FormTategu;
  p.Option1 = index;
  // While CurCmd is 88, the inputRestore hook runs before the command is changed.
  if (st_.CurCmd == 88 && hooks_.inputRestore) hooks_.inputRestore();
  switch (index) {
    case 0:
      if (st_.CurCmd > 0) setCommand(0);
      break;
    case 1:
    case 2:
      if (st_.CurCmd != index) setCommand(static_cast<int16_t>(index));
      // An empty label opens the picker at once; its follow-up cannot loop back here, because
      // Option1 already equals index.
      if (p.Label5[static_cast<std::size_t>(index - 1)].isEmpty()) label5Click(index - 1);
      break;
    case 3:
      if (st_.CurCmd != 3) setCommand(3);
      break;
  }
  p.changed();
  // The prompt line is refreshed after every option change.
  TateguPrompt(st_, frame_);
}

void TateguPanel::label5Click(int index) {
  if (index < 0 || index > 1) return;
  // CurCmd is set before the picker opens, because the picker chooses its list and its label by
  // CurCmd.
  st_.CurCmd = static_cast<int16_t>(index + 1);
  if (hooks_.showPicker) hooks_.showPicker();
  // The picker's closing selects the option of its kind when the label holds
  // a fitting; an option that was not selected runs its click.
  const TateguPicker closing(st_, ui_);
  const int k = closing.unloadOption();
  TateguPanelModel& p = st_.FormTategu;
  if (k >= 0 && p.Option1 != k)
    option1Click(k);
  else
    p.changed();
}

void TateguPanel::check1MouseDown(int index) {
  if (index < 0 || index > 6) return;
  TateguPanelModel& p = st_.FormTategu;
  // The box still shows its old state: 0 means it is being ticked, so the boxes it excludes are
  // disabled; unticking enables them again. Example: ticking box 3 disables boxes 1, 4, 5 and 6.
  const bool ticking = p.Check1[static_cast<std::size_t>(index)] == 0;
  for (int k : Excludes[index])
    if (k >= 0) p.Check1Enabled[static_cast<std::size_t>(k)] = !ticking;
  p.changed();
}

void TateguPanel::command1Click() {
  if (hooks_.showFittingsList) hooks_.showFittingsList();
}

void TateguPanel::text1GotFocus(int) {
  frame_.setMsg(QStringLiteral("寸法(1.0～16.5尺)を入れて下さい。"));
  st_.PromptBuf.clear();
}

void TateguPanel::text2GotFocus(int) {
  frame_.setMsg(QStringLiteral("寸法(300～5000mm)を入れて下さい。"));
  st_.PromptBuf.clear();
}

bool TateguPanel::text1KeyAllowed(int key) { return (key >= '0' && key <= '9') || key == '.' || key == 8; }
bool TateguPanel::text2KeyAllowed(int key) { return (key >= '0' && key <= '9') || key == 8; }

bool TateguPanel::text1LostFocus(int index) {
  if (index < 0 || index > 1) return true;
  TateguPanelModel& p = st_.FormTategu;
  const auto i = static_cast<std::size_t>(index);
  double v = val(p.Text1[i]);
  bool ok = true;
  // An out-of-range value is replaced by 5.9 with a beep, and the box reports false.
  if (v < 1 || v > 16.5) {
    v = 5.9;
    ok = false;
    ui_.beep();
  }
  p.Text1[i] = format(v, QStringLiteral("#0.0"));
  p.Text2[i] = format(v * ShakuMm, QStringLiteral("####"));
  // The inner height is raised to the fitting height, never lowered here.
  if (index == 0 && v > val(p.Text1[1])) {
    p.Text1[1] = format(v, QStringLiteral("#0.0"));
    p.Text2[1] = format(v * ShakuMm, QStringLiteral("####"));
  }
  p.changed();
  return ok;
}

bool TateguPanel::text2LostFocus(int index) {
  if (index < 0 || index > 1) return true;
  TateguPanelModel& p = st_.FormTategu;
  const auto i = static_cast<std::size_t>(index);
  double v = val(p.Text2[i]);
  bool ok = true;
  if (v < 300 || v > 5000) {
    v = 1800;
    ok = false;
    ui_.beep();
  }
  p.Text2[i] = format(v, QStringLiteral("####0"));
  // Example: 1800 mm gives 1800 / 303 = 5.94, shown as "5.9".
  p.Text1[i] = format(v / ShakuMm, QStringLiteral("#0.0"));
  // The same raising rule as for the 尺 boxes, compared on the mm row.
  if (index == 0 && v > val(p.Text2[1])) {
    p.Text2[1] = format(v, QStringLiteral("####0"));
    p.Text1[1] = format(v / ShakuMm, QStringLiteral("#0.0"));
  }
  p.changed();
  return ok;
}

}  // namespace hx
