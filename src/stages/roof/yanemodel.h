// The roof tool panel's values as plain state: what the panel shows and the
// executor reads at every click. Its logic is YanePanel (yanepanel.h).
#pragma once

#include <QString>
#include <array>
#include <functional>

namespace hx {

// The panel's controls as the executor and the content display see them.
struct YanePanelModel {
  // 0 桁高 (eave height above the foundation top, mm), 1 軒出 (overhang, mm),
  // 2 勾配 (pitch, 寸), 3 棟高 (ridge height above the foundation top, mm).
  std::array<QString, 4> Text1;
  int Combo1 = 0;   // tile lines: 0 垂直, 1 水平
  int Combo2 = 0;   // roof base: 0 軒基準, 1 棟基準, 2 軒先基準, 3 陸屋根
  int Option1 = 0;  // the selected command option, 0-5
  // The picked line: name, H1, H2, pitch, eave height, overhang.
  std::array<QString, 6> Label3;
  bool Command1Enabled = false;  // 種類変更
  // Shown for the roof base (KijunSet).
  QString heightCaption = QStringLiteral("桁高");
  bool ridgeBoxShown = false;  // Text1(3) in place of Text1(0)
  bool pitchShown = true;
  // Called after the model changed, so that the window can show it.
  std::function<void()> onChange;
  // Asks the window to give a box the focus back.
  std::function<void(int box)> focusBox;
  void changed() const {
    if (onChange) onChange();
  }
};

struct RoofPanelState {
  YanePanelModel FormYane;
};

}  // namespace hx
