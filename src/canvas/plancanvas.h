// The plan canvas FormSakuz as logic: its drawing surface Picture3, the
// views with their sizes, scale and scroll bars, the click protocol that
// collects points by point kind and hands them to the stage executor, the
// transient figures (cross-hair, outline, rubber bands), and the zoom window.
// It needs no display: the Qt window (canvas/ui/formsakuz.h) forwards its
// events here and shows the surface; tests call the same methods.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/uiport.h"
#include "canvas/canvasscope.h"
#include "canvas/coords.h"
#include "canvas/stage.h"
#include "platform/mainframe.h"
#include "platform/picturebox.h"

namespace hx {

// The drawers the canvas calls, all optional.
struct CanvasHooks {
  // The full redraw HeimDsp [the grid and the floor box (HeimDspFrame)].
  std::function<void()> HeimDsp;
  // The overlays of another floor and of the roof, drawn over the picture
  // [nothing].
  std::function<void()> KaiDsp;
  std::function<void()> YaneDsp;
};

struct ScrollBarState {
  int min = 0, max = 0, value = 0, largeChange = 1;
};

// Where the window and its controls stand, in twips.
struct CanvasLayout {
  int formLeft = 1590, formTop = 0, formWidth = 0, formHeight = 0;
  int picWidth = 0, picHeight = 0;  // Picture3
  double picLeft = 0, picTop = 250;
  ScrollBarState hscroll, vscroll;
  static constexpr int barHeight = 300;   // Picture2, the button bar
  static constexpr int stripWidth = 300;  // Picture4, holding VScroll1
  int hscrollWidth() const { return formWidth - 2920; }
  int vscrollHeight() const { return formHeight - barHeight - 40; }
};

// A figure drawn with the not-xor pen and still on the surface.
struct Transient {
  enum Shape : uint8_t { Line, Box, Circle };
  enum Role : uint8_t {
    Cross,    // the cross-hair
    Outline,  // the outline box of point kind 5
    Band,     // a rubber band to the cursor
    Edge      // a fixed edge of the input in progress
  };
  Shape shape = Line;
  Role role = Band;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a circle: centre x1, y1 and radius x2
  int16_t color = 4;
  bool sameFigure(const Transient& o) const {
    return shape == o.shape && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && color == o.color;
  }
};

class PlanCanvas {
 public:
  PlanCanvas(CanvasScope& st, MainFrame& frame, UiPort& ui, std::unique_ptr<PictureBox> surface);

  // Picture3, the drawing surface every drawer uses.
  PictureBox& pic() { return *pic_; }
  const CanvasLayout& layout() const { return layout_; }
  // The editing stages, by CurStage.
  StageTable stages;
  CanvasHooks hooks;

  // Told when the layout (sizes, positions, scroll bars) changed, and when
  // the window is to be enabled or disabled while work runs.
  std::function<void()> onLayout;
  std::function<void(bool)> onEnable;

  // Opening: whole-view state, placed beside the tool panel from the main
  // window's size in twips, ending in the double view.
  void SakuzOpen(int mainWidth, int mainHeight);
  // The main window's resize: new size, then ReDsp.
  void fitToMain(int mainWidth, int mainHeight);
  // The window's load; its closing question (true when it may close).
  void formLoad();
  bool queryUnload();

  // Views.
  void ZoomAll();
  void Zoom2();
  void DspInit();
  void ReDsp();
  void Command1Click();  // 全体
  void Command2Click();  // 拡大
  void Command3Click();  // 再表示
  void HScroll1Change(int value);
  void VScroll1Change(int value);

  // Mouse over Picture3: the position in canvas units; buttons 1 left,
  // 2 right, 4 middle.
  void Picture3MouseMove(float x, float y);
  void Picture3MouseDown(int button);

  void Croff();
  // Calls the executor of CurStage; false when there is none.
  bool StageDispatch();
  void ZoomWin();
  void InputRestore();

  // The full redraw (the registered one, else HeimDspFrame) for stages 0-4
  // as the callers decide; HeimDspFrame is its common start: copy pen,
  // DspInit, the floor box.
  void HeimDsp();
  void HeimDspFrame();
  // The overlays; the transient figures are lifted off while they draw.
  void KaiDsp();
  void YaneDsp();

  // The transient figures now on the surface.
  const std::vector<Transient>& transients() const { return shown_; }

 private:
  friend class CanvasBusy;
  void setPicture(float x1, float y1, float x2, float y2);
  void showView(bool doubleView);
  void xorRaw(const Transient& t);
  void drawTransient(const Transient& t);
  void eraseRole(Transient::Role role);
  void eraseAll();
  void fixEdge(float x1, float y1, float x2, float y2);
  void drawCross();
  void drawBands();
  void showInputEdges();
  void capturePoint();
  void readOut();
  void enable(bool on);
  bool samePoint(int i) const;
  bool stageOpen() const { return st_.CurStage >= 0 && st_.CurStage <= 4; }

  CanvasScope& st_;
  MainFrame& frame_;
  UiPort& ui_;
  std::unique_ptr<PictureBox> pic_;
  CanvasLayout layout_;
  std::vector<Transient> shown_;
};

}  // namespace hx
