/*
 * Keeps one slot per stage and passes each hook call to the registered stage's function, falling
 * back to the default when the slot is unregistered or the hook is empty. Writing through at()
 * marks a slot registered, so find() returns only slots handed out for filling in. The two
 * mandatory hooks share one checker that reports a missing hook to diag.
 */
#include "canvas/stage.h"

#include "base/diag.h"

namespace hx {

namespace {

bool inRange(int stage) { return stage >= 0 && stage < StageTable::Count; }

}  // namespace

// The slot counts as registered even if no hook is set on it afterwards.
Stage* StageTable::at(int stage) {
  if (!inRange(stage)) return nullptr;
  Slot& s = slots_[static_cast<size_t>(stage)];
  s.registered = true;
  return &s.stage;
}

const Stage* StageTable::find(int stage) const {
  if (!inRange(stage)) return nullptr;
  const Slot& s = slots_[static_cast<size_t>(stage)];
  return s.registered ? &s.stage : nullptr;
}

void StageTable::registerStage(int stage, std::function<void()> prompt, std::function<void()> input) {
  Stage* s = at(stage);
  if (!s) return;
  s->prompt = std::move(prompt);
  s->input = std::move(input);
}

// The hook is a pointer to member, so one body serves both prompt and input; which names it in the
// report.
bool StageTable::mandatory(int stage, const std::function<void()> Stage::*hook, const char* which) const {
  if (!inRange(stage)) return false;
  const Stage* s = find(stage);
  if (s && s->*hook) {
    (s->*hook)();
    return true;
  }
  // A stage that is built, or that registered its other mandatory hook, must
  // have this one too.
  if (built(stage) || (s && (s->prompt || s->input))) diag::noteMissingHook(which);
  return false;
}

bool StageTable::prompt(int stage) const { return mandatory(stage, &Stage::prompt, "stage prompt"); }
bool StageTable::input(int stage) const { return mandatory(stage, &Stage::input, "stage executor"); }

void StageTable::enter(int stage) const {
  if (const Stage* s = find(stage); s && s->enter) s->enter();
}

void StageTable::afterPanelShown(int stage) const {
  if (const Stage* s = find(stage); s && s->afterPanelShown) s->afterPanelShown();
}

bool StageTable::view(int stage) const {
  const Stage* s = find(stage);
  if (!s || !s->view) return false;
  s->view();
  return true;
}

bool StageTable::roomLabels(int stage) const {
  const Stage* s = find(stage);
  // Labels need both the hook and a true answer from it; an unregistered stage shows none.
  return s && s->roomLabels && s->roomLabels();
}

bool StageTable::roofLine(int stage) const {
  const Stage* s = find(stage);
  if (!s || !s->roofLine) return false;
  s->roofLine();
  return true;
}

void StageTable::afterRedraw(int stage) const {
  if (const Stage* s = find(stage); s && s->afterRedraw) s->afterRedraw();
}

bool StageTable::capturePoint(int stage, float& x, float& y) const {
  const Stage* s = find(stage);
  // Without a registered hook, x and y stay as passed in and the answer is false.
  return s && s->capturePoint && s->capturePoint(x, y);
}

const std::function<QWidget*(QWidget*)>* StageTable::panel(int stage) const {
  const Stage* s = find(stage);
  // The address of the stored function, which stays valid while the table exists and that slot's
  // panel is not reassigned.
  return s && s->panel ? &s->panel : nullptr;
}

}  // namespace hx
