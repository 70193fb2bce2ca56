// When a long step (a build, a save, an export, a read) lets window events
// run: on a clock, not per item. Each pump repaints the progress window, and
// per item that cost several times the work itself.
#pragma once

#include <cstdint>
#include <functional>

class QObject;

namespace hx {

class UiPort;

// The step asks at each item; the windows paint at the first ask, then at
// most once every IntervalMs, and once more at the step's end (`pump()`), so
// the window moves and shows the last text.
class StepPump {
 public:
  // Milliseconds on a clock that never goes back.
  using Clock = std::function<int64_t()>;
  static constexpr int64_t IntervalMs = 40;

  // Pumps through the port: the program's windows paint; with `own`, that
  // window (the step's own, with its 中止) also takes its input.
  explicit StepPump(UiPort& ui, const QObject* own = nullptr, Clock clock = {});
  // Pumps by calling `pump`. An empty clock is the system's steady clock.
  explicit StepPump(std::function<void()> pump, Clock clock = {});
  StepPump(const StepPump&) = delete;
  StepPump& operator=(const StepPump&) = delete;

  // True when a pump is due: none yet, or IntervalMs since the last. A step
  // with texts of its own sets them then and calls pump().
  bool due() const;
  // Pumps when due.
  void tick() {
    if (due()) pump();
  }
  // Pumps now: the step's end, or a window just shown.
  void pump();
  // A new step: its first ask pumps.
  void restart() { pumped_ = false; }

  // The clock tests give the steps that take one.
  void setClock(Clock clock);

 private:
  std::function<void()> pump_;
  Clock clock_;
  int64_t last_ = 0;
  bool pumped_ = false;
};

}  // namespace hx
