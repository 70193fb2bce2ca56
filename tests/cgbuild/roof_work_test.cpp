// The roof line copy into the build's work tables and the element
// adjustments of the roof step.
#include "cgbuild/roof/roofwork.h"
#include "cgbuild_fixture.h"

namespace hx::cg::roof {
namespace {

class RoofWorkTest : public ::testing::Test {
 protected:
  AppState st;
  RoofWorkTables t;
  void SetUp() override {
    test::initCgPlan(st);
    st.KihonSet(9) = 3;
    st.RoofLineTbl.redim(Range{1, 10}, Range{1, MaxRoofLines});
    t.clearEdges();
  }
  void line(std::array<int, 8> f) {
    const int n = st.RoofCnt(1);
    for (int k = 0; k < 8; ++k) st.RoofLineTbl(k + 1, n) = int16_t(f[size_t(k)]);
    st.RoofCnt(1) = int16_t(n + 1);
  }
  std::array<int, 7> entry(int f, int i) {
    std::array<int, 7> v{};
    for (int k = 0; k < 7; ++k) v[size_t(k)] = t.RoofCgLine(f, k + 1, i);
    return v;
  }
};

TEST_F(RoofWorkTest, EdgeKindsBecomeCodesAndEdges) {
  struct Case {
    int f7, code, edge;  // code 0: not copied; edge 0: no RoofEdge entry
  } cases[] = {{301, 0, 0}, {302, 4, 0}, {303, 2, 3}, {304, 2, 4}, {305, 2, 5},
               {306, 3, 6}, {307, 3, 7}, {308, 0, 0}, {300, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f7);
    st.RoofCnt(1) = 1;
    line({100, 200, 4304, 300, 200, 4304, c.f7, 501});
    RoofLineCopy(st, t);
    t.clearEdges();
    RoofLineCopy(st, t);
    EXPECT_EQ(t.RoofCgLineCnt(1), c.code ? 1 : 0);
    if (c.code) {
      EXPECT_EQ(t.RoofCgLine(1, 7, 1), c.code);
    }
    EXPECT_EQ(t.RoofEdgeCnt(1), c.edge ? 1 : 0);
    if (c.edge) {
      EXPECT_EQ(t.RoofEdge(1, 7, 1), float(c.edge));
    }
  }
}

TEST_F(RoofWorkTest, EndsAndHeightsInCanvasUnitsAndMm) {
  line({125, 125, 4304, 135, -135, 4568, 303, 1});
  RoofLineCopy(st, t);
  ASSERT_EQ(t.RoofCgLineCnt(1), 1);
  EXPECT_EQ(entry(1, 1), (std::array<int, 7>{12, -12, 3500, 14, 14, 2999, 2}));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.RoofEdge(1, k, 1), float(t.RoofCgLine(1, k, 1)));
}

TEST_F(RoofWorkTest, ALineTooHighIsSkippedAlone) {
  line({0, 0, 4304, 960, 0, 4304, 303, 1});
  line({0, 0, -12000, 960, 0, 4304, 304, 1});  // 34 m: past 16 bits of mm
  line({0, 480, 4304, 960, 480, 4304, 303, 1});
  EXPECT_EQ(RoofLineCopy(st, t), 1);
  EXPECT_EQ(t.RoofCgLineCnt(1), 2);
  EXPECT_EQ(t.RoofCgLine(1, 2, 2), -48);
}

TEST_F(RoofWorkTest, FloorsAndRepeats) {
  line({0, 0, 4304, 960, 0, 4304, 303, 4});     // floor 4 of a 3-floor plan
  line({0, 0, 4304, 960, 0, 4304, 303, 10});    // floor 0
  line({0, 0, 4304, 960, 0, 4304, 303, -2});    // negative: no floor
  line({0, 0, 4304, 960, 0, 4304, 303, 502});   // floor 2, overhang 50
  line({0, 0, 4304, 960, 0, 4304, 304, 2});     // same values, other kind
  line({960, 0, 4304, 0, 0, 4304, 303, 2});     // reversed: a new edge
  line({0, 0, 4304, 960, 0, 4304, 303, 3});     // same on floor 3
  RoofLineCopy(st, t);
  EXPECT_EQ(t.RoofCgLineCnt(1), 0);
  EXPECT_EQ(t.RoofCgLineCnt(2), 3);
  EXPECT_EQ(t.RoofCgLineCnt(3), 1);
  EXPECT_EQ(t.RoofEdgeCnt(1), 0);
  EXPECT_EQ(t.RoofEdgeCnt(2), 2);
  EXPECT_EQ(t.RoofEdge(2, 7, 1), 3.0f);
  EXPECT_EQ(t.RoofEdgeCnt(3), 1);
  EXPECT_EQ(t.RoofCgFaceCnt(1), 0);
}

TEST_F(RoofWorkTest, TablesGrowPastTheirRoom) {
  for (int i = 0; i < 250; ++i) line({i * 10, 0, 4304, i * 10, 960, 4304, 303, 1});
  RoofLineCopy(st, t);
  EXPECT_EQ(t.RoofCgLineCnt(1), 250);
  EXPECT_EQ(t.RoofEdgeCnt(1), 250);
  EXPECT_EQ(t.RoofCgLine(1, 1, 250), 249);
  EXPECT_EQ(t.RoofEdge(1, 1, 250), 249.0f);
  const Corner c[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  for (int i = 0; i < 230; ++i) addFace(t, 2, c, 3);
  EXPECT_EQ(t.RoofCgFaceCnt(2), 230);
  EXPECT_EQ(t.RoofCgFace(2, 9, 230), 9);
  EXPECT_EQ(t.RoofCgFaceCorners(2, 230), 3);
  EXPECT_EQ(t.RoofCgFace(1, 1, 1), 0);
}

class ElementAdjustTest : public RoofWorkTest {
 protected:
  void elem(int x1, int y1, int x2, int y2, int kind, int code = 0, int height = 0) {
    test::addElem(st, 1, x1, y1, x2, y2, kind);
    const int n = st.PlanElemCnt(1) - 1;
    st.PlanElemTbl(6, 1, n) = int16_t(code);
    st.PlanElemTbl(7, 1, n) = int16_t(height);
  }
  int field(int f, int n) { return st.PlanElemTbl(f, 1, n); }
};

TEST_F(ElementAdjustTest, SidePieceJoinsTheFirstRegisteredDoor) {
  elem(0, 0, 480, 0, 4, 44);          // 1: side piece
  elem(960, 0, 480, 0, 5, 81, 2000);  // 2: registered door sharing (480, 0)
  elem(480, 0, 1440, 0, 5, 82, 2000); // 3: a later one sharing it too
  adjustElements(st);
  EXPECT_EQ(field(5, 1), 0);
  EXPECT_EQ(field(3, 2), 0);  // end 2 = E end 2 -> E end 1
  EXPECT_EQ(field(4, 2), 0);
  EXPECT_EQ(field(1, 3), 480);
}

TEST_F(ElementAdjustTest, WhatIsNotJoined) {
  elem(0, 0, 480, 0, 4, 44);
  elem(480, 0, 960, 0, 5, 75, 2000);  // ordinary fitting
  elem(480, 0, 960, 0, 5, 85, 0);     // registered, no height
  elem(480, 0, 960, 0, 1, 85, 2000);  // a wall
  elem(0, 100, 480, 100, 0, 44);      // a deleted piece with the mark
  elem(480, 100, 960, 100, 5, 85, 2000);
  adjustElements(st);
  EXPECT_EQ(field(5, 1), 4);
  EXPECT_EQ(field(1, 2), 480);
  EXPECT_EQ(field(1, 6), 480);
}

TEST_F(ElementAdjustTest, ColumnsInsideOpenings) {
  elem(0, 0, 960, 0, 2);      // 1: window along x
  elem(480, 0, 480, 0, 3);    // 2: column in its span: deleted
  elem(0, 0, 0, 0, 3);        // 3: at its end: kept
  elem(480, 10, 480, 10, 3);  // 4: off its line: kept
  elem(2000, 960, 2000, 0, 4);  // 5: door along y, ends reversed
  elem(2000, 300, 2000, 300, 3);  // 6: deleted
  elem(0, 0, 960, 960, 2);    // 7: oblique fitting
  elem(480, 480, 480, 480, 3);  // 8: kept
  adjustElements(st);
  EXPECT_EQ(field(5, 2), 0);
  EXPECT_EQ(field(5, 3), 3);
  EXPECT_EQ(field(5, 4), 3);
  EXPECT_EQ(field(5, 6), 0);
  EXPECT_EQ(field(5, 8), 3);
}

}  // namespace
}  // namespace hx::cg::roof
