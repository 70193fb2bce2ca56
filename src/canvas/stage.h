// One editing stage as the canvas, the plan drawers and the shell see it: its
// prompt, the executor of one completed input, its view and overlays, and its
// tool panel. Each stage registers itself from its own logic (its panel from
// its ui wiring). The prompt and the executor are mandatory: a stage with
// only one of them, or a built stage without them, is a wiring fault that is
// counted and reported (base/diag.h) and otherwise does nothing. The other
// hooks are optional and fall back to their defaults; a stage whose work is
// not built may set only those.
#pragma once

#include <array>
#include <functional>

class QWidget;

namespace hx {

struct Stage {
  // Mandatory.
  std::function<void()> prompt;  // writes the prompt line for CurCmd and CurStep
  std::function<void()> input;   // runs one completed input
  // Optional; the default in brackets.
  std::function<void()> enter;            // switched to, before its panel opens [nothing]
  std::function<void()> afterPanelShown;  // its panel is shown [nothing]
  std::function<void()> view;             // its view after the redraw's frame [the drawers' view of the stage]
  std::function<bool()> roomLabels;       // the view shows room labels in place of the symbols [no]
  std::function<void()> roofLine;         // draws roof line CurStep [the line of the roof table]
  std::function<void()> afterRedraw;      // the full redraw is done [nothing]
  // A click near a point of the stage's own takes that point: true with
  // x, y moved onto it [no point is taken].
  std::function<bool(float& x, float& y)> capturePoint;
  // Its tool panel [an empty panel with the stage's name].
  std::function<QWidget*(QWidget* parent)> panel;
};

// The stages by CurStage: 0 drawing, 1 rooms, 2 fittings, 3 CG symbols, 4 roof.
class StageTable {
 public:
  static constexpr int Count = 5;
  // The stages whose work is built: each must have registered before it is used.
  static bool built(int stage) { return stage >= 0 && stage < Count; }

  // The stage's entry, for registering and filling in; null outside 0-4.
  Stage* at(int stage);
  const Stage* find(int stage) const;  // null outside 0-4 or when not registered
  // Registers the prompt builder and the executor, keeping other hooks set.
  void registerStage(int stage, std::function<void()> prompt, std::function<void()> input);

  // Calls of the mandatory hooks; false (and nothing done) outside 0-4 and
  // for a stage without the hook, which is a wiring fault for a built or
  // registered stage.
  bool prompt(int stage) const;
  bool input(int stage) const;

  // The optional hooks, with their defaults.
  void enter(int stage) const;
  void afterPanelShown(int stage) const;
  bool view(int stage) const;  // false: draw the default view
  bool roomLabels(int stage) const;
  bool roofLine(int stage) const;  // false: draw the default line
  void afterRedraw(int stage) const;
  bool capturePoint(int stage, float& x, float& y) const;
  const std::function<QWidget*(QWidget*)>* panel(int stage) const;

 private:
  bool mandatory(int stage, const std::function<void()> Stage::*hook, const char* which) const;
  struct Slot {
    bool registered = false;
    Stage stage;
  };
  std::array<Slot, Count> slots_;
};

}  // namespace hx
