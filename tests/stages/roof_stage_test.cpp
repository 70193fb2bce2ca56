// The roof stage's side of the canvas: the points a polygon click snaps to,
// and their emptying after a redraw.
#include <gtest/gtest.h>

#include "canvas/stage.h"
#include "stages/roof/roofstage.h"

namespace hx {
namespace {

TEST(RoofStagePoints, EmptiedPointsAreNeverTaken) {
  RoofWork w;
  w.RoofPt(1, 1) = 1000, w.RoofPt(2, 1) = 500;
  w.RoofPtCnt(1) = 7, w.RoofPtCnt(2) = 3;
  StageTable t;
  attachRoofStage(t, w);
  float x = 102, y = 50;
  EXPECT_TRUE(t.capturePoint(4, x, y));
  EXPECT_EQ(x, 100);
  t.afterRedraw(4);
  EXPECT_EQ(w.RoofPtCnt(1), 1);
  EXPECT_EQ(w.RoofPtCnt(2), 0);
  EXPECT_EQ(w.RoofPtCnt(3), 0);
  x = 102, y = 50;
  EXPECT_FALSE(t.capturePoint(4, x, y));
  EXPECT_EQ(x, 102);
  // Other stages take no roof point.
  x = 100, y = 50;
  EXPECT_FALSE(t.capturePoint(0, x, y));
}

TEST(RoofStageEntry, StartsTheWorkTablesAfresh) {
  RoofWork w;
  // Another user of the storage left its own shape and contents.
  w.RoofPt.redim(Range{1, 2}, Range{1, 3});
  w.RoofPt(1, 2) = 40;
  w.RoofPtCnt(1) = 7, w.RoofPtCnt(2) = 3;
  StageTable t;
  attachRoofStage(t, w);
  t.enter(0);
  EXPECT_EQ(w.RoofPtCnt(1), 7) << "only the roof stage's own entry resets";
  t.enter(4);
  EXPECT_EQ(w.RoofPt.range(1).hi, RoofPtSlots);
  EXPECT_EQ(w.RoofSeg.range(1).hi, RoofSegSlots);
  EXPECT_EQ(w.RoofPtF.range(1).hi, RoofFaceSlots);
  for (int i = 1; i <= RoofPtSlots; ++i) ASSERT_EQ(w.RoofPt(1, i), RoofPtEmpty) << i;
  EXPECT_EQ(w.RoofPtCnt(1), 1);
  EXPECT_EQ(w.RoofPtCnt(2), 0);
}

}  // namespace
}  // namespace hx
