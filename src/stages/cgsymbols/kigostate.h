// State of the CG symbol stage that outlives its panel.
#pragma once

#include <QString>
#include <cstdint>

#include "base/vbarray.h"

namespace hx {

struct KigoState {
  VbArray<int16_t, 1> KigoOpt{Range{1, 4}};  // heights H1, H2, L1, L2 in mm
  QString PanelPicWall;
  QString PanelPicClear;
  QString PanelPic;
};

}  // namespace hx
