#include "rooms_fixture.h"

using namespace hx;
using namespace hx::test;

using RoomInput = RoomFixture;

TEST_F(RoomInput, DiagonalGivenBackwardsIsStoredOrderedAndDrawnOnce) {
  st.HeyaLetters = false;
  diag(1, 1920, 1440, 960, 480);  // 洋室 from lower right to upper left
  ASSERT_EQ(rooms(), 1);
  EXPECT_EQ(room(1), (std::array<int, 8>{960, 480, 1920, 1440, 3, 0, 0, 0}));
  EXPECT_EQ(st.ReqMode, 2);
  EXPECT_EQ(st.CurStep, 0);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].what, 'r');
  EXPECT_EQ(drawn[0].index, 1);
}

TEST_F(RoomInput, EveryRoomCommandStoresItsKind) {
  st.HeyaLetters = false;
  const int kinds[20] = {2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 14, 13, 15, 16, 17, 18, 20, 19, 22};
  for (int cmd = 0; cmd < 20; ++cmd) {
    const double x = 1000.0 * cmd;
    diag(cmd, x, 0, x + 960, 960);
    ASSERT_EQ(rooms(), cmd + 1) << cmd;
    EXPECT_EQ(room(cmd + 1)[4], kinds[cmd]) << cmd;
  }
}

TEST_F(RoomInput, SizeCheckLooksAtTheFirstTwoPointsOnly) {
  struct Case {
    double dx, dy;
    bool stored;
  } cases[] = {
      {5, 5, false}, {-5, -5, false}, {0, 0, false}, {6, 0, true}, {0, 6, true}, {5, 3000, true}, {3000, 0, true},
  };
  st.HeyaLetters = false;
  for (const Case& c : cases) {
    const int before = rooms();
    const int beeps = ui.beeps;
    diag(1, 480, 480, 480 + c.dx, 480 + c.dy);
    EXPECT_EQ(rooms() - before, c.stored ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(ui.beeps - beeps, c.stored ? 0 : 1);
    st.RoomCnt(1) = 1;  // each case on an empty floor
  }
  // A three-point input whose first two points coincide is too small too.
  three(1, 100, 100, 102, 103, 2000, 2000);
  EXPECT_EQ(rooms(), 0);
}

TEST_F(RoomInput, OverlapRuleIsStrictAndSkipsTrianglesAndTreads) {
  st.HeyaLetters = false;
  struct Case {
    int x1, y1, x2, y2;
    bool stored;
  } cases[] = {
      {960, 0, 1920, 960, true},    // shares the right wall
      {0, 960, 960, 1920, true},    // shares the bottom wall
      {960, 960, 1920, 1920, true}, // shares a corner
      {959, 0, 1920, 960, false},   // one unit inside the edge
      {240, 240, 720, 720, false},  // wholly inside
      {-480, -480, 1440, 1440, false},  // contains it
  };
  for (const Case& c : cases) {
    st.RoomCnt(1) = 1;
    putRoom({0, 0, 960, 960, 3, 0, 0, 0});
    ui.boxes.clear();
    diag(1, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(rooms(), c.stored ? 2 : 1) << c.x1 << "," << c.y1;
    if (!c.stored) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, heyaOverlapMsg());
      EXPECT_EQ(ui.boxes[0].title, QStringLiteral("室名設定"));
      EXPECT_EQ(ui.boxes[0].style, mb::OkOnly);
    }
  }
  // Deleted rooms, three-point rooms and tread records take no part.
  st.RoomCnt(1) = 1;
  putRoom({0, 0, 960, 960, 0, 0, 0, 0});
  putRoom({0, 0, 960, 960, 3, 0, 960, 10000});
  putRoom({0, 10000, -10960, 10000, 10960, 10960, -10000, -10960});
  diag(1, 100, 100, 800, 800);
  EXPECT_EQ(rooms(), 4);
  // 出窓 is never tested.
  diag(18, 200, 200, 700, 700);
  EXPECT_EQ(rooms(), 5);
  EXPECT_EQ(room(5)[4], 19);
}

TEST_F(RoomInput, ThreePointRoomIsStoredWithItsFlagAndNothingElse) {
  putRoom({0, 0, 1440, 1440, 3, 0, 0, 0});
  three(0, 0, 0, 1440, 0, 1440, 1440);  // 和室 over an existing room: no overlap check
  ASSERT_EQ(rooms(), 2);
  EXPECT_EQ(room(2), (std::array<int, 8>{0, 0, 1440, 0, 2, 1440, 1440, 10000}));
  EXPECT_EQ(elems(), 0);  // no mats, no letters
  // Three points on one line are stored as well.
  three(1, 0, 3000, 960, 3000, 1920, 3000);
  EXPECT_EQ(rooms(), 3);
}

TEST_F(RoomInput, FullRoomTableRefusesWithTheMessage) {
  st.RoomCnt(1) = 1001;
  diag(3, 0, 0, 960, 480);  // 押入: no cross may follow
  EXPECT_EQ(st.RoomCnt(1), 1001);
  EXPECT_EQ(elems(), 0);
  EXPECT_EQ(boxesWith(heyaFullMsg()), 1);
  EXPECT_EQ(ui.beeps, 1);
  // The 1000th room still fits.
  st.RoomCnt(1) = 1000;
  diag(1, 0, 0, 960, 960);
  EXPECT_EQ(st.RoomCnt(1), 1001);
  EXPECT_EQ(st.RoomTbl(5, 1, 1000), 3);
}

TEST_F(RoomInput, CommandOutsideTheTableStoresNothing) {
  diag(40, 0, 0, 960, 960);
  EXPECT_EQ(rooms(), 0);
  EXPECT_EQ(elems(), 0);
  EXPECT_EQ(ui.beeps, 0);
  diag(40, 0, 0, 2, 2);
  EXPECT_EQ(ui.beeps, 1);  // the size check still runs
}

TEST_F(RoomInput, RoomsGoToTheCurrentFloor) {
  st.CurFloor = 3;
  st.HeyaLetters = false;
  diag(2, 0, 0, 960, 960);
  EXPECT_EQ(rooms(1), 0);
  EXPECT_EQ(rooms(3), 1);
  EXPECT_EQ(room(1, 3)[4], 4);
}

TEST_F(RoomInput, CanvasPointsBeyondTheTableRangeGoToTheErrorBox) {
  // 4000 canvas units are 40000 plan units: the store overflows; the user
  // leaves the input and nothing is stored.
  ui.answers = {mb::Abort};
  st.CurCmd = 1;
  st.CurPtKind = 2;
  st.PtX(1) = 0;
  st.PtY(1) = 0;
  st.PickX = 4000;
  st.PickY = 96;
  HeyaInput(st, ui, view);
  EXPECT_EQ(rooms(), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認"));
}
