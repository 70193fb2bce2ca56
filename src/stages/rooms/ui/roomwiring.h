// Puts the room and stair stage into the program: its executor and prompt
// behind CurStage 1 of the canvas, its tool panel and the step-count box.
#pragma once

namespace hx {

struct AppState;
class MainFrame;
class PanelRegistry;
class PlanCanvas;
class PlanDraw;
class UiPort;
struct ShellHooks;

class RoomStage {
 public:
  RoomStage(AppState& st, MainFrame& frame, UiPort& ui, PlanCanvas& canvas, PlanDraw& draw)
      : st_(st), frame_(frame), ui_(ui), canvas_(canvas), draw_(draw) {}
  // With the program's own port, the step-count box is served by FormDansu.
  void wire(PanelRegistry& panels, ShellHooks& hooks);

 private:
  AppState& st_;
  MainFrame& frame_;
  UiPort& ui_;
  PlanCanvas& canvas_;
  PlanDraw& draw_;
};

}  // namespace hx
