// The room panel FormHeya as logic: its mode buttons, lists and options set
// the stage's command and point kind; the Qt panel (ui/formheya.h) forwards
// its control events here. Also the stage's prompt line.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace hx {

struct RoomScope;
class MainFrame;
class UiPort;

// The prompt of the room stage for a command, the points taken and the point kind.
QString HeyaPromptText(int cmd, int step, int ptKind);
// Writes the prompt of the current command into the prompt line.
void HeyaPrompt(const RoomScope& st, MainFrame& frame);

// The entries of the panel's lists.
QStringList heyaRoomList();    // Combo1, 20 room names
QStringList heyaDirList();     // Combo2, "上り" "下り"
QStringList heyaRoomNoList();  // Combo3, "なし" then "Ａ１" to "Ｈ９"

// What the panel calls elsewhere; each may be empty.
struct HeyaPanelHooks {
  std::function<void()> croff;         // ends the canvas input in progress
  std::function<void()> heimDsp;       // full redraw
  std::function<void()> inputRestore;  // back from the zoom window's command
  std::function<void()> zmset0;        // main window menus for an open panel
  std::function<void()> zmset1;        // and after it closed
};

class HeyaPanel {
 public:
  HeyaPanel(RoomScope& st, MainFrame& frame, UiPort& ui, HeyaPanelHooks hooks)
      : st_(st), frame_(frame), ui_(ui), hooks_(std::move(hooks)) {}

  void formLoad();
  // The closing question; false when the panel stays open.
  bool formUnload();

  void combo1Click(int index);  // a room name
  void option2Click(int index); // 0 "対角", 1 "三角"
  void option1Click(int index); // mode: 0 室名設定, 1 階段設定, 2 部屋削除, 3 室番設定
  void option4Click(int index); // stair shape 0-5
  // The step box takes digits and BackSpace only.
  static bool text1KeyAllowed(int key);

 private:
  void heyaCmdSet();
  void setCommand(int16_t cmd, int16_t ptKind);

  RoomScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
  HeyaPanelHooks hooks_;
};

}  // namespace hx
