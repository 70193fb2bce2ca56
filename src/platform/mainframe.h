// The main window as logic sees it: the menu tree, the two status bars with
// the pitch box, and the prompt line. The Qt window shows this model; tests
// read it.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "base/uiport.h"
#include "platform/filedialogs.h"
#include "platform/menus.h"

namespace hx {

struct StatusField {
  QString text;
  bool visible = true;
};

class MainFrame {
 public:
  MenuModel menus;
  std::array<StatusField, 6> Label2;   // 0 plan name, 1 module, 2-4 X Y T read-out, 5 floor and area
  std::array<StatusField, 10> Label1;  // fixed captions of the top bar; 0 unused
  StatusField Label5;                  // the heights of the scene, in the 3D view only
  bool comboVisible = true;            // the pitch box Combo1
  QString Msg;                         // the prompt line of the bottom bar
  // The two shared dialog objects; whatever a caller sets stays for the next.
  CommonDialog CommonDialog1;
  LeadDlg LEADDlg1;

  void setLabel2(int i, const QString& text);
  void setMsg(const QString& text);
  // Shows or hides Label2(1)-(5), Label1(1)-(9) and the pitch box together.
  void showStageFields(bool on);
  // Called after any status field changed.
  std::function<void()> onStatusChange;
  void notify() {
    if (onStatusChange) onStatusChange();
  }
};

// The floor text of the status bar: " 2階 35.20㎡".
QString floorStatusText(int16_t floor, float area);

// The question a window asks when the user closes it while `UnloadOk` is 0:
// Yes sets `UnloadOk` to 1 and answers true; No leaves it 0 and answers false.
// With `UnloadOk` at 1 nothing is asked.
bool confirmClose(UiPort& ui, int16_t& unloadOk);

}  // namespace hx
