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

TEST_F(WallArea, ARectangleCountsThePartOfEachElementInsideIt) {
  outline();
  elem(1920, 0, 3840, 0, 1);    // beyond the room, touching its corner
  elem(960, -960, 960, 960, 1); // across its edge: the half inside
  elem(960, 0, 960, 960, 1);    // inside
  EXPECT_NEAR(area(), 34.944 + 4.368 + 4.368, 1e-9);
  // The emptied slot after the last entry is not scanned.
  st.PlanElemTbl(5, 1, st.PlanElemCnt(1)) = 1;
  st.PlanElemTbl(3, 1, st.PlanElemCnt(1)) = 960;
  EXPECT_NEAR(area(), 34.944 + 4.368 + 4.368, 1e-9);
}

TEST_F(WallArea, AWallOnASharedEdgeCountsInBothRoomsAndOneAlongBothItsPartInEach) {
  elem(960, 0, 960, 960, 1);
  elem(0, 960, 1920, 960, 1);
  const Room left = makeRoom(0, 0, 960, 960), right = makeRoom(960, 0, 1920, 960);
  EXPECT_NEAR(SiageWallArea(st, 1, left, 2.4), 4.368 + 4.368, 1e-9);
  EXPECT_NEAR(SiageWallArea(st, 1, right, 2.4), 4.368 + 4.368, 1e-9);
}

// Small houses drawn twice, with walls drawn whole from corner to corner
// past their openings and with walls in pieces that end at the openings and
// the room corners, each either way round: every room has the wall area
// worked out by hand (the walls that border it times 2.4 m, less each
// opening once) in all four drawings. 960 units are 1.82 m.
struct Piece {
  int x1, y1, x2, y2, kind, f7 = 0;
};
struct WallAreaCase {
  const char* what;
  std::vector<Piece> shared, whole, pieced;  // the walls
  std::vector<Piece> openings;               // fittings and partial walls
  std::vector<std::pair<Room, double>> rooms;
};

constexpr int Sash = 2, Door = 4, Wall = 1, LowWall = 18, HangingWall = 8;

