// The roof height queries on hand-made work tables: a gable of two pieces
// over x 0-100, eaves at z 0 and 100 (3000 mm), ridge at z 50 (5000 mm).
#include <gtest/gtest.h>

#include "cgbuild/roof/roofqueries.h"
#include "cgbuild/roof/roofwork.h"

namespace hx::cg::roof {
namespace {

class RoofQueryTest : public ::testing::Test {
 protected:
  RoofWorkTables t;
  void SetUp() override { sizeWorkTables(t, 2); }
  // The queries on the tables as they stand.
  RoofIndex q() const { return RoofIndex(t); }
  void gable() {
    const Corner a[4] = {{0, 0, 3000}, {100, 0, 3000}, {100, 50, 5000}, {0, 50, 5000}};
    const Corner b[4] = {{0, 50, 5000}, {100, 50, 5000}, {100, 100, 3000}, {0, 100, 3000}};
    addFace(t, 1, a, 4);
    addFace(t, 1, b, 4);
    addLine(t, 1, {0, 50, 5000, 100, 50, 5000, code::Ridge});
    addLine(t, 1, {0, 0, 3000, 0, 50, 5000, code::Verge});
    addLine(t, 1, {0, 50, 5000, 0, 100, 3000, code::Verge});
  }
};

TEST_F(RoofQueryTest, FaceHeightsOnTheGable) {
  gable();
  struct Case {
    float x, z, limit, men, men2;
  } cases[] = {
      {25, 25, 0, 4000, 4000},     // middle of the near facet
      {25, 10, 0, 3400, 3400},
      {60, 75, 0, 4000, 4000},     // far facet
      {25, 50, 0, 0, 5000},        // on the ridge: strict box gives nothing
      {0, 25, 0, 0, 4000},         // on the verge, x at the box edge
      {25, 25, 4500, 0, 0},        // below the limit
      {25, 25, 4000, 4000, 4000},  // equal to the limit counts
      {150, 25, 0, 0, 0},          // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z << " h " << c.limit);
    EXPECT_FLOAT_EQ(YchkMen(q(), 1, c.x, c.z, c.limit), c.men);
    EXPECT_FLOAT_EQ(YchkMen2(q(), 1, c.x, c.z, c.limit), c.men2);
  }
  EXPECT_EQ(YchkMen(q(), 2, 25, 25, 0), 0);  // a floor without pieces
}

TEST_F(RoofQueryTest, LowestOfTwoPiecesAboveTheLimit) {
  const Corner hi[4] = {{0, 0, 5000}, {100, 0, 5000}, {100, 100, 5000}, {1, 100, 5000}};
  const Corner lo[4] = {{0, 0, 4800}, {100, 0, 4800}, {100, 100, 4800}, {1, 100, 4800}};
  addFace(t, 1, hi, 4);
  addFace(t, 1, lo, 4);
  EXPECT_FLOAT_EQ(YchkMen(q(), 1, 50, 50, 0), 4800);
  EXPECT_FLOAT_EQ(YchkMen(q(), 1, 50, 50, 4900), 5000);
}

TEST_F(RoofQueryTest, QuadWithACornerOnTheAxisIsStillAQuad) {
  // Corner 4 at x = 0: the recorded corner count, not a zero field, decides.
  const Corner a[4] = {{0, 0, 3000}, {100, 0, 3000}, {100, 50, 5000}, {0, 50, 5000}};
  addFace(t, 1, a, 4);
  EXPECT_FLOAT_EQ(YchkMen(q(), 1, 25, 25, 0), 4000);
  // A triangle records three corners and keeps corner 4 as zeros.
  const Corner tri[3] = {{0, 0, 3000}, {100, 0, 3000}, {100, 50, 5000}};
  addFace(t, 2, tri, 3);
  EXPECT_EQ(t.RoofCgFaceCorners(2, 1), 3);
  EXPECT_EQ(t.RoofCgFace(2, 10, 1), 0);
  EXPECT_EQ(t.RoofCgFace(2, 12, 1), 0);
  EXPECT_FLOAT_EQ(YchkMen(q(), 2, 75, 25, 0), 4000);
  EXPECT_EQ(YchkMen(q(), 2, 25, 25, 0), 0);  // left of the hypotenuse
}

TEST_F(RoofQueryTest, ScanLineThroughATrianglesCorner) {
  // Corner 2 lies on the scan line z = 50, strictly inside the z range.
  const Corner tri[3] = {{0, 0, 3000}, {100, 50, 5000}, {0, 100, 3000}};
  addFace(t, 1, tri, 3);
  EXPECT_FLOAT_EQ(YchkMen(q(), 1, 50, 50, 0), 4000);
  EXPECT_FLOAT_EQ(YchkMen2(q(), 1, 50, 50, 0), 4000);
  EXPECT_FLOAT_EQ(YchkMen(q(), 1, 60, 25, 0), 0);  // right of edge 1-2 (x 50 at z 25)
  EXPECT_FLOAT_EQ(YchkMen(q(), 1, 25, 25, 0), 3500);
  // A level edge on the scan line stays excluded: corners 1 and 2 at z 0.
  const Corner flat[3] = {{0, 0, 3000}, {100, 0, 3000}, {50, 100, 5000}};
  addFace(t, 2, flat, 3);
  EXPECT_EQ(YchkMen2(q(), 2, 50, 0, 0), 0);
}

TEST_F(RoofQueryTest, HeightOnTheLines) {
  gable();
  float h = 77;
  // On the ridge: line 5000, face at (25, 44) 4760, face at the ridge 5000 is
  // not within 80 mm of it; the lowest, less the foundation.
  EXPECT_FLOAT_EQ(YchkLine(q(), 1, 500, 25, 50, h, 25, 44), 4760 - 500);
  EXPECT_EQ(h, 0);
  // Face 4000 at (25, 25) and 4040 within 80 mm at (25, 26).
  EXPECT_FLOAT_EQ(YchkLine(q(), 1, 500, 25, 26, h, 25, 25), 4040 - 500);
  // On the ridge with the same face point: the ridge line alone.
  EXPECT_FLOAT_EQ(YchkLine(q(), 1, 500, 25, 50, h, 25, 50), 5000 - 500);
  // A height not above the foundation is returned unchanged.
  EXPECT_FLOAT_EQ(YchkLine(q(), 1, 6000, 25, 50, h, 25, 50), 5000);
  // Nor is one equal to it: only a greater height loses the foundation.
  EXPECT_FLOAT_EQ(YchkLine(q(), 1, 5000, 25, 50, h, 25, 50), 5000);
  EXPECT_FLOAT_EQ(YchkLine(q(), 1, 4999, 25, 50, h, 25, 50), 1);
  // Off every line, no face at the probe point.
  EXPECT_EQ(YchkLine(q(), 1, 500, 1, 60, h, 200, 200), 0);
  // The verge (code 4) is not searched: only the face counts.
  EXPECT_FLOAT_EQ(YchkLine(q(), 1, 500, 0, 25, h, 1, 25), 4000 - 500);
}

TEST_F(RoofQueryTest, LineHeightInterpolation) {
  addLine(t, 1, {0, 0, 3000, 0, 100, 5000, code::Cut});      // along z
  addLine(t, 1, {200, 0, 5000, 100, 0, 3000, code::Ridge});  // along x, reversed
  addLine(t, 1, {300, 0, 3000, 400, 100, 5000, code::Ridge});  // sloping
  float h = 0;
  struct Case {
    float x, z, want;
  } cases[] = {
      {0, 25, 3500 - 500}, {0, 100, 5000 - 500}, {0, 0, 3000 - 500},  // ends count
      {150, 0, 4000 - 500}, {100, 0, 3000 - 500},
      {350, 50, 4000 - 500},  // on the sloping line
      {350, 51, 0},           // beside it
      {300, 0, 0},            // sloping end: never on it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
    EXPECT_FLOAT_EQ(YchkLine(q(), 1, 500, c.x, c.z, h, c.x, c.z), c.want);
  }
}

TEST_F(RoofQueryTest, WallLinesCancelAnEqualLineHeight) {
  addLine(t, 1, {0, 50, 4200, 100, 50, 4200, code::Ridge});
  addLine(t, 1, {0, 50, 4200, 100, 50, 4200, code::Wall});
  float h = 0;
  EXPECT_FLOAT_EQ(YchkLineNO(q(), 1, 25, 50), 4200);
  EXPECT_EQ(YchkLineNO(q(), 1, 0, 50), 0);  // ends excluded
  EXPECT_EQ(YchkLine(q(), 1, 500, 25, 50, h, 25, 50), 0);
  // At the end the wall line does not hold the point: the ridge counts.
  EXPECT_FLOAT_EQ(YchkLine(q(), 1, 500, 0, 50, h, 0, 50), 4200 - 500);
  // Two ridge lines: the lower.
  addLine(t, 2, {0, 0, 4500, 0, 100, 4500, code::Ridge});
  addLine(t, 2, {0, 0, 4200, 0, 100, 4200, code::Ridge});
  EXPECT_FLOAT_EQ(YchkLine(q(), 2, 500, 0, 30, h, 0, 30), 4200 - 500);
}

TEST_F(RoofQueryTest, ASingleEntryIsNotSearched) {
  addLine(t, 1, {0, 0, 4500, 0, 100, 4500, code::Ridge});
  float h = 0;
  EXPECT_EQ(YchkLine(q(), 1, 500, 0, 30, h, 0, 30), 0);
  float x3 = 9, y3 = 9, x4 = 7, y4 = 7;
  EXPECT_EQ(YchkLineTo(q(), 1, -10, 30, 10, 30, x3, y3, x4, y4), 0);
  EXPECT_EQ(x3, 0);
  EXPECT_EQ(y3, 0);
  EXPECT_EQ(x4, 7);
  EXPECT_EQ(y4, 7);
}

TEST_F(RoofQueryTest, SegmentAgainstTheLines) {
  struct Case {
    const char* what;
    std::array<int, 7> line;
    float x1, y1, x2, y2;
    int found;
    float x3, y3, x4, y4;
  } cases[] = {
      {"ridge across a wall along x", {40, -50, 0, 40, 50, 0, code::Ridge}, 0, 0, 100, 0, 1, 39, 0, 41, 0},
      {"the same wall reversed", {40, -50, 0, 40, 50, 0, code::Ridge}, 100, 0, 0, 0, 1, 41, 0, 39, 0},
      {"ridge beside the wall", {40, 10, 0, 40, 50, 0, code::Ridge}, 0, 0, 100, 0, 0, 0, 0, -1, -1},
      {"wall ending on the line", {40, -50, 0, 40, 50, 0, code::Wall}, 0, 0, 40, 0, 0, 0, 0, -1, -1},
      {"verge across a wall along z", {-50, 30, 0, 50, 30, 0, code::Verge}, 0, 0, 0, 100, 1, 0, 29, 0, 31},
      {"collinear, wall leaves the line", {0, 0, 0, 0, 50, 0, code::Ridge}, 0, 20, 0, 80, 1, 0, 49, 0, 51},
      {"sloping wall", {40, -50, 0, 40, 50, 0, code::Ridge}, 0, 0, 80, 40, 1, 39, 19, 41, 21},
      {"sloping entry", {0, 10, 0, 10, 0, 0, code::Ridge}, 5, 2, 5, 20, 0, 0, 0, -1, -1},
      {"cut line", {40, -50, 0, 40, 50, 0, code::Cut}, 0, 0, 100, 0, 0, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sizeWorkTables(t, 1);
    addLine(t, 1, {500, 500, 0, 600, 500, 0, code::Cut});
    addLine(t, 1, c.line);
    float x3 = 5, y3 = 5, x4 = -1, y4 = -1;
    EXPECT_EQ(YchkLineTo(q(), 1, c.x1, c.y1, c.x2, c.y2, x3, y3, x4, y4), c.found);
    EXPECT_FLOAT_EQ(x3, c.x3);
    EXPECT_FLOAT_EQ(y3, c.y3);
    EXPECT_FLOAT_EQ(x4, c.x4);
    EXPECT_FLOAT_EQ(y4, c.y4);
  }
}

TEST_F(RoofQueryTest, LaterCrossingWins) {
  addLine(t, 1, {40, -50, 0, 40, 50, 0, code::Ridge});
  addLine(t, 1, {70, -50, 0, 70, 50, 0, code::Wall});
  float x3, y3, x4, y4;
  EXPECT_EQ(YchkLineTo(q(), 1, 0, 0, 100, 0, x3, y3, x4, y4), 1);
  EXPECT_FLOAT_EQ(x3, 69);
  EXPECT_FLOAT_EQ(x4, 71);
}

TEST_F(RoofQueryTest, SlopingEntriesAsTheirDiagonal) {
  addLine(t, 1, {500, 500, 0, 600, 500, 0, code::Cut});
  addLine(t, 1, {0, 10, 0, 10, 0, 0, code::Ridge});  // taken as (0, 0)-(10, 10)
  float x3, y3, x4, y4;
  EXPECT_EQ(YchkLineTo2(q(), 1, 5, 2, 5, 20, x3, y3, x4, y4), 1);
  EXPECT_FLOAT_EQ(x3, 5);
  EXPECT_FLOAT_EQ(y3, 4);
  EXPECT_FLOAT_EQ(y4, 6);
  EXPECT_EQ(YchkLineTo2(q(), 1, 2, 3, 20, 3, x3, y3, x4, y4), 1);  // along x
  EXPECT_FLOAT_EQ(x3, 2);
  EXPECT_FLOAT_EQ(x4, 4);
  EXPECT_EQ(YchkLineTo2(q(), 1, 5, 6, 5, 20, x3, y3, x4, y4), 0);  // diagonal outside the segment
}

TEST_F(RoofQueryTest, ARejectedSlopingEntryKeepsAnEarlierCrossing) {
  addLine(t, 1, {40, -50, 0, 40, 50, 0, code::Ridge});
  addLine(t, 1, {0, 10, 0, 50, -10, 0, code::Ridge});  // taken as (0, -10)-(50, 10)
  float x3, y3, x4, y4;
  // Segment from (30, 0) to (100, 0): the diagonal meets z = 0 at x 25, outside it.
  EXPECT_EQ(YchkLineTo2(q(), 1, 30, 0, 100, 0, x3, y3, x4, y4), 1);
  EXPECT_FLOAT_EQ(x3, 39);
  EXPECT_FLOAT_EQ(x4, 41);
}

}  // namespace
}  // namespace hx::cg::roof
