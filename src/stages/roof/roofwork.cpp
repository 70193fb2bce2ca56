/*
 * Gives the four work tables their index ranges, then empties the snap points and eave ranges.
 */
#include "stages/roof/roofwork.h"

namespace hx {

void resetRoofWork(RoofWork& w) {
  w.RoofPtF.redim(Range{1, 4}, Range{1, RoofFaceSlots});
  w.RoofPt.redim(Range{1, 2}, Range{1, RoofPtSlots});
  w.RoofPtCnt.redim(Range{1, 5});
  w.RoofSeg.redim(Range{1, 4}, Range{1, RoofSegSlots});
  w.resetPoints();
}

}  // namespace hx
