/*
 * Tests HeimSeiri, which tidies a floor's element table: walls are cut where other walls or
 * columns meet them, and some columns lying close together are dropped. The fixture writes
 * segments into PlanElemTbl fields 1 to 5 (x1, y1, x2, y2, kind), puts fixed codes in fields 6 and
 * 8, and reads back the elements whose kind is nonzero. Each table case resets the tables with
 * initPlanTables, fills them, runs HeimSeiri(st, 3) and compares. Other tests cover crossings
 * whose arithmetic passes 32 bits, codes copied onto cut pieces, stopping when the table is full,
 * and buildM1 running it only when PlanFlag(15) is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "plan/recordfiles.h"
#include "plan_fixture.h"

namespace hx {
namespace {

using Seg = std::array<int, 5>;  // x1, y1, x2, y2, kind

class HeimSeiriTest : public test::PlanTest {
 protected:
  // Elements go in from index 1 of floor f; the codes 66 and 88 let tests see that cut pieces copy
  // the fields of the wall they came from.
  void put(const std::vector<Seg>& elems, int f = 1) {
    int e = 1;
    for (const Seg& s : elems) {
      for (int i = 0; i < 5; ++i) st.PlanElemTbl(i + 1, f, e) = static_cast<int16_t>(s[static_cast<size_t>(i)]);
      st.PlanElemTbl(6, f, e) = 66;
      st.PlanElemTbl(8, f, e) = 88;
      ++e;
    }
    // The count is one past the last element, so two segments give 3, and readers loop while e <
    // count.
    st.PlanElemCnt(f) = static_cast<int16_t>(e);
  }
  // The live elements of the floor, in no particular order.
  std::multiset<Seg> live(int f = 1) {
    std::multiset<Seg> out;
    for (int e = 1; e < st.PlanElemCnt(f); ++e) {
      // Kind 0 marks an element that was removed, such as a merged column, so it is left out.
      if (st.PlanElemTbl(5, f, e) == 0) continue;
      out.insert({st.PlanElemTbl(1, f, e), st.PlanElemTbl(2, f, e), st.PlanElemTbl(3, f, e), st.PlanElemTbl(4, f, e),
                  st.PlanElemTbl(5, f, e)});
    }
    return out;
  }
};

TEST_F(HeimSeiriTest, WallSplit) {
  struct Case {
    const char* what;
    std::vector<Seg> before;
    std::multiset<Seg> after;
  } cases[] = {
      {"an X becomes four walls meeting at the crossing",
       {{0, 0, 9600, 0, 1}, {4800, -4800, 4800, 4800, 1}},
       {{0, 0, 4800, 0, 1}, {4800, 0, 9600, 0, 1}, {4800, -4800, 4800, 0, 1}, {4800, 0, 4800, 4800, 1}}},
      {"a T cuts the through wall; the ending wall stays whole",
       {{0, 0, 9600, 0, 1}, {4800, 0, 4800, 4800, 1}},
       {{0, 0, 4800, 0, 1}, {4800, 0, 9600, 0, 1}, {4800, 0, 4800, 4800, 1}}},
      {"a column on the wall's line cuts it",
       {{0, 0, 9600, 0, 1}, {4800, 0, 0, 0, 3}},
       {{0, 0, 4800, 0, 1}, {4800, 0, 9600, 0, 1}, {4800, 0, 0, 0, 3}}},
      {"a column one unit off a horizontal wall cuts nothing",
       {{0, 0, 9600, 0, 1}, {4800, 1, 0, 0, 3}},
       {{0, 0, 9600, 0, 1}, {4800, 1, 0, 0, 3}}},
      {"a column one unit off a vertical wall cuts nothing",
       {{0, 0, 0, 9600, 1}, {1, 4800, 0, 0, 3}},
       {{0, 0, 0, 9600, 1}, {1, 4800, 0, 0, 3}}},
      {"a column on a sloping wall's line cuts it",
       {{0, 0, 960, 480, 1}, {480, 240, 0, 0, 12}},
       {{0, 0, 480, 240, 1}, {480, 240, 960, 480, 1}, {480, 240, 0, 0, 12}}},
      {"a crossing within 20 of the wall's start leaves it whole (the other wall is cut)",
       {{0, 0, 9600, 0, 1}, {19, -4800, 19, 4800, 1}},
       {{0, 0, 9600, 0, 1}, {19, -4800, 19, 0, 1}, {19, 0, 19, 4800, 1}}},
      {"a sash along a wall never cuts it",
       {{0, 0, 9600, 0, 1}, {2400, 0, 4800, 0, 4}},
       {{0, 0, 9600, 0, 1}, {2400, 0, 4800, 0, 4}}},
      {"a bay-window wall is never cut but cuts the wall it crosses",
       {{0, 0, 9600, 0, 301}, {4800, -4800, 4800, 4800, 1}},
       {{0, 0, 9600, 0, 301}, {4800, -4800, 4800, 0, 1}, {4800, 0, 4800, 4800, 1}}},
      {"a crossing point is rounded half to even: (4800, 0.5) becomes (4800, 0)",
       {{0, 0, 9600, 1, 1}, {4800, -100, 4800, 100, 1}},
       {{0, 0, 4800, 0, 1}, {4800, 0, 9600, 1, 1}, {4800, -100, 4800, 0, 1}, {4800, 0, 4800, 100, 1}}},
  };
  for (const Case& c : cases) {
    initPlanTables(st);
    put(c.before);
    HeimSeiri(st, 3);
    // The multiset compares the pieces whatever order they were appended in.
    EXPECT_EQ(live(), c.after) << c.what;
  }
}

// The crossing of two long sloping walls: the determinant and the
// numerators pass 32 bits.
TEST_F(HeimSeiriTest, FarCoordinatesCrossExactly) {
  put({{-30000, -20000, 30000, 20000, 1}, {-30000, 20000, 30000, -10000, 1}});
  HeimSeiri(st, 3);
  ASSERT_GE(st.PlanElemCnt(1), 4);
  // (4285.71, 2857.14) rounded.
  EXPECT_EQ(st.PlanElemTbl(3, 1, 1), 4286);
  EXPECT_EQ(st.PlanElemTbl(4, 1, 1), 2857);
  // The far half of the first wall is appended as element 3 and keeps the old end at 30000.
  EXPECT_EQ(st.PlanElemTbl(1, 1, 3), 4286);
  EXPECT_EQ(st.PlanElemTbl(2, 1, 3), 2857);
  EXPECT_EQ(st.PlanElemTbl(3, 1, 3), 30000);
}

TEST_F(HeimSeiriTest, PiecesCarryTheWallsCodes) {
  put({{0, 0, 9600, 0, 1}, {4800, -4800, 4800, 4800, 1}});
  st.PlanElemTbl(7, 1, 1) = 2400;
  HeimSeiri(st, 3);
  // The two walls became four pieces, in elements 1 to 4, so the count is 5.
  ASSERT_EQ(st.PlanElemCnt(1), 5);
  EXPECT_EQ(st.PlanElemTbl(3, 1, 1), 4800);
  EXPECT_EQ(st.PlanElemTbl(1, 1, 3), 4800);
  EXPECT_EQ(st.PlanElemTbl(3, 1, 3), 9600);
  EXPECT_EQ(st.PlanElemTbl(6, 1, 3), 66);
  EXPECT_EQ(st.PlanElemTbl(7, 1, 3), 2400);
  EXPECT_EQ(st.PlanElemTbl(8, 1, 3), 88);
  // Field 9 of the new piece is zero, and field 7 is copied from the cut wall.
  EXPECT_EQ(st.PlanElemTbl(9, 1, 3), 0);
}

TEST_F(HeimSeiriTest, ColumnMerge) {
  struct Case {
    const char* what;
    std::vector<Seg> before;
    std::vector<int> kindsAfter;
  } cases[] = {
      {"same class 25 apart: the later one goes", {{0, 0, 0, 0, 3}, {25, 25, 0, 0, 3}}, {3, 0}},
      {"different classes 25 apart: the earlier one goes", {{0, 0, 0, 0, 3}, {25, 25, 0, 0, 9}}, {0, 9}},
      {"a half column and a later column at one point: the later goes", {{0, 0, 0, 0, 9}, {0, 0, 0, 0, 3}}, {9, 0}},
      {"30 apart stay", {{0, 0, 0, 0, 3}, {30, 0, 0, 0, 3}}, {3, 3}},
      {"sized columns take no part", {{0, 0, 0, 0, 12}, {5, 5, 0, 0, 12}}, {12, 12}},
      {"bay-window columns count by class", {{0, 0, 0, 0, 303}, {10, 10, 0, 0, 3}}, {303, 0}},
  };
  for (const Case& c : cases) {
    initPlanTables(st);
    put(c.before);
    HeimSeiri(st, 3);
    std::vector<int> kinds;
    // The kinds are read by index, removed elements included, so a 0 shows which column went.
    for (int e = 1; e < st.PlanElemCnt(1); ++e) kinds.push_back(st.PlanElemTbl(5, 1, e));
    EXPECT_EQ(kinds, c.kindsAfter) << c.what;
  }
}

// The cuts stop when the table has no room for another piece.
TEST_F(HeimSeiriTest, StopsCuttingWhenTheTableIsFull) {
  // The element range is 1 to 10; the seven segments fill 1 to 7, which leaves room for only three
  // pieces.
  st.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{1, 10});
  put({{0, 0, 9600, 0, 1},
       {8000, -1000, 8000, 1000, 1},
       {7000, -1000, 7000, 1000, 1},
       {6000, -1000, 6000, 1000, 1},
       {5000, -1000, 5000, 1000, 1},
       {4000, -1000, 4000, 1000, 1},
       {3000, -1000, 3000, 1000, 1}});
  HeimSeiri(st, 3);
  // The three pieces took elements 8 to 10: the through wall was cut at 8000, 7000 and 6000, and
  // it ends at 6000.
  EXPECT_EQ(st.PlanElemCnt(1), 11);
  EXPECT_EQ(st.PlanElemTbl(3, 1, 1), 6000);
  EXPECT_EQ(st.PlanElemTbl(1, 1, 10), 6000);
  EXPECT_EQ(st.PlanElemTbl(3, 1, 10), 7000);
  // Once the table is full, the crossing walls are not cut.
  EXPECT_EQ(st.PlanElemTbl(4, 1, 2), 1000) << "the crossing walls stay whole";
}

TEST_F(HeimSeiriTest, SkipsAFloorPastItsCapacity) {
  st.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{0, 3010});
  put({{0, 0, 9600, 0, 1}, {4800, -4800, 4800, 4800, 1}});
  // A count of 3001 lies past the floor's capacity, so the floor is left as it is; the range up to
  // 3010 keeps that count a valid index.
  st.PlanElemCnt(1) = 3001;
  HeimSeiri(st, 3);
  EXPECT_EQ(st.PlanElemCnt(1), 3001);
  EXPECT_EQ(st.PlanElemTbl(3, 1, 1), 9600);
}

TEST_F(HeimSeiriTest, SaveRunsItOnlyWhenAsked) {
  put({{0, 0, 9600, 0, 1}, {4800, -4800, 4800, 4800, 1}});
  FloorBoxes box{};
  buildM1(st, box, {});
  // With flag 15 unset, the save does no tidying.
  EXPECT_EQ(st.PlanElemCnt(1), 3);
  st.PlanFlag(15) = 1;
  buildM1(st, box, {});
  EXPECT_EQ(st.PlanElemCnt(1), 5);
  // The save clears the flag after it tidies.
  EXPECT_EQ(st.PlanFlag(15), 0);
  // A 3D build leaves the flag table in another shape: no tidying then.
  put({{0, 0, 9600, 0, 1}, {4800, -4800, 4800, 4800, 1}});
  // After the redim the flag table has no index 15, so nothing is tidied.
  st.PlanFlag.redim(Range{1, 3});
  buildM1(st, box, {});
  EXPECT_EQ(st.PlanElemCnt(1), 3);
}

}  // namespace
}  // namespace hx
