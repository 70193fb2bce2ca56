// The CG symbol panel FormKigo as logic: its tool options, panel types, base
// options, boxes, pictures and colour set the stage's command, point kind and
// outline and the values the executor reads. The Qt panel (ui/formkigo.h)
// forwards its control events here and shows the model.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <functional>

#include "stages/cgsymbols/kigostate.h"

namespace hx {

class MainFrame;
class UiPort;

// What the panel calls elsewhere; each may be empty.
struct KigoPanelHooks {
  std::function<void()> croff;         // ends the canvas input in progress
  std::function<void()> inputRestore;  // back from the zoom window's command
  std::function<void()> kigoInput;     // runs the stage's executor
  // The registered symbol picker: shows it with the label's entry, writes
  // back Label3 and Label4; true when the option is to be selected.
  std::function<bool()> symbolPicker;
  std::function<QString(int)> decodeError;  // the text of an imaging failure
  KigoDxfHooks dxf;
};

// Which boxes and labels the panel shows for its type and transparency.
struct KigoShown {
  std::array<bool, 7> text{};   // Text1(0)-(6)
  std::array<bool, 5> mm{};     // Label11(0)-(4)
  bool h1 = false, h2 = false, l2 = false, width = false;  // Label2, Label6, Label9, Label7
  QString l1Caption, widthCaption, pictureCaption;         // Label8, Label7, Label10
  int picture = 0;  // 0 the picture preview LEAD1, 1 the part Picture1, 2 the colour Picture2
};
KigoShown kigoShown(const KigoPanelModel& m);

// Messages of the panel.
QString kigoLoadTitle();  // "ｴﾗｰ: ﾌｧｲﾙの読み込み"
QString kigoBadNameMsg();

class KigoPanel {
 public:
  KigoPanel(KigoScope& st, MainFrame& frame, UiPort& ui, KigoPanelHooks hooks)
      : st_(st), frame_(frame), ui_(ui), hooks_(std::move(hooks)) {}

  void formLoad();
  // The closing question; false when the panel stays open.
  bool formUnload();
  // Shows the current picture (the shell calls it once the panel is shown).
  void KigoInitd();
  // The four heights into the boxes as the base option shows them.
  void DspText();
  // The shell's floor move: the new floor's heights as shown from its floor
  // level, and the base "床".
  void showHeights(const std::array<int, 4>& shown);

  // Selects tool option i (runs its click when it was not selected).
  void select(int i);
  void option1Click(int i);
  // A panel type chosen: placing becomes the command first.
  void option3Click(int i);
  void option2Click(int i);
  void check1Click(bool checked);
  void check2Click(int i, int value);
  // A box losing the focus; false when the focus goes back to it.
  bool text1LostFocus(int i);
  void text1Change(int i, const QString& text);
  void label3Click();
  void panelPicPick();
  void picture1Click();
  void picture2Click();

  // The preview of the current picture (LEAD1) and of the part (Picture1).
  QImage LEAD1;
  QImage Picture1;

 private:
  int floorLevel() const;
  int16_t ptKindOf(int type) const;
  void outlineOf(int type);
  void columnOutline();
  void partOutline();
  // The last committed part from "DXFInfo.tmp", read without writing.
  void readDxfInfo();
  void showPart();
  void KigoPicLoad(const QString& file);
  KigoPanelModel& m() { return st_.FormKigo; }

  KigoScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
  KigoPanelHooks hooks_;
};

}  // namespace hx
