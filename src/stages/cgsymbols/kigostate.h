// State of the CG symbol stage that outlives its panel, the values of its tool
// panel FormKigo that the executor reads when an input completes, and the
// scope the stage works on.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "base/vbarray.h"
#include "canvas/canvasscope.h"

namespace hx {

// The panel types of Option3, by index.
namespace kigotype {
constexpr int Upright = 0, Flat = 1, Dxf = 2, ColumnV = 3, ColumnH = 4, Triangle = 5;
}

// The tool panel's values as the executor reads them. The window shows them
// and writes them back; a fresh model is the panel's opening state.
struct KigoPanelModel {
  int Option1 = 0;  // the selected tool option 0-8 (no 4), -1 none
  int Option3 = kigotype::Upright;
  int Option2 = 0;  // heights shown from 0 "床" or 1 "地面"
  bool Check1 = false;  // 透明パネル
  bool Check1Enabled = true;
  // Area deletion filters 垂直, 水平, 水平三角, 3DDXF, CG柱: 0 clear, 1 ticked, 2 grey.
  std::array<int, 5> Check2{1, 1, 1, 1, 1};
  // H1, H2, L1, L2 as shown; 4 opaque thickness, 5 transparent thickness, 6 column size.
  std::array<QString, 7> Text1{QString(), QString(), QString(), QString(), QStringLiteral("25"),
                               QStringLiteral("1"), QStringLiteral("90")};
  uint32_t Picture2 = 204 + 256 * 153;  // column colour R + 256 G + 65536 B
  QString Label3;                       // the chosen registered symbol's entry
  QString Label4 = QStringLiteral("0");  // its turn in degrees
  // Called after the model changed, so that the window can show it.
  std::function<void()> onChange;
  // Set by the open window: ends an edit still open in one of its boxes.
  std::function<void()> commitEdit;
  void changed() const {
    if (onChange) onChange();
  }
};

struct KigoState {
  VbArray<int16_t, 1> KigoOpt{Range{1, 4}};  // heights H1, H2, L1, L2 in mm
  QString PanelPicWall;
  QString PanelPicClear;
  QString PanelPic;
  // The last committed 3D-DXF part, shared by the CG symbol stage and the
  // part picker, kept across runs in "DXFInfo.tmp".
  QString DxfFile;
  VbArray<double, 1> PartBox{Range{1, 7}};
  KigoPanelModel FormKigo;
};

// Services the CG symbol stage takes from the 3D-DXF part picker. The picker
// fills them from its ui wiring; unset, the stage has no picker.
struct KigoDxfHooks {
  // Shows the part picker modally; true when a part was committed (DxfFile,
  // PartBox, PtX(1) and PtY(1) then hold it).
  std::function<bool()> FormDXF;
};

// The part of the shared state the CG symbol stage works on.
struct KigoScope : virtual CanvasScope, virtual KigoState {
  HX_COPY_ONLY(KigoScope)
};

}  // namespace hx
