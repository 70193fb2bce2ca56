#include "rooms_fixture.h"

using namespace hx;
using namespace hx::test;

using RoomDelete = RoomFixture;

namespace {
using E = std::array<int, 5>;
}

TEST_F(RoomDelete, LinesAreCutAtTheBorder) {
  struct Case {
    const char* what;
    E line;
    std::vector<E> after;  // the entry, then any appended piece
  } cases[] = {
      {"through", {0, 500, 3000, 500, 1}, {{0, 500, 1000, 500, 1}, {2000, 500, 3000, 500, 1}}},
      {"short first piece", {995, 500, 3000, 500, 1}, {{2000, 500, 3000, 500, 1}}},
      {"one end inside", {1500, 500, 3000, 500, 2}, {{2000, 500, 3000, 500, 2}}},
      {"other end inside", {0, 500, 1500, 500, 2}, {{0, 500, 1000, 500, 2}}},
      {"vertical", {1500, -500, 1500, 2000, 7}, {{1500, -500, 1500, 0, 7}, {1500, 1000, 1500, 2000, 7}}},
      {"along the top side", {0, 0, 3000, 0, 1}, {{0, 0, 1000, 0, 1}, {2000, 0, 3000, 0, 1}}},
      {"through two corners", {0, -1000, 3000, 2000, 1}, {{0, -1000, 1000, 0, 1}, {2000, 1000, 3000, 2000, 1}}},
      {"beside a corner", {500, 0, 1500, -1000, 1}, {{500, 0, 1500, -1000, 1}}},
      {"inside", {1100, 100, 1900, 900, 1}, {{1100, 100, 1900, 900, 0}}},
      {"on the border", {1000, 0, 2000, 0, 1}, {{1000, 0, 2000, 0, 0}}},
      {"outside", {0, 1500, 3000, 1500, 1}, {{0, 1500, 3000, 1500, 1}}},
      {"dimension line", {1100, 100, 1900, 900, 4}, {{1100, 100, 1900, 900, 4}}},
      {"dimension value", {0, 500, 3000, 500, 10}, {{0, 500, 3000, 500, 10}}},
  };
  for (const Case& c : cases) {
    st.KigoElemCnt(1) = 1;
    putElem(c.line);
    diag(26, 1000, 0, 2000, 1000);
    ASSERT_EQ(static_cast<size_t>(elems()), c.after.size()) << c.what;
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(elem(static_cast<int>(i) + 1), c.after[i]) << c.what;
  }
}

TEST_F(RoomDelete, WholeElementsGoOnlyWhenInside) {
  struct Case {
    const char* what;
    E e;
    bool gone;
  } cases[] = {
      {"tatami inside", {1000, 500, 2000, 500, 6}, true},
      {"tatami crossing", {500, 500, 1500, 500, 6}, false},
      {"symbol row inside", {1100, 100, 1200, 200, 14}, true},
      {"kind 8 point", {1000, 1000, 5000, 5000, 8}, true},
      {"kind 8 outside", {999, 1000, 1500, 500, 8}, false},
      {"letter cell inside", {1000, 16, 0, -31880, 9}, true},
      {"letter cell over the right", {1985, 500, 0, -31880, 9}, false},
      {"letter cell over the top", {1500, 15, 0, -31880, 9}, false},
      {"circle inside", {1500, 500, 500, 0, 1000}, true},
      {"circle one unit out", {1500, 500, 501, 0, 1000}, false},
      // An arc of a quarter turn from 0 to pi/2: ends (1900, 500) and (1500, 100).
      {"arc ends inside", {1500, 500, 400, 0, 1005 + 1570}, true},
      {"arc end outside", {1500, 500, 600, 0, 1005 + 1570}, false},
  };
  for (const Case& c : cases) {
    st.KigoElemCnt(1) = 1;
    putElem(c.e);
    diag(26, 1000, 0, 2000, 1000);
    EXPECT_EQ(elems(), 1) << c.what;
    EXPECT_EQ(st.KigoElemTbl(5, 1, 1) == 0, c.gone) << c.what;
  }
}

