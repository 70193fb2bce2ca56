// The long step's pump: at the first ask, then at most once an interval on
// the clock, counted from the end of the last pump, and at once when the
// step asks (its end).
#include <gtest/gtest.h>

#include <QObject>

#include "base/steppump.h"
#include "support/scripted_ui.h"

namespace hx {
namespace {

TEST(StepPump, PumpsOnTheClockNotPerAsk) {
  int64_t now = 1000;
  int pumps = 0;
  int64_t pumpTakes = 0;  // what each pump moves the clock on
  StepPump p(
      [&] {
        ++pumps;
        now += pumpTakes;
      },
      [&] { return now; });
  struct Ask {
    int64_t at;
    int pumpsAfter;
  } const asks[] = {
      {1000, 1},                          // the first ask
      {1000, 1}, {1039, 1},               // within the interval
      {1040, 2},                          // the interval has passed
      {1041, 2}, {1079, 2}, {1080, 3},
      {9000, 4},                          // after a long item: once
      {9001, 4}, {9039, 4}, {9040, 5},
  };
  for (const Ask& a : asks) {
    now = a.at;
    p.tick();
    EXPECT_EQ(pumps, a.pumpsAfter) << a.at;
  }
  // The step's end pumps at once; the interval runs from it.
  now = 9041;
  p.pump();
  EXPECT_EQ(pumps, 6);
  now = 9080;
  p.tick();
  EXPECT_EQ(pumps, 6);
  now = 9081;
  p.tick();
  EXPECT_EQ(pumps, 7);
  // A slow repaint still leaves the step its interval of work.
  pumpTakes = 30;
  now = 9200;
  p.tick();
  EXPECT_EQ(pumps, 8);
  now = 9200 + 30 + StepPump::IntervalMs - 1;
  p.tick();
  EXPECT_EQ(pumps, 8);
  ++now;
  p.tick();
  EXPECT_EQ(pumps, 9);
  // A new step's first ask pumps.
  pumpTakes = 0;
  p.restart();
  p.tick();
  EXPECT_EQ(pumps, 10);
  EXPECT_FALSE(p.due());
}

// Through the port: the windows paint; only the step's own window, when it
// has one, takes the input sent meanwhile.
TEST(StepPump, PumpsThroughThePort) {
  QObject own;
  for (const bool withOwn : {false, true}) {
    test::ScriptedUi ui;
    int ran = 0;
    StepPump p(ui, withOwn ? &own : nullptr);
    ui.sendInput([&] { ++ran; }, &own);
    ui.sendInput([&] { ++ran; });
    p.tick();
    p.tick();
    EXPECT_EQ(ui.pumps, 1);
    EXPECT_EQ(ran, withOwn ? 1 : 0);
    EXPECT_EQ(ui.droppedInput, withOwn ? 1 : 2);
  }
}

}  // namespace
}  // namespace hx
