/*
 * Tests how three entered points become stair records on floor 1: a region record of kind 12 (two
 * for an oblique entrance), followed by tread records whose corners and step data are packed by
 * encodeTread and read back with decodeTread. The fixture's `stair` feeds each case through the
 * same three-point entry that rooms use, and `treads` decodes every record from a given index on.
 * Each loop case first sets RoomCnt(1) to 1, so its region lands at record 1 and its treads start
 * at record 2. Other checks cover the step-count dialog, the straight and winder layouts, the
 * refusals, and the pure helpers DansuCheck, StairAngle and StairInset.
 */
#include "rooms_fixture.h"
#include "stages/rooms/stairs.h"

using namespace hx;
using namespace hx::test;


namespace {
using Q = std::array<int, 8>;        // x1 y1 x2 y2 x3 y3 x4 y4 for reading

Q q(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { return {x1, y1, x2, y2, x3, y3, x4, y4}; }
}  // namespace

class RoomStairs : public RoomFixture {
 protected:
  // The shape is raised by 20 before it reaches the fixture's three-point entry. In these tests
  // shape 0 is a straight flight, 5 is a landing and 1 to 4 are winders.
  void stair(int shape, double x1, double y1, double x2, double y2, double x3, double y3) {
    three(20 + shape, x1, y1, x2, y2, x3, y3);
  }
  // The treads stored from record `from` on, read back.
  std::vector<TreadInfo> treads(int from) const {
    std::vector<TreadInfo> out;
    // The loop runs to rooms() inclusive and flags any record in that span that is not a tread
    // kind, so a stray region record among the treads fails the test.
    for (int i = from; i <= rooms(); ++i) {
      TreadFields f;
      for (int k = 0; k < 8; ++k) f[static_cast<size_t>(k)] = st.RoomTbl(k + 1, 1, i);
      EXPECT_TRUE(isTreadKind(f[4])) << i;
      out.push_back(decodeTread(f));
    }
    return out;
  }
  static Q corners(const TreadInfo& t) { return q(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], t.x[3], t.y[3]); }
};

TEST_F(RoomStairs, StraightFlightTakesTheProposedCount) {
  stair(0, 0, 0, 960, 0, 100, 2000);
  ASSERT_EQ(ui.dialogs, (std::vector<QString>{QStringLiteral("FormDansu")}));
  // The dialog is seeded with a proposed count of 16 for a 2000 depth, and the treads come out 125
  // deep (2000 / 16).
  EXPECT_EQ(st.DlgAnswer, QStringLiteral(" 16"));
  EXPECT_EQ(room(1), (std::array<int, 8>{0, 0, 960, 2000, 12, 0, 0, 0}));
  const auto t = treads(2);
  ASSERT_EQ(t.size(), 16u);
  for (int i = 1; i <= 16; ++i) {
    const TreadInfo& r = t[static_cast<size_t>(i - 1)];
    // Each tread spans x 36 to 924, an inset of 36 from both sides of the 960 width, and tread i
    // covers y 125·(i−1) to 125·i. For example, tread 3 runs from 250 to 375.
    EXPECT_EQ(corners(r), q(36, 125 * (i - 1), 924, 125 * (i - 1), 924, 125 * i, 36, 125 * i)) << i;
    EXPECT_EQ(r.step, i);
    EXPECT_FALSE(r.down);
  }
  // Region first, each record drawn as it is stored.
  EXPECT_EQ(drawn.size(), 17u);
}

TEST_F(RoomStairs, StraightFlightCounts) {
  struct Case {
    const char* answer;
    double depth;
    int treads, going;
  } cases[] = {
      {"10", 2000, 10, 200}, {"16", 2000, 16, 125}, {"", 2000, 16, 125}, {"abc", 2000, 16, 125},
      {"19", 30, 20, 2},     {"1", 2000, 1, 2000},
  };
  for (const Case& c : cases) {
    // Setting RoomCnt(1) to 1 empties the table so that every case is read from record 2.
    st.RoomCnt(1) = 1;
    ui.inputs[QStringLiteral("FormDansu")] = {QString::fromUtf8(c.answer)};
    // The third point sits off the middle so that (0, 0) is the near end.
    stair(0, 0, 0, 960, 0, 300, c.depth);
    const auto t = treads(2);
    ASSERT_EQ(static_cast<int>(t.size()), c.treads) << c.answer;
    // This is the depth of the last tread. "10" over 2000 gives 200, while an empty answer and
    // "abc" both fall back to the proposed 16 and give 125.
    EXPECT_EQ(t.back().y[2] - t.back().y[1], c.going) << c.answer;
  }
}

