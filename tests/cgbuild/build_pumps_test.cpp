// A build lets window events run on the clock, not per item: a large plan's
// build pumps a bounded number of times, and the last pump shows the texts
// the build set last.
#include <gtest/gtest.h>

#include "base/steppump.h"
#include "cgbuild/scene/scenebuild.h"
#include "support/large_plan.h"
#include "support/scripted_ui.h"

namespace hx {
namespace {

// Counts the pumps and what the window showed at the last one.
class CountingProgress : public cg::BuildProgress {
 public:
  QString caption_, count_, shownCaption, shownCount;
  int texts = 0, pumps = 0;
  void caption(const QString& t) override { caption_ = t, ++texts; }
  void count(const QString& t) override { count_ = t, ++texts; }
  void range(int, int, int) override {}
  void value(int) override {}
  void pump() override {
    ++pumps;
    shownCaption = caption_;
    shownCount = count_;
  }
};

TEST(BuildPumps, ABuildPumpsOnTheClockAndShowsItsLastTexts) {
  AppState st;
  test::largePlan(st, 25);
  struct Case {
    const char* what;
    int64_t msPerRead;  // how far the clock moves at each reading
  } const cases[] = {{"a clock that stands", 0}, {"a clock that moves", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScriptedUi ui;
    CountingProgress progress;
    cg::SceneBuilder builder;
    int64_t now = 0;
    cg::BuildInput in{st, ui, &progress, nullptr, [](SceneScope&, UiPort&) { return true; }, nullptr, {}};
    in.pumpClock = [&] { return now += c.msPerRead; };
    ASSERT_TRUE(builder.CGbild(in));
    ASSERT_GT(progress.texts, 1000) << "the build reported its items";
    // The first ask and the end, and one per interval the clock moved.
    EXPECT_LE(progress.pumps, 2 + now / StepPump::IntervalMs);
    EXPECT_GE(progress.pumps, 2);
    EXPECT_EQ(progress.shownCaption, progress.caption_);
    EXPECT_EQ(progress.shownCount, progress.count_);
  }
}

}  // namespace
}  // namespace hx
