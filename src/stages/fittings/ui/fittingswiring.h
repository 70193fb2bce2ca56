// Puts the fittings stage into the program: its executor and prompt behind
// CurStage 2 of the canvas, its tool panel and the registered fitting picker.
#pragma once

namespace hx {

struct AppState;
class MainFrame;
class PanelRegistry;
class PlanCanvas;
class UiPort;
struct ShellHooks;

class FittingsStage {
 public:
  FittingsStage(AppState& st, MainFrame& frame, UiPort& ui, PlanCanvas& canvas)
      : st_(st), frame_(frame), ui_(ui), canvas_(canvas) {}
  void wire(PanelRegistry& panels, ShellHooks& hooks);

 private:
  AppState& st_;
  MainFrame& frame_;
  UiPort& ui_;
  PlanCanvas& canvas_;
};

}  // namespace hx
