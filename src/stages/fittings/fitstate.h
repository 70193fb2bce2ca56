// State of the fittings stage that its tool panel FormTategu holds and its
// executor reads at every click: the size boxes, the accessory boxes and the
// chosen registered fittings; and the scope the fittings stage works on.
#pragma once

#include <QString>
#include <array>
#include <functional>

#include "canvas/canvasscope.h"

namespace hx {

struct TateguPanelModel {
  // Index 0 the fitting height, 1 the inner height: 尺 (Text1) and mm (Text2).
  std::array<QString, 2> Text1{QStringLiteral("5.9"), QStringLiteral("5.9")};
  std::array<QString, 2> Text2{QStringLiteral("1800"), QStringLiteral("1800")};
  // 網戸, 面格子, 手摺り, 左雨戸, 右雨戸, 連結雨戸, ｼｬｯﾀｰ雨戸: 0 clear, 1 ticked, 2 grey.
  std::array<int, 7> Check1{};
  std::array<bool, 7> Check1Enabled{true, true, true, true, true, true, true};
  // The chosen internal fitting (0) and entrance door (1) as the picker's list text.
  std::array<QString, 2> Label5;
  int Option1 = 0;  // the selected target option, 0-3
  // Called after the model changed, so that the window can show it.
  std::function<void()> onChange;
  void changed() const {
    if (onChange) onChange();
  }
};

struct FittingsState {
  TateguPanelModel FormTategu;
};

// The part of the shared state the fittings stage works on.
struct FittingsScope : virtual CanvasScope, virtual FittingsState {
  HX_COPY_ONLY(FittingsScope)
};

}  // namespace hx
