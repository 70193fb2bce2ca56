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
#include "stages/roof/yanemodel.h"

namespace hx {

struct RoofScope;
class MainFrame;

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
  bool text1LostFocus(int index);

 private:
  void KijunSet();

  RoofScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
  YanePanelHooks hooks_;
};

}  // namespace hx
