#include "base/steppump.h"

#include <chrono>

#include "base/uiport.h"

namespace hx {

namespace {

int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

StepPump::StepPump(UiPort& ui, const QObject* own, Clock clock)
    : StepPump(
          [&ui, own] {
            if (own) ui.letOnlyThisWindowTakeInput(own);
            else ui.letWindowsPaint();
          },
          std::move(clock)) {}

StepPump::StepPump(std::function<void()> pump, Clock clock) : pump_(std::move(pump)) { setClock(std::move(clock)); }

void StepPump::setClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(steadyMs); }

bool StepPump::due() const { return !pumped_ || clock_() - last_ >= IntervalMs; }

void StepPump::pump() {
  if (pump_) pump_();
  // Counted from the pump's end: a slow repaint still leaves the step its
  // interval of work.
  last_ = clock_();
  pumped_ = true;
}

}  // namespace hx
