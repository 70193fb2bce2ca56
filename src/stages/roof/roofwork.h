// The roof stage's work tables: snap points, eave ranges and the roof face
// being converted, and the scope the roof stage works on. Never saved.
#pragma once

#include <cstdint>

#include "base/vbarray.h"
#include "canvas/canvasscope.h"
#include "stages/roof/yanemodel.h"

namespace hx {

constexpr int RoofPtSlots = 100;    // snap point ring
constexpr int RoofSegSlots = 100;   // eave ranges
constexpr int RoofFaceSlots = 100;  // face vertices
constexpr int16_t RoofPtEmpty = -20000;

struct RoofWork {
  // Snap points: (1, slot) x, (2, slot) y in plan units; RoofPtEmpty in both marks a free slot.
  VbArray<int16_t, 2> RoofPt{Range{1, 2}, Range{1, RoofPtSlots}};
  // (1) write slot of the ring, (2) eave ranges held, (3)-(5) unused.
  VbArray<int16_t, 1> RoofPtCnt{Range{1, 5}};
  // Eave ranges: x1, y1, x2, y2 of each, plan units.
  VbArray<int16_t, 2> RoofSeg{Range{1, 4}, Range{1, RoofSegSlots}};
  // The face being converted: (1) x, (2) y, (3) rise then height code, (4) kind of the edge leaving the vertex.
  VbArray<float, 2> RoofPtF{Range{1, 4}, Range{1, RoofFaceSlots}};

  RoofWork() { resetPoints(); }

  // Forgets every snap point and eave range (the redraw of the roof stage does this).
  void resetPoints() {
    for (int i = 1; i <= RoofPtSlots; ++i) RoofPt(1, i) = RoofPt(2, i) = RoofPtEmpty;
    RoofPtCnt(1) = 1;
    RoofPtCnt(2) = 0;
  }
};

// The roof stage's one reset: fresh work tables with their shapes, empty.
void resetRoofWork(RoofWork& w);

// The part of the shared state the roof stage works on: its work tables and
// its panel.
struct RoofScope : virtual CanvasScope, virtual RoofWork, virtual RoofPanelState {
  HX_COPY_ONLY(RoofScope)
};

}  // namespace hx
