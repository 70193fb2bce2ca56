// The roof stage's work tables after its reset, whatever shapes were left.
#include <gtest/gtest.h>

#include "app/state.h"

namespace hx::test {
namespace {

// Starts the tables in shapes unlike the ones the reset gives, so the bound checks below show that
// the reset re-dimensions them instead of keeping the old bounds.
TEST(RoofWorkReset, ShapesAndEmptyContents) {
  AppState st;
  st.RoofPt.redim(Range{1, 4}, Range{1, 5});
  st.RoofPtCnt.redim(Range{0, 4});
  st.RoofSeg.redim(Range{1, 5}, Range{1, 2});
  // These values are set before the reset so the later zero checks show that old contents do not
  // survive it.
  st.RoofSeg(1, 1) = 7;
  st.RoofPtF(1, 1) = 3;
  resetRoofWork(st);
  EXPECT_EQ(st.RoofPt.range(0).lo, 1);
  EXPECT_EQ(st.RoofPt.range(0).hi, 2);
  EXPECT_EQ(st.RoofPt.range(1).hi, 100);
  // Walks the whole second dimension, so a fill that stopped short of column 100 in either row
  // would fail here.
  for (int i = 1; i <= 100; ++i) {
    EXPECT_EQ(st.RoofPt(1, i), -20000);
    EXPECT_EQ(st.RoofPt(2, i), -20000);
  }
  EXPECT_EQ(st.RoofPtCnt.lo(), 1);
  EXPECT_EQ(st.RoofPtCnt.hi(), 5);
  // Only the count at index 1 starts at 1; index 2 is checked to show the rest start at zero.
  EXPECT_EQ(st.RoofPtCnt(1), 1);
  EXPECT_EQ(st.RoofPtCnt(2), 0);
  EXPECT_EQ(st.RoofSeg.range(0).hi, 4);
  EXPECT_EQ(st.RoofSeg.range(1).hi, 100);
  EXPECT_EQ(st.RoofSeg(1, 1), 0);
  EXPECT_EQ(st.RoofPtF.range(0).hi, 4);
  EXPECT_EQ(st.RoofPtF.range(1).hi, 100);
  EXPECT_EQ(st.RoofPtF(1, 1), 0);
}

}  // namespace
}  // namespace hx::test
