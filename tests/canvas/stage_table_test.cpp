// The stage table: mandatory hooks are wiring faults when missing, optional
// ones fall back to their defaults, and stages outside 0-4 are never called.
#include <gtest/gtest.h>

#include "canvas/stage.h"
#include "support/expect_diag.h"

namespace hx {
namespace {

TEST(StageTable, MandatoryHooksOfBuiltOrHalfRegisteredStagesAreFaults) {
  struct Case {
    const char* name;
    int stage;
    bool withPrompt, withInput;
    bool called;
    int faults;  // over one prompt and one input call
  } const cases[] = {
      {"built stage never registered", 0, false, false, false, 2},
      {"built stage with both", 1, true, true, true, 0},
      {"built stage without its prompt", 0, false, true, true, 1},
      {"last stage never registered", 4, false, false, false, 2},
      {"last stage, executor only", 4, false, true, true, 1},
      {"outside the stages", 7, true, true, false, 0},
      {"below the stages", -1, true, true, false, 0},
  };
  for (const Case& c : cases) {
    StageTable t;
    int calls = 0;
    if (c.withPrompt || c.withInput)
      t.registerStage(c.stage, c.withPrompt ? std::function<void()>([&] { ++calls; }) : nullptr,
                      c.withInput ? std::function<void()>([&] { ++calls; }) : nullptr);
    test::ExpectMissingHooks expect;
    const bool p = t.prompt(c.stage), i = t.input(c.stage);
    EXPECT_EQ(expect.count(), c.faults) << c.name;
    EXPECT_EQ(p || i, c.called) << c.name;
    EXPECT_EQ(calls, int(p) + int(i)) << c.name;
  }
}

TEST(StageTable, OptionalHooksKeepTheirDefaults) {
  StageTable t;
  float x = 3, y = 4;
  // Nothing registered: the default view and roof line, no labels, no point.
  EXPECT_FALSE(t.view(4));
  EXPECT_FALSE(t.roofLine(4));
  EXPECT_FALSE(t.roomLabels(1));
  EXPECT_FALSE(t.capturePoint(4, x, y));
  EXPECT_EQ(t.panel(0), nullptr);
  t.enter(4);
  t.afterPanelShown(0);
  t.afterRedraw(4);
  EXPECT_EQ(x, 3);

  // Set hooks answer for their own stage only; registering keeps them.
  int lines = 0;
  Stage* s = t.at(4);
  s->roofLine = [&] { ++lines; };
  s->capturePoint = [](float& px, float& py) { return px = 10, py = 20, true; };
  t.registerStage(4, [] {}, [] {});
  EXPECT_TRUE(t.roofLine(4));
  EXPECT_FALSE(t.roofLine(3));
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(t.capturePoint(4, x, y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(t.at(9), nullptr);
}

}  // namespace
}  // namespace hx
