// The roof stage's executor: one completed click input per call, by the
// command chosen on the roof panel: eave ranges with their crossings, eave
// and draft lines with their snap points, roof faces, the content display of
// a line and the deletion of a roof. It draws its guides and marks on the
// canvas surface and reads the panel afresh at every call.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/uiport.h"
#include "stages/roof/roofengine.h"

namespace hx {

struct RoofScope;
class MainFrame;
class PictureBox;

// A text of the roof stage.
QString roofSegFullMsg();  // the eave range list is full

// The name of an edge kind as the content display shows it; "瓦線" for 0.
QString roofKindName(int edge);

// The panel's values of one click, converted; `ok` false when a box the
// command reads is out of range (the box was put back and the user told).
struct YaneValues {
  bool ok = true;
  int halfModule = 0;
  RoofPanelValues panel;
  int overhang = 0;      // mm
  double run = 0;        // plan units
  int16_t tileDir = 0;
};
YaneValues YaneRead(RoofScope& st, MainFrame& frame, UiPort& ui);

// A line of CurFloor under the point (plan units): a roof line within 10
// along and across it, else a tile line touched by the point; 0 when none.
// A sloping line is hit only beside its own length.
struct RoofPick {
  int roofLine = 0;
  int tileLine = 0;
  bool any() const { return roofLine || tileLine; }
};
RoofPick RoofLinePick(const RoofScope& st, int X, int Y);

// The kind dialog FormYch: the options (0 鼻隠し, 1 棟, 2 壁付き, 3 破風,
// 4 隅棟, 5 入隅, 6 昇壁付) open for the picked kind, the one selected first
// and the current kind's name.
struct YchState {
  std::array<bool, 7> enabled{};
  int selected = -1;
  QString current;
};
YchState YchLoad(int edgeKind);
int ychOptionKind(int option);
// 変  更 with the selected option: the picked line takes the kind when it is
// still the live line that was picked and the kind stays in its group.
bool YchChange(RoofScope& st, int option);

class YaneInput {
 public:
  YaneInput(RoofScope& st, UiPort& ui, MainFrame& frame, PictureBox& pic);

  // One completed input of CurCmd.
  void run();

  // The steps, open for tests.
  void RoofPtAdd(int x, int y, int colour);
  void RoofPtAddPair(int x1, int y1, int x2, int y2);
  void EaveCrossGuides();
  void NaiyoDsp(int X, int Y);
  void YaneDel(int X, int Y);
  // Draws roof line CurStep in the colour of its kind.
  void YaneLine();

  int16_t RoofDeleted = 0;

 private:
  // Runs one step under the error box: Retry runs that step again, Continue
  // goes on with the next, Leave ends the input (without the closing step).
  void step(const std::function<void()>& f);
  void input(const YaneValues& v);
  void eaveRange(const YaneValues& v, int x1, int y1, int x2, int y2);
  void eaveLines(const YaneValues& v, int x1, int y1, int x2, int y2);
  void face(const YaneValues& v);
  void crossGuide(int px, int py, int ex, int ey, const std::array<int, 4>& n, const std::array<int, 4>& o);

  RoofScope& st_;
  UiPort& ui_;
  MainFrame& frame_;
  PictureBox& pic_;
  RoofEngine engine_;
  bool faceEnded_ = false;
};

// Roof line CurStep of CurFloor in the colour and style of its kind.
void YaneLine(const RoofScope& st, PictureBox& pb);

}  // namespace hx