TEST_F(RoomDelete, CircleTestDoesNotOverflow) {
  putElem({32000, 500, 2000, 0, 1000});  // its right edge is beyond 16 bits
  diag(26, 0, 0, 30000, 1000);
  EXPECT_EQ(st.KigoElemTbl(5, 1, 1), 1000);
  EXPECT_TRUE(ui.boxes.empty());  // no error box
}

TEST_F(RoomDelete, RoomsAndTreadsByTheirCorners) {
  putRoom({1000, 0, 2000, 1000, 3, 0, 0, 0});      // equals the region
  putRoom({1000, 0, 2001, 1000, 3, 0, 0, 0});      // one unit beyond
  putRoom({1100, 100, 1900, 900, 2, 5000, 5000, 10000});  // triangle: third point ignored
  putRoom({1900, 900, 900, 100, 2, 0, 0, 10000});  // stored backwards: compared as stored
  // A tread inside and one reaching out; the signs carry the step bits.
  putRoom({1100, 10100, -11900, 10100, 11900, -10500, -11100, 10500});
  putRoom({1100, 10100, -11900, 10100, 12100, -10500, -11100, 10500});
  putRoom({1500, 500, 1600, 600, 0, 0, 0, 0});  // already deleted
  diag(26, 1000, 0, 2000, 1000);
  std::vector<int> kinds;
  for (int i = 1; i <= rooms(); ++i) kinds.push_back(st.RoomTbl(5, 1, i));
  EXPECT_EQ(kinds, (std::vector<int>{0, 3, 0, 0, 0, 12100, 0}));
  EXPECT_EQ(rooms(), 7);
  // Redrawn, then a beep.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().what, 'H');
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(RoomDelete, EmptyRegionStillRedrawsAndBeeps) {
  diag(26, 0, 0, 960, 960);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].what, 'H');
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(RoomDelete, TooSmallRegionDeletesNothing) {
  putElem({1000, 1000, 1001, 1001, 1});
  diag(26, 1000, 1000, 1003, 1003);
  EXPECT_EQ(st.KigoElemTbl(5, 1, 1), 1);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(RoomDelete, FullTableLeavesTheLineToSplitWhole) {
  putElem({1100, 100, 1200, 200, 1});  // inside: goes first
  putElem({0, 500, 3000, 500, 1});     // would split: no room for its second piece
  putRoom({1000, 0, 2000, 1000, 3, 0, 0, 0});
  st.KigoElemCnt(1) = 4501;
  diag(26, 1000, 0, 2000, 1000);
  EXPECT_EQ(st.KigoElemTbl(5, 1, 1), 0);
  EXPECT_EQ(elem(2), (E{0, 500, 3000, 500, 1}));  // not shortened
  EXPECT_EQ(st.KigoElemCnt(1), 4501);
  EXPECT_EQ(st.RoomTbl(5, 1, 1), 3);  // the room pass does not run
  EXPECT_EQ(boxesWith(heyaFullMsg()), 1);
  // A line whose first piece is dropped needs no room and is still cut.
  st.KigoElemTbl(1, 1, 2) = 995;
  ui.boxes.clear();
  diag(26, 1000, 0, 2000, 1000);
  EXPECT_EQ(elem(2), (E{2000, 500, 3000, 500, 1}));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RoomDelete, PiecesAddedDuringThePassStay) {
  putElem({0, 500, 3000, 500, 1});
  putElem({0, 700, 3000, 700, 2});
  diag(26, 1000, 0, 2000, 1000);
  ASSERT_EQ(elems(), 4);
  EXPECT_EQ(elem(3), (E{2000, 500, 3000, 500, 1}));
  EXPECT_EQ(elem(4), (E{2000, 700, 3000, 700, 2}));
  // The pieces were drawn as they were added, before the full redraw.
  std::vector<char> what;
  for (const Drawn& d : drawn) what.push_back(d.what);
  EXPECT_EQ(what, (std::vector<char>{'e', 'e', 'H'}));
}
