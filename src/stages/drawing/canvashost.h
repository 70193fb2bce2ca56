// The drawing stage served by the plan canvas and its drawers.
#pragma once

#include <functional>

#include "stages/drawing/heimhost.h"

namespace hx {

class PlanCanvas;
class PlanDraw;

class CanvasHeimHost : public HeimHost {
 public:
  CanvasHeimHost(DrawingScope& st, PlanCanvas& canvas, PlanDraw& draw) : st_(st), canvas_(canvas), draw_(draw) {}

  void ElemDsp() override;
  void ElemErase(int index) override;
  void KigoElemDsp() override;
  PictureBox* picture() override;
  void Croff() override;
  void HeimDsp() override;
  void InputRestore() override;
  void PanelOpened() override {
    if (panelOpened) panelOpened();
  }
  void PanelClosed() override {
    if (panelClosed) panelClosed();
  }
  void ShowSymbolPicker() override {
    if (symbolPicker) symbolPicker();
  }

  // The main window's side of the panel, and the registered symbol picker.
  std::function<void()> panelOpened, panelClosed, symbolPicker;

 private:
  DrawingScope& st_;
  PlanCanvas& canvas_;
  PlanDraw& draw_;
};

}  // namespace hx
