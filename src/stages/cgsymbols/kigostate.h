// State of the CG symbol stage that outlives its panel.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "base/vbarray.h"

namespace hx {

struct KigoState {
  VbArray<int16_t, 1> KigoOpt{Range{1, 4}};  // heights H1, H2, L1, L2 in mm
  QString PanelPicWall;
  QString PanelPicClear;
  QString PanelPic;
  // The last committed 3D-DXF part, shared by the CG symbol stage and the
  // part picker, kept across runs in "DXFInfo.tmp".
  QString DxfFile;
  VbArray<double, 1> PartBox{Range{1, 7}};
};

// Services the CG symbol stage takes from the 3D-DXF part picker. The picker
// fills them from its ui wiring; unset, the stage has no picker.
struct KigoDxfHooks {
  // Shows the part picker modally; true when a part was committed (DxfFile,
  // PartBox, PtX(1) and PtY(1) then hold it).
  std::function<bool()> FormDXF;
};

}  // namespace hx
