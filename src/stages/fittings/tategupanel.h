// The fittings tool panel FormTategu as logic: the target options set the
// stage's command, the size boxes keep their 尺 and mm rows in step, the
// accessory boxes exclude each other, and the fitting labels open the
// picker. The Qt panel (ui/formtategu.h) forwards its control events here.
#pragma once

#include <QString>
#include <functional>

#include "base/uiport.h"

namespace hx {

struct FittingsScope;
class MainFrame;

// What the panel calls elsewhere; each may be empty.
struct TateguPanelHooks {
  std::function<void()> croff;         // ends the canvas input in progress
  std::function<void()> inputRestore;  // back from the zoom window's command
  // Shows the registered fitting picker modally for CurCmd; it writes the
  // label of the kind when the user decides.
  std::function<void()> showPicker;
  std::function<void()> showFittingsList;  // 設定リスト
};

class TateguPanel {
 public:
  TateguPanel(FittingsScope& st, MainFrame& frame, UiPort& ui, TateguPanelHooks hooks)
      : st_(st), frame_(frame), ui_(ui), hooks_(std::move(hooks)) {}

  void formLoad();
  // The closing question; false when the panel stays open.
  bool formUnload();

  void option1Click(int index);  // 0 外部建具, 1 内部建具, 2 玄関戸・勝手口, 3 玄関袖
  void label5Click(int index);   // 0 internal fitting, 1 entrance door
  // The mouse going down on accessory box `index`, before the click changes it.
  void check1MouseDown(int index);
  void command1Click();

  // The size boxes: 尺 (Text1) and mm (Text2), index 0 fitting height, 1 inner height.
  void text1GotFocus(int index);
  void text2GotFocus(int index);
  // The keys each box takes (digits, BackSpace; "." in the 尺 box).
  static bool text1KeyAllowed(int key);
  static bool text2KeyAllowed(int key);
  // Leaving a box; false when its value was out of range and was replaced,
  // after a beep: the focus goes back to the box.
  bool text1LostFocus(int index);
  bool text2LostFocus(int index);

 private:
  void setCommand(int16_t cmd);

  FittingsScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
  TateguPanelHooks hooks_;
};

}  // namespace hx
