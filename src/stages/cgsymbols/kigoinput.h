// The executor of the CG symbol stage: one completed input of the canvas
// becomes a CG panel, a dimension line, a registered CG symbol, a deletion by
// point or by area, or a face cut; and the stage's prompt line.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace hx {

struct CanvasState;
struct KigoScope;
class MainFrame;
class UiPort;

// Commands of the stage (CurCmd).
namespace kigocmd {
constexpr int16_t Panel = 0, Dimension = 11, PointErase = 13, AreaErase = 14, MulpPlace = 15, FaceCut = 16,
                  PanelAreaErase = 18, PanelPointErase = 19, MulpSetup = 50;
}

// How the executor reaches the canvas and the panel. Each hook may be empty.
struct KigoView {
  std::function<void()> kigoElemDsp;  // draw symbol element CurStep of CurFloor
  std::function<void()> panelDsp;     // draw CG panel CurStep of CurFloor
  std::function<void()> heimDsp;      // full redraw
  std::function<void()> croff;        // erase the cross-hair and the rubber band
  // Ends an edit still open in the tool panel and lets waiting events run,
  // so that the panel's values are settled before a panel is placed.
  std::function<void()> settle;
};

// Messages of the stage.
QString kigoTitle();    // "確認"
QString kigoFullMsg();  // the table is full
QString kigoMulpAsk();  // the registered symbol question
QString kigoZeroBeamMsg();

QString KigoPromptText(const CanvasState& st);
void KigoPrompt(const KigoScope& st, MainFrame& frame);

// Does the whole input for CurCmd; reads the points, the panel's values and
// the plan of CurFloor, writes its tables.
void KigoInput(KigoScope& st, UiPort& ui, const KigoView& view);

// The start and end points of an arc element (kind 1000 and above), ordered
// like a segment: x1 <= x2, for equal x y1 <= y2. Checked 16-bit sums.
struct ArcEnds {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
ArcEnds ArcEndPoints(int cx, int cy, int radius, int startMrad, int kind);

// The column colour as stored with a column: a blank and the decimal value.
QString kigoColourText(uint32_t colour);

}  // namespace hx
