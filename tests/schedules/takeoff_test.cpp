// The room finish-area take-off: outline and wall areas, the surface rules,
// room groups, labels, the porch row and the plan's ".S4".
#include <gtest/gtest.h>

#include <QFile>
#include <random>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/safewrite.h"
#include "sample_plan.h"
#include "schedules/surfaces.h"
#include "schedules/takeoff.h"
#include "support/golden.h"

namespace hx {
namespace {

using test::SchedulePlan;

Room makeRoom(int x1, int y1, int x2, int y2, int kind = 2, int x3 = 0, int y3 = 0, int number = 0) {
  PlanTables t;
  resetPlanTables(t);
  const int v[8] = {x1, y1, x2, y2, kind, x3, y3, number};
  for (int k = 0; k < 8; ++k) t.RoomTbl(k + 1, 1, 1) = static_cast<int16_t>(v[k]);
  return room(t, 1, 1);
}

TEST(OutlineArea, RectanglesAndTrianglesCutToHundredths) {
  struct Case {
    Room r;
    int64_t hundredths;
  } const cases[] = {
      {makeRoom(0, 0, 1920, 1440), 993},  // 3.64 × 2.73 = 9.9372
      {makeRoom(0, 0, 960, 960), 331},
      {makeRoom(0, 0, 960, 0, 2, 0, 960, 10000), 165},
      {makeRoom(0, 0, 1920, 960, 2, 0, 960, 10000), 331},
      {makeRoom(0, 0, 480, 480, 2, 0, 480, 10000), 41},  // half a triangle of 0.8281
  };
  for (const Case& c : cases) {
    const std::optional<double> a = SiageRoomArea(c.r, 1820);
    ASSERT_TRUE(a);
    EXPECT_EQ(cutArea(*a), c.hundredths) << c.r.x2 << "," << c.r.y2;
  }
  // A three-point room whose first two points coincide has no base line.
  EXPECT_FALSE(SiageRoomArea(makeRoom(480, 480, 480, 480, 2, 0, 960, 10000), 1820));
}

TEST(OutlineArea, TheCutKeepsWholeStepsAndDropsTheRest) {
  EXPECT_EQ(cutArea(12.3456), 1234);
  EXPECT_EQ(cutArea(2.3), 230);  // 2.3 × 100 lies a hair below 230 in binary
  EXPECT_EQ(cutArea(0.004), 0);
  EXPECT_EQ(cutArea(1.6562, 10), 16);
  EXPECT_EQ(cutArea(-0.5), -50);
}

// A square room of 2 × 2 modules, walled on its outline.
class WallArea : public SchedulePlan {
 protected:
  Room square() { return makeRoom(0, 0, 1920, 1920); }
  void outline(bool lastWall = true) {
    elem(0, 0, 1920, 0, 1);
    elem(0, 0, 0, 1920, 1);
    elem(1920, 0, 1920, 1920, 1);
    if (lastWall) elem(0, 1920, 1920, 1920, 1);
  }
  double area() { return SiageWallArea(st, 1, square(), 2.4); }
};

TEST_F(WallArea, OpeningsOfEachKindAreDeducted) {
  struct Case {
    const char* what;
    int kind, f7;
    double area;
  } const cases[] = {
      {"wall", 1, 0, 34.944},
      {"sash without height", 2, 0, 34.944 - 3.276},
      {"sash of 1100", 2, 1100, 34.944 - 2.002},
      {"sliding door without height", 5, 0, 34.944 - 1.638},
      {"sliding door of 2000", 5, 2000, 34.944 - 3.64},
      {"internal door of 2000", 4, -2000, 34.944 - 3.64},
      {"low wall", 18, 0, 34.944 - 2.548},
      {"hanging wall", 8, 0, 34.944 - 3.276},
      {"bay-window low wall", 318, 0, 34.944},
      {"bay-window sash", 302, 1800, 34.944 - 1.82 * 2.4},
      {"column", 3, 0, 34.944 - 1.82 * 2.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    st.PlanElemCnt(1) = 1;
    outline(false);
    elem(0, 1920, 960, 1920, 1);
    elem(960, 1920, 1920, 1920, c.kind, 0, c.f7);
    EXPECT_NEAR(area(), c.area, 1e-9);
  }
}

TEST_F(WallArea, ElementsBelongByTheirEnds) {
  outline();
  elem(1920, 0, 3840, 0, 1);    // beyond the room
  elem(960, -960, 960, 960, 1); // across its edge
  elem(960, 0, 960, 960, 1);    // inside: counts
  EXPECT_NEAR(area(), 34.944 + 4.368, 1e-9);
  // The emptied slot after the last entry is not scanned.
  st.PlanElemTbl(5, 1, st.PlanElemCnt(1)) = 1;
  st.PlanElemTbl(3, 1, st.PlanElemCnt(1)) = 960;
  EXPECT_NEAR(area(), 34.944 + 4.368, 1e-9);
}

TEST_F(WallArea, AWallOnASharedEdgeCountsInBothRoomsAndOneAcrossCountsInNeither) {
  elem(960, 0, 960, 960, 1);
  elem(0, 960, 1920, 960, 1);
  const Room left = makeRoom(0, 0, 960, 960), right = makeRoom(960, 0, 1920, 960);
  EXPECT_NEAR(SiageWallArea(st, 1, left, 2.4), 4.368, 1e-9);
  EXPECT_NEAR(SiageWallArea(st, 1, right, 2.4), 4.368, 1e-9);
}

TEST_F(WallArea, ThreePointRoomsCountElementsWhoseTestPointsLieInside) {
  const Room t = makeRoom(0, 0, 1920, 0, 2, 0, 1920, 10000);
  elem(0, 0, 1920, 0, 1);      // on the outline: one test point outside
  elem(0, 960, 960, 960, 1);   // inside, ends on the outline: counts whole
  elem(300, 300, 600, 300, 1); // level, inside
  elem(300, 300, 600, 600, 1); // slanted, inside
  const double l = (960 + 300 + std::round(std::sqrt(2.0) * 300)) / 480.0 * 1820 / 2000;
  EXPECT_NEAR(SiageWallArea(st, 1, t, 2.4), l * 2.4, 1e-9);
  // The third corner itself is outside; a point on the first edge inside.
  EXPECT_FALSE(SiageInTriangle(0, 1920, t));
  EXPECT_TRUE(SiageInTriangle(960, 0, t));
  EXPECT_TRUE(SiageInTriangle(100, 100, t));
  EXPECT_FALSE(SiageInTriangle(1500, 1500, t));
  // The line from the point to the third corner parallel to the first edge.
  EXPECT_FALSE(SiageInTriangle(100, 1920, t));
}

TEST_F(WallArea, LongWallsOverflowNoSum) {
  // 40 walls of 1920 units around the room: 76800 units, beyond 16 bits.
  for (int i = 0; i < 40; ++i) elem(0, 0, 1920, 0, 1);
  EXPECT_NEAR(area(), 76800 / 480.0 * 1820 / 2000 * 2.4, 1e-6);
}

// The floor's index must hand every room exactly the elements, in the
// order, that a look at every element finds: steep slants (whose test points
// stray far from the middle), walls across the whole plan, rooms given
// back to front, rooms and elements beyond the others.
TEST(WallIndex, EveryRoomGetsTheSumOfTheFullScan) {
  std::mt19937 rng(7);
  auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  PlanTables t;
  resetPlanTables(t);
  std::vector<PlanElem> elems;
  const int kinds[] = {1, 2, 5, 8, 18, 4};
  for (int i = 1; i <= 1500; ++i) {
    const int x = coord(-3000, 12000), y = coord(-3000, 12000);
    int x2 = x + coord(-1500, 1500), y2 = y + coord(-1500, 1500);
    if (i % 7 == 0) x2 = x + coord(30, 40), y2 = y + coord(2000, 6000);  // steep
    if (i % 97 == 0) x2 = 32000, y2 = coord(-30000, 30000);               // across everything
    const int v[8] = {x, y, x2, y2, kinds[i % 6], 0, i % 3 ? 1100 : 0, 0};
    for (int k = 0; k < 8; ++k) t.PlanElemTbl(k + 1, 1, 1) = static_cast<int16_t>(v[k]);
    elems.push_back(planElem(t, 1, 1));
  }
  const WallElementIndex index(elems);
  std::vector<int> near;
  int withWalls = 0;
  for (int i = 0; i < 600; ++i) {
    const int x = coord(-4000, 13000), y = coord(-4000, 13000);
    const int w = coord(-2500, 2500), h = coord(-2500, 2500);
    const bool triangle = i % 2 == 0;
    const int v[8] = {x, y, x + w, triangle ? y + coord(-200, 200) : y + h, 2, x + coord(-2000, 2000), y + h,
                      triangle ? 10000 : 0};
    for (int k = 0; k < 8; ++k) t.RoomTbl(k + 1, 1, 1) = static_cast<int16_t>(v[k]);
    const Room r = room(t, 1, 1);
    SCOPED_TRACE(i);
    // Equal bit for bit: the openings are summed in the same order.
    const double full = SiageWallArea(elems, 1820, r, 2.4);
    EXPECT_EQ(SiageWallArea(index, 1820, r, 2.4, near), full);
    withWalls += full != 0;
  }
  EXPECT_GT(withWalls, 100);
}

TEST(SurfaceRules, VoidsStairsAndFlagsDecideTheRows) {
  PlanTables t;
  resetPlanTables(t);
  struct Case {
    int kind, floor, flags;
    bool floorRow, ceilRow, wallRow;
  } const cases[] = {
      {2, 1, 1, true, true, true},     {15, 1, 1, false, false, true}, {15, 2, 1, false, true, true},
      {15, 3, 0, false, false, false}, {12, 1, 1, true, false, true},  {12, 2, 1, false, true, true},
      {12, 3, 1, true, true, true},    {2, 1, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " floor " << c.floor << " flags " << c.flags);
    SiageEntry e;
    e.room = makeRoom(0, 0, 960, 960, c.kind);
    e.floorFlag = e.wallFlag = e.ceilFlag = c.flags;
    e.floorArea = e.ceilArea = 331;
    std::vector<int> near;
    SiageSurface(e, WallElementIndex(wallElements(t, c.floor)), t.ModuleLen, c.floor, near);
    EXPECT_EQ(e.floorCode == 1 && e.floorRow == 1 && e.floorArea == 331, c.floorRow);
    EXPECT_EQ(e.ceilCode == 1 && e.ceilRow == 1 && e.ceilArea == 331, c.ceilRow);
    EXPECT_EQ(e.wallCode == 1 && e.wallRow == 1, c.wallRow);
  }
}

TEST(SiageLabel, NameNumberAndSurface) {
  struct Case {
    int kind, number;
    const char16_t* label;
  } const cases[] = {
      {2, 11, u"和室（A1）床"}, {4, 0, u"台所床"},       {2, 10, u"和室（A/）床"},
      {2, 5, u"和室（/5）床"},  {2, 10011, u"和室（A1）床"}, {8, 0, u"洗面所床"},
      {12, 0, u"階段室床"},     {22, 0, u"床"},          {40, 0, u"床"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(siageLabel(makeRoom(0, 0, 960, 960, c.kind, 0, 0, c.number), QStringLiteral("床")),
              QString::fromUtf16(c.label));
}

// A three-point room takes the first record of its own outline, in whichever
// order two records of that outline come; every other room takes the last of
// its kind. A kind outside -99..99 has none. The index keeps the records
// whatever becomes of the caller's list.
TEST(SiageRecords, AThreePointRoomTakesTheFirstRecordOfItsOutline) {
  const Room tri = makeRoom(0, 0, 960, 0, 2, 0, 960, 10000);
  const Room otherTri = makeRoom(0, 0, 960, 0, 2, 0, 480, 10000);
  const Room rect = makeRoom(0, 0, 960, 960, 2);
  const Room far = makeRoom(0, 0, 960, 960, 150), farTri = makeRoom(0, 0, 960, 0, -100, 0, 960, 10000);
  const SiageFinish a{1, 1, 1, 2400}, b{2, 0, 3, 2100}, c{0, 2, 0, 2700};
  struct Case {
    std::vector<SiageRecord> recs;
    Room room;
    std::optional<SiageFinish> finish;
  } const cases[] = {
      {{{tri, a}, {tri, b}}, tri, a},
      {{{tri, b}, {tri, a}}, tri, b},
      {{{tri, a}, {tri, b}, {rect, c}}, tri, a},
      {{{rect, c}, {tri, b}, {tri, a}}, tri, b},
      {{{tri, a}, {tri, b}}, rect, b},            // not three-point: the last of its kind
      {{{tri, a}, {rect, c}}, otherTri, c},       // no record of its outline: likewise
      {{{tri, a}, {rect, c}}, makeRoom(0, 0, 960, 960, 3), std::nullopt},
      {{{far, a}, {rect, c}, {farTri, b}}, far, std::nullopt},
  };
  for (const Case& k : cases) {
    SiageRecordIndex index;
    index.build(std::vector(k.recs));
    const SiageRecord* met = index.lookup(k.room);
    ASSERT_EQ(met != nullptr, k.finish.has_value()) << &k - cases;
    if (met) {
      EXPECT_EQ(met->finish, *k.finish) << &k - cases;
    }
  }
}

class Takeoffs : public SchedulePlan {
 protected:
  std::vector<SiageRow> rows() { return takeOff(st).rows; }
  static SiageRow row(int kind, const char16_t* label, int floor, int64_t hundredths) {
    return {kind, QString::fromUtf16(label), floor, hundredths};
  }
};

class SampleTakeoff : public test::SamplePlan {};

TEST_F(SampleTakeoff, TheSamplePlanGivesItsRoomFinishFile) {
  build();
  HeyaSiage(st, ui);
  test::expectMatchesGolden(QStringLiteral("schedules/sample.S4"), planFile(".S4"));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(Takeoffs, ClosetsStairsAndCorridorsGather) {
  rect(0, 0, 960, 960, 1);        // 3.31
  rect(0, 0, 960, 960, 1, 21);    // numbered closet: a group of its own
  rect(0, 0, 960, 480, 1);        // 1.65
  // A corridor numbered beyond H keeps its place in the sort: met first, it
  // is a group of its own.
  rect(0, 0, 480, 480, 13, 91);
  rect(0, 0, 480, 960, 13);       // gathers every corridor left, numbered or not
  rect(0, 0, 480, 480, 13, 32);
  EXPECT_EQ(rows(), (std::vector<SiageRow>{
                        row(1, u"押入床", 1, 496), row(2, u"押入天井", 1, 496),
                        row(1, u"押入（B1）床", 1, 331), row(2, u"押入（B1）天井", 1, 331),
                        row(1, u"廊下（I1）床", 1, 82), row(2, u"廊下（I1）天井", 1, 82),
                        row(1, u"廊下床", 1, 165 + 82), row(2, u"廊下天井", 1, 165 + 82),
                    }));
}

TEST_F(Takeoffs, PorchesAreCutToTenthsPerRoomAndSummedOnFloorOne) {
  rect(0, 0, 960, 480, 6);
  rect(0, 0, 960, 480, 6, 0, 2);
  tri(0, 0, 960, 0, 0, 960, 6);        // its real area: 1.6562
  tri(0, 0, 0, 0, 0, 960, 6, 0, 2);    // no base line: skipped
  rect(0, 0, 960, 480, 18);            // verandas take no row
  const Takeoff t = takeOff(st);
  EXPECT_EQ(t.rows, (std::vector<SiageRow>{row(1, u"ポーチ土間", 1, 480)}));
  EXPECT_EQ(t.skippedRooms, 1);
}

TEST_F(Takeoffs, EmptyPlansAndFloorCounts) {
  EXPECT_TRUE(rows().empty());
  rect(0, 0, 960, 960, 2, 0, 3);
  st.KihonSet(9) = 2;
  EXPECT_TRUE(rows().empty());
  for (int n : {0, 7}) {
    st.KihonSet(9) = static_cast<int16_t>(n);
    EXPECT_EQ(rows().size(), 2u) << n;
  }
}

TEST_F(Takeoffs, AnEmptyTakeoffStillReplacesTheFileAndLeavesNoTemporary) {
  dir.write(QStringLiteral("TEST.S4"), "1,\"x\",1,\"\",1,\"m\"\r\n");
  HeyaSiage(st, ui);
  EXPECT_TRUE(dir.exists(QStringLiteral("TEST.S4")));
  EXPECT_TRUE(planFile(".S4").isEmpty());
  EXPECT_FALSE(dir.exists(QStringLiteral("TEST.SS")));
}

TEST_F(Takeoffs, SkippedAndUnmatchedRoomsAreToldOnceWithoutBeeps) {
  rect(0, 0, 960, 960, 2);
  rect(0, 0, 960, 960, 3);
  rect(0, 0, 480, 960, 19);                 // bay windows have no finishes
  rect(0, 0, 480, 960, 19, 0, 2);
  tri(0, 0, 0, 0, 960, 960, 2);             // no base line
  tri(0, 0, 960, 0, 0, 960, 3);
  tri(0, 0, 960, 0, 0, 960, 3, 12);
  HeyaSiage(st, ui);
  EXPECT_EQ(ui.beeps, 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("1 室"))) << ui.boxes[0].text.toStdString();
  EXPECT_TRUE(ui.boxes[1].text.contains(QStringLiteral("2 室"))) << ui.boxes[1].text.toStdString();
  EXPECT_EQ(ui.boxes[0].style, mb::OkOnly + mb::Information);
  const Takeoff t = takeOff(st);
  EXPECT_EQ(t.skippedRooms, 1);
  EXPECT_EQ(t.unmatchedRooms, 2);
  // The void rooms of the bay windows give no row; the rooms around them do.
  EXPECT_EQ(t.rows.size(), 2u * 4);
}

TEST_F(Takeoffs, RoomKindsOfAHundredAndMoreAreOutlines) {
  rect(0, 0, 960, 960, 100);
  rect(0, 0, 960, 960, -100);
  rect(0, 0, 960, 960, 99);
  const Takeoff t = takeOff(st);
  EXPECT_EQ(t.rows.size(), 2u);  // kind 99 only, without a name
  EXPECT_EQ(t.unmatchedRooms, 0);
}

TEST_F(Takeoffs, FloorsBeyondTheOldFixedTables) {
  // 600 unnumbered closets: one group of 600 rooms on a floor of 1000.
  for (int i = 0; i < 600; ++i) rect(0, 0, 960, 960, 1);
  for (int i = 0; i < 399; ++i) rect(0, 0, 960, 960, 3);
  rect(0, 0, 960, 1920, 4, 11);  // the last room of the table, and of the sort
  ASSERT_EQ(st.RoomCnt(1), 1001);
  const std::vector<SiageRow> r = rows();
  ASSERT_EQ(r.size(), 2u + 399 * 2 + 2);
  EXPECT_EQ(r[0], row(1, u"押入床", 1, 600 * 331));
  EXPECT_EQ(r.back(), row(2, u"台所（A1）天井", 1, 662));
}

TEST_F(Takeoffs, AFailedWriteIsReportedAndKeepsTheOldFile) {
  rect(0, 0, 960, 960, 2);
  dir.write(QStringLiteral("TEST.S4"), "old\r\n");
  // A full disk; a folder that takes no file is told otherwise (fittingslist_test).
  setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Write ? 28 : 0; });
  ui.answers = {mb::Cancel};
  HeyaSiage(st, ui);
  setFileFaultHook({});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認"));
  EXPECT_EQ(planFile(".S4"), QByteArray("old\r\n"));
}

}  // namespace
}  // namespace hx
