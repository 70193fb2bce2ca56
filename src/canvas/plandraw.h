// The full redraw of the current floor and the drawers of every plan item:
// rooms and their labels, plan elements, symbol elements, CG panels, the
// overlay of a neighbouring floor, and the five stage views.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>

#include "base/uiport.h"
#include "canvas/panelpic.h"
#include "platform/picturebox.h"

namespace hx {

struct CanvasScope;
class MainFrame;
class PlanCanvas;
class StageTable;

class PlanDraw {
 public:
  PlanDraw(CanvasScope& st, PictureBox& pb) : st(st), pb(pb) {}

  CanvasScope& st;
  PictureBox& pb;              // the drawing surface of the canvas
  UiPort* ui = nullptr;        // pointer, beep
  MainFrame* frame = nullptr;  // floor box and prompt line

  // What the canvas window and the stages provide.
  // The start of every redraw: copy pen, empty canvas with grid, floor box.
  // A plain grid and the floor box when unset.
  std::function<void()> heimFrame;
  std::function<void(bool)> setCanvasEnabled;  // takes or gives back the canvas's input
  // The stages, asked for their view and overlays; without them every stage
  // shows the drawers' own view.
  const StageTable* stages = nullptr;

  // Text settings of the canvas: name, size in points and colour.
  QString fontName;
  double fontSize = 9;
  QRgb foreColor = qRgb(0, 0, 0);

  // The item being drawn, in canvas units.
  int16_t DspX1 = 0, DspY1 = 0, DspX2 = 0, DspY2 = 0;
  // Puts plan element i of floor f into the item buffer.
  void loadElem(int f, int i);

  // Set when the last part picture could not be shown.
  bool picFailed = false;
  // The part pictures read so far.
  PanelPicCache pictures;

  void HeimDsp();
  void ZumenDspA();
  void HeyaDspA();
  void TateguDspA();
  void KigoDspA();
  void YaneDspA();

  void HeyaDsp();
  void HeyaNameDsp();
  void ElemDsp();
  void KaiDsp();
  // The roof lines of CurFloor over the picture in the overlay's colour.
  void YaneDsp();
  void KigoElemDsp();
  void KigoChar(int f1, int f2, int position, int code, int colour);
  void PanelDsp();

  // Half wall width of the glyphs, canvas units.
  double halfWall() const;

  // The canvas font of the given name and size; the Japanese gothic when the
  // named one is missing.
  static QFont canvasFont(const QString& name, double points);

 private:
  // The canvas font for the current name and size, made once per change.
  const QFont& currentFont();
  struct PanelBusy {
    PlanDraw& d;
    bool outer;
    Pointer kept = Pointer::Default;
    explicit PanelBusy(PlanDraw& d);
    ~PanelBusy();
  };
  int panelBusy_ = 0;
  QFont font_;
  QString fontOfName_;
  double fontOfSize_ = -1;

  void fillBuffer(const int16_t* fields);
  void elemLayer();
  void kigoLayer();
  void roomLayer();
  void writeNumber(int counter, double cx, double cy, int colour);
  void roomOutline(int floor, int i, bool floorAbove);
  void defaultDspInit();
  void defaultYaneLine();
  void dxfLetters(int X1, int Y1, int X2, int Y2, int r);
};

// Makes the drawers the canvas's full redraw and floor overlay, drawing on its
// surface and starting each redraw with the canvas's own frame.
void attachPlanDraw(PlanCanvas& canvas, PlanDraw& draw);

}  // namespace hx