std::vector<WallAreaCase> wallAreaCases() {
  // One room of 3640 × 3640 with its west, north and east walls.
  const std::vector<Piece> three{{0, 0, 0, 1920, Wall}, {0, 0, 1920, 0, Wall}, {1920, 0, 1920, 1920, Wall}};
  const Room square = makeRoom(0, 0, 1920, 1920);
  const double squareWalls = 4 * 3.64 * 2.4;
  auto south = [](int from, int to) {
    std::vector<Piece> p;
    if (from > 0) p.push_back({0, 1920, from, 1920, Wall});
    if (to < 1920) p.push_back({to, 1920, 1920, 1920, Wall});
    return p;
  };
  // The north wall in 40 pieces: more walls than a room keeps at hand.
  std::vector<Piece> manyPieces{{0, 0, 0, 1920, Wall}, {1920, 0, 1920, 1920, Wall}};
  for (int x = 0; x < 1920; x += 48) manyPieces.push_back({x, 0, x + 48, 0, Wall});
  return {
      {"a sash of 1820 on the south wall of a room of many walls", manyPieces, {{0, 1920, 1920, 1920, Wall}},
       south(480, 1440), {{480, 1920, 1440, 1920, Sash, 1800}}, {{square, squareWalls - 1.82 * 1.8}}},
      {"a sash of 1820 on the south wall", three, {{0, 1920, 1920, 1920, Wall}}, south(480, 1440),
       {{480, 1920, 1440, 1920, Sash, 1800}}, {{square, squareWalls - 1.82 * 1.8}}},
      {"a sash at the wall's end", three, {{0, 1920, 1920, 1920, Wall}}, south(0, 960),
       {{0, 1920, 960, 1920, Sash, 1800}}, {{square, squareWalls - 1.82 * 1.8}}},
      {"a door on the east wall", {{0, 0, 0, 1920, Wall}, {0, 0, 1920, 0, Wall}, {0, 1920, 1920, 1920, Wall}},
       {{1920, 0, 1920, 1920, Wall}},
       {{1920, 0, 1920, 960, Wall}, {1920, 1440, 1920, 1920, Wall}},
       {{1920, 960, 1920, 1440, Door, 2000}}, {{square, squareWalls - 0.91 * 2.0}}},
      {"a low wall: 1 m of wall stands over it", three, {{0, 1920, 1920, 1920, Wall}}, south(480, 1440),
       {{480, 1920, 1440, 1920, LowWall}}, {{square, squareWalls - 1.82 * 1.4}}},
      {"a hanging wall: 0.6 m of wall above it", three, {{0, 1920, 1920, 1920, Wall}}, south(480, 1440),
       {{480, 1920, 1440, 1920, HangingWall}}, {{square, squareWalls - 1.82 * 1.8}}},
      {"two rooms side by side, a sash in the west one",
       {{0, 0, 0, 1920, Wall}, {3840, 0, 3840, 1920, Wall}, {1920, 0, 1920, 1920, Wall}},
       {{0, 0, 3840, 0, Wall}, {0, 1920, 3840, 1920, Wall}},
       {{0, 0, 1920, 0, Wall}, {1920, 0, 3840, 0, Wall}, {0, 1920, 480, 1920, Wall}, {1440, 1920, 1920, 1920, Wall},
        {1920, 1920, 3840, 1920, Wall}},
       {{480, 1920, 1440, 1920, Sash, 1800}},
       {{square, squareWalls - 1.82 * 1.8}, {makeRoom(1920, 0, 3840, 1920), squareWalls}}},
      {"an inner wall meeting the outer walls at a T",
       {{0, 0, 1920, 0, Wall}, {0, 1920, 1920, 1920, Wall}, {0, 960, 1920, 960, Wall}},
       {{0, 0, 0, 1920, Wall}, {1920, 0, 1920, 1920, Wall}},
       {{0, 0, 0, 960, Wall}, {0, 960, 0, 1920, Wall}, {1920, 0, 1920, 960, Wall}, {1920, 960, 1920, 1920, Wall}},
       {},
       {{makeRoom(0, 0, 1920, 960), 2 * (3.64 + 1.82) * 2.4}, {makeRoom(0, 960, 1920, 1920), 2 * (3.64 + 1.82) * 2.4}}},
      // A kitchen open to the stair beside it: the east and inner walls run
      // on past the kitchen's corner, and no wall stands between the two.
      {"walls running past the room's corner",
       {{1920, 0, 3840, 0, Wall}, {1920, 2880, 3840, 2880, Wall}},
       {{1920, 0, 1920, 2880, Wall}, {3840, 0, 3840, 2880, Wall}},
       {{1920, 0, 1920, 2400, Wall}, {1920, 2400, 1920, 2880, Wall}, {3840, 0, 3840, 960, Wall},
        {3840, 1440, 3840, 2400, Wall}, {3840, 2400, 3840, 2880, Wall}},
       {{3840, 960, 3840, 1440, Door, 1800}},
       {{makeRoom(1920, 0, 3840, 2400), (3.64 + 4.55 * 2) * 2.4 - 0.91 * 1.8},
        {makeRoom(1920, 2400, 3840, 2880), (3.64 + 0.91 * 2) * 2.4}}},
      // A three-point room counts the walls inside it (its outline's walls
      // have a test point outside): here a partition with a sash.
      {"a three-point room",
       {{0, 0, 1920, 0, Wall}, {0, 0, 0, 1920, Wall}, {1920, 0, 0, 1920, Wall}},
       {{0, 480, 1440, 480, Wall}},
       {{0, 480, 240, 480, Wall}, {720, 480, 1440, 480, Wall}},
       {{240, 480, 720, 480, Sash, 1800}},
       {{makeRoom(0, 0, 1920, 0, 2, 0, 1920, 10000), 2.73 * 2.4 - 0.91 * 1.8}}},
      // A slanted wall across the east wall into the room beside: each room
      // gains the half inside it, 240√5 units.
      {"a slanted wall across the edge between two rooms",
       {{0, 0, 0, 1920, Wall}, {1920, 0, 1920, 1920, Wall}, {1440, 960, 2400, 1440, Wall}},
       {{0, 0, 1920, 0, Wall}, {0, 1920, 1920, 1920, Wall}},
       {{0, 0, 960, 0, Wall}, {960, 0, 1920, 0, Wall}, {0, 1920, 960, 1920, Wall}, {960, 1920, 1920, 1920, Wall}},
       {},
       {{square, squareWalls + 0.455 * std::sqrt(5.0) * 2.4},
        {makeRoom(1920, 0, 3840, 1920), (3.64 + 0.455 * std::sqrt(5.0)) * 2.4}}},
      // A slanted partition of 1820 from the sash's end: one end on the
      // sash's line, so the sash still counts whole.
      {"a slanted partition from a sash's end", {three[0], three[1], three[2], {1440, 1920, 864, 1152, Wall}},
       {{0, 1920, 1920, 1920, Wall}}, south(480, 1440), {{480, 1920, 1440, 1920, Sash, 1800}},
       {{square, squareWalls + 1.82 * 2.4 - 1.82 * 1.8}}},
      // A short piece drawn again over the wall that runs along the sash
      // from its start, listed before it: the sash's last 240 units are
      // bare and count once. Each wall adds its own length (1200, 240 and
      // 480 units on the south side).
      {"two overlapping walls along a sash",
       {three[0], three[1], three[2], {720, 1920, 960, 1920, Wall}, {1440, 1920, 1920, 1920, Wall}},
       {{0, 1920, 1200, 1920, Wall}}, {{0, 1920, 480, 1920, Wall}, {480, 1920, 1200, 1920, Wall}},
       {{480, 1920, 1440, 1920, Sash, 1800}},
       {{square, (3 * 3.64 + 2.275 + 0.455 + 0.91 + 0.455) * 2.4 - 1.82 * 1.8}}},
  };
}

