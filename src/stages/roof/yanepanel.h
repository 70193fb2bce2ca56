// The roof tool panel FormYane as logic: the options choose the roof stage's
// command, the roof base list chooses the face command and the fields shown,
// the value boxes keep their ranges, and the content labels show a picked
// line. The Qt panel (ui/formyane.h) forwards its control events here; the
// executor reads the model at every click.
#pragma once

#include <QString>
#include <array>
#include <functional>

#include "base/uiport.h"

namespace hx {

struct RoofScope;
class MainFrame;

// The panel's controls as the executor and the content display see them.
struct YanePanelModel {
  // 0 桁高 (eave height above the foundation top, mm), 1 軒出 (overhang, mm),
  // 2 勾配 (pitch, 寸), 3 棟高 (ridge height above the foundation top, mm).
  std::array<QString, 4> Text1;
  int Combo1 = 0;   // tile lines: 0 垂直, 1 水平
  int Combo2 = 0;   // roof base: 0 軒基準, 1 棟基準, 2 軒先基準, 3 陸屋根
  int Option1 = 0;  // the selected command option, 0-5
  // The picked line: name, H1, H2, pitch, eave height, overhang.
  std::array<QString, 6> Label3;
  bool Command1Enabled = false;  // 種類変更
  // Shown for the roof base (KijunSet).
  QString heightCaption = QStringLiteral("桁高");
  bool ridgeBoxShown = false;  // Text1(3) in place of Text1(0)
  bool pitchShown = true;
  // Called after the model changed, so that the window can show it.
  std::function<void()> onChange;
  // Asks the window to give a box the focus back.
  std::function<void(int box)> focusBox;
  void changed() const {
    if (onChange) onChange();
  }
};

struct RoofPanelState {
  YanePanelModel FormYane;
};

// The value boxes' ranges, prompts and formats.
struct YaneBox {
  double min, max;
  const char16_t* prompt;
  const char16_t* format;
};
const YaneBox& yaneBox(int index);

// What the panel calls elsewhere; each may be empty.
struct YanePanelHooks {
  std::function<void()> croff;         // ends the canvas input in progress
  std::function<void()> inputRestore;  // back from the zoom window's command
  std::function<void()> showKindDialog;  // FormYch, modal
};

// The put-back value of a box: the current floor's beam height for the
// heights, half a module for the overhang, 4 for the pitch.
QString yaneDefault(const RoofScope& st, int index);

// Checks box `index` as leaving it does: an out-of-range value is put back,
// its prompt shown with a beep, the focus asked back and the command falls
// back to 軒出範囲表示; false then. A value in range is rewritten in its
// format.
bool yaneBoxCheck(RoofScope& st, MainFrame& frame, UiPort& ui, int index);

// A new floor's beam height in the two height boxes.
void yaneShowEaveHeight(RoofScope& st, const QString& text);

class YanePanel {
 public:
  YanePanel(RoofScope& st, MainFrame& frame, UiPort& ui, YanePanelHooks hooks)
      : st_(st), frame_(frame), ui_(ui), hooks_(std::move(hooks)) {}

  void formLoad();
  // The closing question; false when the panel stays open.
  bool formUnload();

  void option1Click(int index);
  void combo2Click(int index);
  void combo1Click(int index);
  void command1Click();

  void text1GotFocus(int index);
  static bool text1KeyAllowed(int index, int key);
  bool text1LostFocus(int index) { return yaneBoxCheck(st_, frame_, ui_, index); }

 private:
  void KijunSet();

  RoofScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
  YanePanelHooks hooks_;
};

}  // namespace hx
