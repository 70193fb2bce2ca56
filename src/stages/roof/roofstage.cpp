/*
 * Connects stage 4 of the stage table to the roof work tables. Entering the stage resets them, a
 * click snaps to the nearest stored roof point, and each redraw empties the points. The full
 * attach also registers the prompt, the input executor and the drawing of roof lines on the canvas
 * surface.
 */
#include "stages/roof/roofstage.h"

#include <cmath>

#include "canvas/plancanvas.h"
#include "canvas/stage.h"
#include "stages/roof/yaneinput.h"
#include "stages/roof/yanemsg.h"

namespace hx {

bool RoofPointNear(const RoofWork& w, float& x, float& y) {
  const auto& rp = w.RoofPt;
  const double px = x, py = y;
  int best = 0;
  double bestD = 0, bx = 0, by = 0;
  for (int i = 1; i <= RoofPtSlots; ++i) {
    if (!rp.has(2, i) || rp(1, i) == RoofPtEmpty) continue;
    // Stored values are divided by 10 before comparing, so (1234, 560) is tested as (123.4, 56.0).
    const double cx = rp(1, i) / 10.0, cy = rp(2, i) / 10.0;
    // A square window of ±8 is applied first; inside it the Euclidean distance decides, and a
    // strictly smaller distance is needed to replace the current best.
    if (cx < px - 8 || cx > px + 8 || cy < py - 8 || cy > py + 8) continue;
    // An exact match ends the search at once.
    if (cx == px && cy == py) {
      best = i, bx = cx, by = cy;
      break;
    }
    const double d = std::sqrt((cx - px) * (cx - px) + (cy - py) * (cy - py));
    if (best == 0 || d < bestD) best = i, bestD = d, bx = cx, by = cy;
  }
  if (best == 0) return false;
  x = static_cast<float>(bx);
  y = static_cast<float>(by);
  return true;
}

void RoofPointsClear(RoofWork& w) { w.resetPoints(); }

void attachRoofStage(StageTable& stages, RoofWork& w) {
  Stage* s = stages.at(4);
  // Entering the stage gives its work tables their shapes and empties them.
  s->enter = [&w] { resetRoofWork(w); };
  s->capturePoint = [&w](float& x, float& y) { return RoofPointNear(w, x, y); };
  s->afterRedraw = [&w] { RoofPointsClear(w); };
}

void attachRoofStage(PlanCanvas& canvas, RoofScope& st, UiPort& ui, MainFrame& frame) {
  attachRoofStage(canvas.stages, st);
  canvas.stages.registerStage(
      4, [&st, &frame] { YaneMsg(st, frame); },
      [&canvas, &st, &ui, &frame] { YaneInput(st, ui, frame, canvas.pic()).run(); });
  canvas.stages.at(4)->roofLine = [&canvas, &st] { YaneLine(st, canvas.pic()); };
}

}  // namespace hx
