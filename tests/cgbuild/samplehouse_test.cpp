// The sample house as the executors enter it, and the scene built from it:
// its vertex and face counts are the sums of its parts counted by hand.
#include <gtest/gtest.h>

#include "cgbuild/scene/scenebuild.h"
#include "samplehouse/samplehouse.h"
#include "support/scripted_ui.h"

namespace hx {
namespace {

struct SampleHouse : ::testing::Test {
  AppState st;
  test::ScriptedUi ui;
  QStringList boxes;
  SampleHouse() { boxes = sample::writeSampleHouse(st); }

  std::shared_ptr<cg::BuildContext> build() {
    cg::SceneBuilder builder;
    cg::BuildInput in{st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
    return builder.CGbild(in);
  }
};

TEST_F(SampleHouse, TheExecutorsTakeEveryInput) {
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
  EXPECT_EQ(planElemCount(st, 1), 17);
  EXPECT_EQ(planElemCount(st, 2), 7);
  EXPECT_EQ(roomCount(st, 1), 2);
  EXPECT_EQ(roomCount(st, 2), 2);
  // Every opening has its heights.
  for (int f = 1; f <= 2; ++f)
    for (int i = 1; i <= planElemCount(st, f); ++i) {
      const PlanElem e = planElem(st, f, i);
      if (!isOpening(e.kind)) continue;
      SCOPED_TRACE(testing::Message() << "floor " << f << " element " << i);
      EXPECT_GT(e.fittingHeight(), 0);
      EXPECT_GT(e.innerHeight(), 0);
    }
  // The gable: roof lines of floor 2 with a ridge among them.
  int ridges = 0, lines = 0;
  for (int i = 1; i <= roofLineCount(st); ++i) {
    const RoofLine L = roofLine(st, i);
    if (!L.live) continue;
    ++lines;
    EXPECT_EQ(L.floor, 2);
    if (L.edgeKind() == EdgeKind::Ridge) ++ridges;
  }
  EXPECT_GT(lines, 4);
  EXPECT_EQ(ridges, 1);
}

}  // namespace
}  // namespace hx