TEST_F(WallArea, WallsDrawnWholeOrInPiecesGiveTheWallsThatBorderEachRoom) {
  for (const WallAreaCase& c : wallAreaCases()) {
    for (const bool whole : {true, false})
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.what << (whole ? ", drawn whole" : ", in pieces")
                                        << (reversed ? ", every element drawn the other way" : ""));
        st.PlanElemCnt(1) = 1;
        for (const auto* list : {&c.shared, whole ? &c.whole : &c.pieced, &c.openings})
          for (const Piece& p : *list) {
            if (reversed) elem(p.x2, p.y2, p.x1, p.y1, p.kind, p.kind == Sash ? 2002 : 0, p.f7, p.f7);
            else elem(p.x1, p.y1, p.x2, p.y2, p.kind, p.kind == Sash ? 2002 : 0, p.f7, p.f7);
          }
        const std::vector<PlanElem> elems = wallElements(st, 1);
        for (const auto& [r, expected] : c.rooms) {
          const double a = SiageWallArea(st, 1, r, 2.4);
          EXPECT_NEAR(a, expected, 1e-9) << "room at " << r.x1 << "," << r.y1;
          EXPECT_EQ(cutArea(a), cutArea(expected)) << "room at " << r.x1 << "," << r.y1;
          EXPECT_EQ(SiageWallArea(elems, 1820, r, 2.4), a);
        }
      }
  }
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

// A house of two floors drawn as a user draws one: outer walls of 7280 ×
// 5460 from corner to corner past their openings (the north and south
// walls cut where the inner wall meets them), an inner wall the full depth;
// on floor 1 a 和室 of 3640 × 5460 with sashes on its south, north and west
// walls, a 台所 of 3640 × 4550 open to a stair room of 3640 × 910 beside
// it, a sash on the 台所's north wall and a door on its east wall; on floor
// 2 two 和室, the west one like floor 1's, the east one with one south sash.
class WholeWalledHouse : public Takeoffs {
 protected:
  void build() {
    for (int f = 1; f <= 2; ++f) {
      elem(0, 0, 1920, 0, 1, 0, 0, 0, f);
      elem(1920, 0, 3840, 0, 1, 0, 0, 0, f);
      elem(3840, 0, 3840, 2880, 1, 0, 0, 0, f);
      elem(3840, 2880, 1920, 2880, 1, 0, 0, 0, f);
      elem(1920, 2880, 0, 2880, 1, 0, 0, 0, f);
      elem(0, 2880, 0, 0, 1, 0, 0, 0, f);
      elem(1920, 0, 1920, 2880, 1, 0, 0, 0, f);
      elem(480, 2880, 1440, 2880, 2, 2002, 1800, 1800, f);
      elem(480, 0, 1440, 0, 2, 2002, 1800, 1800, f);
      elem(0, 960, 0, 1920, 2, 2002, 1800, 1800, f);
    }
    elem(2400, 0, 3360, 0, 2, 2002, 1800, 1800);
    elem(3840, 960, 3840, 1440, 4, 0, 1800, 1800);
    rect(0, 0, 1920, 2880, 2);
    rect(1920, 0, 3840, 2400, 4);
    rect(1920, 2400, 3840, 2880, 12);
    elem(2400, 2880, 3360, 2880, 2, 2002, 1800, 1800, 2);
    rect(0, 0, 1920, 2880, 2, 11, 2);
    rect(1920, 0, 3840, 2880, 2, 12, 2);
  }
};

TEST_F(WholeWalledHouse, EachRoomHasTheWallsThatBorderIt) {
  build();
  // Its walls times 2.4 m less 1.82 × 1.8 m a sash and 0.91 × 1.8 m the door.
  const int64_t west = cutArea(18.2 * 2.4 - 3 * 3.276), kitchen = cutArea(12.74 * 2.4 - 3.276 - 1.638),
                stair = cutArea(5.46 * 2.4), east = cutArea(18.2 * 2.4 - 3.276);
  std::vector<SiageRow> walls;
  for (const SiageRow& r : rows())
    if (r.kind == 3) walls.push_back(r);
  EXPECT_EQ(walls, (std::vector<SiageRow>{row(3, u"和室壁", 1, west), row(3, u"台所壁", 1, kitchen),
                                          row(3, u"階段室壁", 1, stair), row(3, u"和室（A1）壁", 2, west),
                                          row(3, u"和室（A2）壁", 2, east)}));
  EXPECT_EQ(std::vector<int64_t>({west, kitchen, stair, east}), std::vector<int64_t>({3385, 2566, 1310, 4040}));
  HeyaSiage(st, ui);
  test::expectMatchesGolden(QStringLiteral("schedules/wholewalls.S4"), planFile(".S4"));
  EXPECT_TRUE(ui.boxes.empty());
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
