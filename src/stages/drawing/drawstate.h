// State of the drawing stage that outlives one command: the controls of its
// tool panel FormHeim as the executor, the symbol picker and the panel window
// see them; and the scope the drawing stage works on.
#pragma once

#include <QString>
#include <array>
#include <functional>

#include "canvas/canvasscope.h"

namespace hx {

struct HeimPanelModel {
  bool loaded = false;
  std::array<bool, 9> Option1{};  // 下書線 ... 面積算出; one at a time
  std::array<int, 5> Combo{};     // list index of Combo1 to Combo5
  // The column size rows: label Label4(i), box Text1(i), unit label Label5(i).
  std::array<QString, 2> Label4{QStringLiteral("縦"), QStringLiteral("横")};
  std::array<QString, 2> Text1{QStringLiteral("100"), QStringLiteral("100")};
  std::array<bool, 2> RowEnabled{false, true};
  QString Label6;                   // the chosen registered symbol, "05name"
  QString Label7 = QStringLiteral("0");  // its turn in degrees
  // Called after the model changed, so that the window can show it.
  std::function<void()> onChange;
  void changed() const {
    if (onChange) onChange();
  }
};

struct DrawingState {
  HeimPanelModel FormHeim;
};

// The part of the shared state the drawing stage works on.
struct DrawingScope : virtual CanvasScope, virtual DrawingState {
  HX_COPY_ONLY(DrawingScope)
};

}  // namespace hx
