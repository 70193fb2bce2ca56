/*
 * Tests the mat lines added when a Japanese room is entered with `diag`. Each line is stored as an
 * element {x1, y1, x2, y2, 6}, and its layout is chosen from the mat counts that tatamiCount gives
 * for the room's clear width and height. HeyaLetters is switched off in most tests so that only
 * the lines are counted. Further checks cover the rounding, the order of the lines, wall and
 * module settings, and a full element table.
 */
#include "rooms_fixture.h"
#include "stages/rooms/tatami.h"

using namespace hx;
using namespace hx::test;

using Tatami = RoomFixture;

TEST_F(Tatami, WorkedExampleGivesFourLinesInOrder) {
  st.HeyaLetters = false;
  diag(0, 0, 0, 1440, 1440);
  // The clear run of 1384 starts at 28. One third of it is 461.33 and two thirds are 922.67, which
  // place the inner lines at 489 and 951.
  EXPECT_EQ(elemsOfKind(6), (std::vector<std::array<int, 5>>{{28, 489, 1412, 489, 6},
                                                              {489, 951, 1412, 951, 6},
                                                              {951, 28, 951, 489, 6},
                                                              {489, 489, 489, 1412, 6}}));
  EXPECT_EQ(elems(), 4);
}

TEST(TatamiCount, ClassBoundaries) {
  const struct {
    int run, count;
  } cases[] = {{0, 0},    {2, 0},    {3, 1},    {482, 1},  {483, 2},  {962, 2},  {963, 3},
               {1442, 3}, {1443, 4}, {1922, 4}, {1923, 5}, {2402, 5}, {2403, 6}, {2882, 6},
               {2883, 7}, {-3, 0},   {-480, -1}};
  // The cases fit floor((run − 3) / 480) + 1. For example, 483 gives 2, −3 gives 0 and −480 gives
  // −1.
  for (const auto& c : cases) EXPECT_EQ(tatamiCount(c.run), c.count) << c.run;
}

TEST_F(Tatami, RoomSizesPickTheirLayout) {
  st.HeyaLetters = false;
  struct Case {
    int w, h;
    int lines;  // 0: no layout
  } cases[] = {
      {1018, 960, 1},   // W 962: 2x2
      {1019, 960, 2},   // W 963: 3x2
      {960, 960, 1},    {960, 1440, 2},  {1440, 960, 2},  {1440, 1440, 4}, {1440, 1920, 5},
      {1920, 1440, 5},  {1920, 1920, 7}, {1920, 2400, 8}, {1920, 2880, 9}, {2400, 1920, 8},
      {2880, 1920, 9},
      {1920, 960, 0},   {960, 1920, 0},  {480, 960, 0},   {3360, 1920, 0}, {1440, 2400, 0},
      {2400, 2400, 0},
  };
  int total = 0;
  for (const Case& c : cases) {
    st.KigoElemCnt(1) = 1;
    st.RoomCnt(1) = 1;
    diag(0, 0, 0, c.w, c.h);
    EXPECT_EQ(static_cast<int>(elemsOfKind(6).size()), c.lines) << c.w << "x" << c.h;
    EXPECT_EQ(rooms(), 1);
    // The sizes that are multiples of 480 name each layout exactly once, so their line counts add
    // up to 60.
    if (c.w % 480 == 0 && c.h % 480 == 0) total += c.lines;
  }
  EXPECT_EQ(total, 60);  // every layout once
}

TEST_F(Tatami, LinesAreFractionsOfTheClearRunRoundedHalfToEven) {
  st.HeyaLetters = false;
  diag(0, 0, 0, 960, 961);  // H 905: the line at 452.5 + 28 stores as 480
  EXPECT_EQ(elemsOfKind(6), (std::vector<std::array<int, 5>>{{28, 480, 932, 480, 6}}));
}

TEST_F(Tatami, LayoutsFollowTheAxesAndTheirOrder) {
  st.HeyaLetters = false;
  // 3 along x by 2 along y: the vertical line first.
  diag(0, 0, 0, 1440, 960);
  const auto l = elemsOfKind(6);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0][0], l[0][2]);  // vertical
  EXPECT_EQ(l[1][1], l[1][3]);  // horizontal
  // 6x4: middle vertical before the two horizontal halves.
  st.KigoElemCnt(1) = 1;
  st.RoomCnt(1) = 1;
  diag(0, 0, 0, 2880, 1920);
  const auto m = elemsOfKind(6);
  ASSERT_EQ(m.size(), 9u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m[static_cast<size_t>(i)][0], m[static_cast<size_t>(i)][2]) << i;
  for (int i = 5; i < 9; ++i) EXPECT_EQ(m[static_cast<size_t>(i)][1], m[static_cast<size_t>(i)][3]) << i;
}

TEST_F(Tatami, CountsHoldForEveryValidWallAndModule) {
  st.HeyaLetters = false;
  const struct {
    int wall, module;
  } settings[] = {{50, 2010}, {400, 1800}, {105, 1820}, {400, 2010}, {50, 1800}};
  for (const auto& s : settings) {
    st.KihonSet(8) = static_cast<int16_t>(s.wall);
    st.ModuleLen = static_cast<int16_t>(s.module);
    st.KigoElemCnt(1) = 1;
    st.RoomCnt(1) = 1;
    diag(0, 0, 0, 1440, 1440);
    // Each wall and module pair must still yield the four lines of a 1440 square.
    EXPECT_EQ(elemsOfKind(6).size(), 4u) << s.wall << " " << s.module;
  }
}

TEST_F(Tatami, FullTableStopsTheLayoutWithOneMessage) {
  st.KigoElemCnt(1) = 4499;  // 4498 elements
  diag(0, 0, 0, 1440, 1440);
  // With KigoElemCnt at 4499, only two lines fit. The layout then stops with one full message and
  // no kind-9 element, and the room record is still stored.
  EXPECT_EQ(st.KigoElemCnt(1), 4501);
  EXPECT_EQ(elemsOfKind(6).size(), 2u);
  EXPECT_TRUE(elemsOfKind(9).empty());
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(boxesWith(heyaFullMsg()), 1);
  EXPECT_EQ(rooms(), 1);
}

TEST_F(Tatami, OnlyTheJapaneseRoomGetsMats) {
  st.HeyaLetters = false;
  diag(1, 0, 0, 1440, 1440);
  three(0, 2000, 0, 3440, 0, 3440, 1440);
  // The first room is entered with a kind other than 0, and the second comes from the three-point
  // entry, so neither gets mat lines.
  EXPECT_TRUE(elemsOfKind(6).empty());
}