TEST_F(RoomStairs, LandingIsOneTreadWithoutAsking) {
  stair(5, 0, 0, 960, 0, 100, 2000);
  EXPECT_TRUE(ui.dialogs.empty());
  const auto t = treads(2);
  ASSERT_EQ(t.size(), 1u);
  // A landing is one tread over the whole depth, with the same 36 inset at the sides.
  EXPECT_EQ(corners(t[0]), q(36, 0, 924, 0, 924, 2000, 36, 2000));
}

TEST_F(RoomStairs, WindersOfTheSquare) {
  struct Case {
    int shape;
    std::vector<Q> treads;
  } cases[] = {
      {3, {q(0, 0, 924, 0, 924, 924, 0, 0), q(0, 0, 924, 924, 924, 924, 0, 924)}},
      {4, {q(960, 0, 36, 0, 36, 924, 960, 0), q(960, 0, 36, 924, 36, 924, 960, 924)}},
      {1, {q(0, 0, 924, 0, 924, 533, 0, 0), q(0, 0, 924, 533, 924, 924, 533, 924), q(0, 0, 533, 924, 0, 924, 0, 0)}},
      {2, {q(960, 0, 36, 0, 36, 533, 960, 0), q(960, 0, 36, 533, 36, 924, 427, 924),
           q(960, 0, 427, 924, 960, 924, 960, 0)}},
  };
  // Shape 4 mirrors shape 3, and shape 2 mirrors shape 1, about x = 480: 924 pairs with 36 and 533
  // with 427. A triangular tread repeats its first corner as its fourth.
  for (const Case& c : cases) {
    st.RoomCnt(1) = 1;
    stair(c.shape, 0, 0, 960, 0, 0, 960);
    EXPECT_EQ(room(1), (std::array<int, 8>{0, 0, 960, 960, 12, 0, 0, 0}));
    const auto t = treads(2);
    ASSERT_EQ(t.size(), c.treads.size()) << c.shape;
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(corners(t[i]), c.treads[i]) << c.shape << " tread " << i;
  }
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(RoomStairs, EntranceClickedEitherWayGivesTheSameRecords) {
  stair(1, 0, 0, 1920, 0, 300, 960);
  std::vector<std::array<int, 8>> a;
  for (int i = 1; i <= rooms(); ++i) a.push_back(room(i));
  st.RoomCnt(1) = 1;
  stair(1, 1920, 0, 0, 0, 300, 960);
  std::vector<std::array<int, 8>> b;
  for (int i = 1; i <= rooms(); ++i) b.push_back(room(i));
  // Swapping P1 and P2 must give the same region and the same three treads, so the order of the
  // entrance clicks does not matter.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.size(), 4u);
}

TEST_F(RoomStairs, ObliqueEntranceStoresTwoTriangles) {
  stair(5, 0, 0, 960, 960, -960, 960);
  ASSERT_EQ(rooms(), 3);
  // The oblique entrance is split into two region records of kind 12, each with nonzero sixth to
  // eighth fields, before the single landing tread.
  EXPECT_EQ(room(1), (std::array<int, 8>{0, 0, -960, 960, 12, 0, 1920, 10000}));
  EXPECT_EQ(room(2), (std::array<int, 8>{0, 0, 0, 1920, 12, 960, 960, 10000}));
  EXPECT_TRUE(isTreadKind(room(3)[4]));
}

TEST_F(RoomStairs, NearEndFollowsTheFootOfTheThirdPoint) {
  struct Case {
    double x3, y3;
    std::array<int, 8> region;
  } cases[] = {
      {480, 960, {0, 0, 960, 960, 12, 0, 0, 0}},   // foot in the middle: P2 is near
      {1300, 0, {0, 0, 960, 0, 12, 0, 0, 0}},      // on the line beyond one end: zero depth
      {-500, -960, {0, -960, 960, 0, 12, 0, 0, 0}},  // beyond the other end, above
  };
  for (const Case& c : cases) {
    st.RoomCnt(1) = 1;
    // The foot of P3 on the P1–P2 line picks the near end. When P3 lies on the line itself, the
    // region has zero depth ({0,0,960,0}).
    stair(5, 0, 0, 960, 0, c.x3, c.y3);
    EXPECT_EQ(room(1), c.region) << c.x3;
  }
  // Which end is near does not move the pivot of a winder: it follows the
  // turn as the walker sees it.
  st.RoomCnt(1) = 1;
  stair(3, 0, 0, 960, 0, 480, 960);
  // Even with P2 as the near end, the first winder tread keeps its pivot at (0,0).
  EXPECT_EQ(corners(treads(2)[0]), q(0, 0, 924, 0, 924, 924, 0, 0));
}

TEST_F(RoomStairs, PointsTooCloseStoreNothingSilently) {
  stair(0, 0, 0, 239, 239, 0, 2000);
  stair(0, 0, 0, 960, 0, 100, 200);
  stair(0, 0, 0, 960, 0, 1100, 230);
  // None of the three inputs stores a record, and none raises a beep, a message box or a dialog.
  EXPECT_EQ(rooms(), 0);
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(RoomStairs, StepNumbersAndDirection) {
  struct Case {
    const char* text;
    int dir;
    int first;
    bool down;
  } cases[] = {
      {"1", 0, 1, false}, {"3", 1, 3, true}, {"", 0, 0, false},
      {"0", 1, 0, true},  // down even from step 0
      {"", 1, 0, true},   {"62", 0, 62, false},
  };
  for (const Case& c : cases) {
    st.RoomCnt(1) = 1;
    st.HeyaStepText = QString::fromUtf8(c.text);
    st.HeyaStairDir = static_cast<int16_t>(c.dir);
    stair(5, 0, 0, 960, 0, 100, 960);
    ASSERT_EQ(rooms(), 2);
    TreadFields f;
    for (int k = 0; k < 8; ++k) f[static_cast<size_t>(k)] = st.RoomTbl(k + 1, 1, 2);
    // The stored step is masked to 6 bits, so 62 stays 62. A downward flight shows up as a
    // negative second field, even from step 0.
    EXPECT_EQ(decodeTread(f).step, c.first & 63) << c.text;
    EXPECT_EQ(decodeTread(f).down, c.down) << c.text;
    EXPECT_EQ(f[1] < 0, c.down);
  }
}

TEST(StairTread, SignBitsCarryTheStepNumber) {
  Tread t;
  t.x = {100, 200, 300, 400};
  t.y = {10, 20, 30, 40};
  const TreadFields five = encodeTread(t, 5, false);
  // In the expected record the first value stays as given, and every other value is shifted by
  // 10000 and signed according to the step and direction. Step 64 encodes the same as step 0.
  EXPECT_EQ(five, (TreadFields{100, 10010, -10200, -10020, -10300, 10030, -10400, 10040}));
  EXPECT_EQ(encodeTread(t, 64, false), encodeTread(t, 0, false));
  const TreadFields down = encodeTread(t, 63, true);
  EXPECT_EQ(down[1], -10010);
  const TreadInfo back = decodeTread(down);
  EXPECT_EQ(back.step, 63);
  EXPECT_TRUE(back.down);
  EXPECT_EQ(back.x, (std::array<int, 4>{100, 200, 300, 400}));
  EXPECT_EQ(back.y, (std::array<int, 4>{10, 20, 30, 40}));
  // Corners near the ends of the offset range.
  Tread edge;
  edge.x = {-20000, TreadCoordMin, TreadCoordMax, 0};
  edge.y = {TreadCoordMin, 0, 0, TreadCoordMax};
  EXPECT_TRUE(treadFits(edge));
  // Every step from 0 to 63, in both directions, must still encode as a tread kind at the extremes
  // of the coordinate range.
  for (int s = 0; s < 64; ++s) EXPECT_TRUE(isTreadKind(encodeTread(edge, s, s % 2)[4])) << s;
  edge.y[2] = TreadCoordMin - 1;
  EXPECT_FALSE(treadFits(edge));
}

TEST_F(RoomStairs, CornersOutsideTheOffsetRangeAreRefused) {
  const struct {
    double y1, y3;
  } cases[] = {{-9500, -9900}, {22000, 23000}};
  for (const auto& c : cases) {
    ui.boxes.clear();
    stair(0, 0, c.y1, 960, c.y1, 100, c.y3);
    EXPECT_EQ(rooms(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, heyaStairRangeMsg());
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("室名設定"));
  }
  // Just inside the range: stored.
  stair(5, 0, -9500, 960, -9500, 100, -9899);
  EXPECT_EQ(rooms(), 2);
}

TEST_F(RoomStairs, FullRoomTableKeepsTheRecordsBefore) {
  // With RoomCnt at 998, records 998 to 1000 are free. The region goes in at 998, the table fills
  // and a single full message appears, while the records before 998 stay as they were.
  st.RoomCnt(1) = 998;  // room for three more
  stair(0, 0, 0, 960, 0, 100, 2000);
  EXPECT_EQ(st.RoomCnt(1), 1001);
  EXPECT_EQ(st.RoomTbl(5, 1, 998), 12);
  EXPECT_EQ(boxesWith(heyaFullMsg()), 1);
}

TEST(StairDansu, EntryCheck) {
  const struct {
    const char* text;
    int value;  // 0: refused
  } cases[] = {{"7", 7}, {" 7", 7}, {"1 9", 19}, {"19.4", 19}, {"7.5", 8}, {"abc", 0}, {"0", 0},
               {"20", 0}, {"", 0},  {"-3", 0},   {"1e1", 10}};
  for (const auto& c : cases) {
    // The cases show DansuCheck ignoring spaces, rounding decimals ("7.5" gives 8), reading "1e1"
    // as 10 and refusing anything outside 1 to 19 once rounded.
    const auto v = DansuCheck(QString::fromUtf8(c.text));
    EXPECT_EQ(v.value_or(0), c.value) << c.text;
  }
}

TEST(StairGeometry, AngleAndInset) {
  EXPECT_DOUBLE_EQ(StairAngle(0, 5), StairPi / 2);
  EXPECT_DOUBLE_EQ(StairAngle(0, -5), 3 * StairPi / 2);
  // A zero vector gives the same angle as a straight downward one, 3π/2.
  EXPECT_DOUBLE_EQ(StairAngle(0, 0), 3 * StairPi / 2);
  EXPECT_DOUBLE_EQ(StairAngle(-1, 0), StairPi);
  EXPECT_NEAR(StairAngle(1, -1), 2 * StairPi - StairPi / 4, 1e-5);
  EXPECT_DOUBLE_EQ(StairInset(105, 1820), 36);
  EXPECT_DOUBLE_EQ(StairInset(400, 1800), 10 * (21 / 2.0 + 0.1) + 10);
}

TEST_F(RoomStairs, WindersOfLongRegions) {
  struct Case {
    const char* what;
    double x2, x3, y3;
    std::vector<Q> treads;
  } cases[] = {
      // Both rays reach the outer side: two triangles, then the far quadrilateral.
      {"deep", 960, 0, 1920,
       {q(0, 0, 924, 0, 924, 533, 0, 0), q(0, 0, 924, 533, 924, 1600, 0, 0), q(0, 0, 924, 1600, 924, 1884, 0, 1884)}},
      // Both rays reach the back wall: the quadrilateral first, then triangles.
      {"wide", 1920, 0, 960,
       {q(0, 0, 1884, 0, 1884, 924, 1600, 924), q(0, 0, 1600, 924, 533, 924, 0, 0),
        q(0, 0, 533, 924, 0, 924, 0, 0)}},
  };
  for (const Case& c : cases) {
    st.RoomCnt(1) = 1;
    stair(1, 0, 0, c.x2, 0, c.x3, c.y3);
    const auto t = treads(2);
    ASSERT_EQ(t.size(), c.treads.size()) << c.what;
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(corners(t[i]), c.treads[i]) << c.what << " tread " << i;
  }
}

TEST_F(RoomStairs, DegenerateWindersStayWithinTheirTreadCount) {
  // Zero depth and an oblique entrance: whatever the rays find, at most m
  // treads, every one stored as a tread record.
  const struct {
    int shape;
    double x1, y1, x2, y2, x3, y3;
  } cases[] = {{1, 0, 0, 960, 0, 1300, 0}, {3, 0, 0, 960, 0, 1300, 0}, {2, 0, 0, 960, 480, -480, 960},
               {4, 0, 0, 960, 480, -480, 960}, {1, 0, 0, 300, 2000, 2000, 0}};
  for (const auto& c : cases) {
    st.RoomCnt(1) = 1;
    stair(c.shape, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    int regions = 0, treadsStored = 0;
    for (int i = 1; i <= rooms(); ++i) (isTreadKind(st.RoomTbl(5, 1, i)) ? treadsStored : regions)++;
    EXPECT_GE(regions, 1) << c.shape;
    // Shapes 1 and 2 may store at most three treads and shapes 3 and 4 at most two, with at least
    // one region record whatever the rays hit.
    EXPECT_LE(treadsStored, c.shape <= 2 ? 3 : 2) << c.shape;
  }
}
