// The fittings stage's windows: its tool panel in its stage entry, with the
// registered fitting picker behind the panel's button.
#pragma once

#include <functional>

class QWidget;

namespace hx {

struct FittingsScope;
class MainFrame;
class PlanCanvas;
class UiPort;

// The fittings list 設定リスト is a window of the schedules, which sit above
// the stages: the program hands it in. It is shown over the panel's window.
using FittingsListWindow = std::function<void(QWidget* parent)>;

void wireFittingsPanel(PlanCanvas& canvas, FittingsScope& st, MainFrame& frame, UiPort& ui,
                       FittingsListWindow fittingsList);

}  // namespace hx
