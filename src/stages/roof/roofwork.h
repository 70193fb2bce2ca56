// The roof stage's work tables and the picked edge kind.
#pragma once

#include <cstdint>

#include "base/vbarray.h"

namespace hx {

struct RoofWork {
  VbArray<int16_t, 3> RoofPt;     // minimal size (1-4, 1-5, 1-2) until the roof stage sizes it
  VbArray<int16_t, 2> RoofSeg;    // minimal size (1-5, 1-2)
  VbArray<int16_t, 1> RoofPtCnt;  // minimal size 1-4, each 1
  int16_t EdgeKind = 0;
};

}  // namespace hx
