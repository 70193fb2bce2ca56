/*
 * Tests the room-number command 27 and its helpers. HeyaNoCode turns a list index into a
 * letter-and-digit code, a click stores that code in field 8 of every room record it falls in, and
 * HeyaTriHit decides hits for three-point rooms. Triangle records keep their 10000 flag with the
 * code added, while deleted and tread records are left alone.
 */
#include "rooms_fixture.h"

using namespace hx;
using namespace hx::test;

using RoomNumber = RoomFixture;

// Index i from 1 to 72 gives letter (i-1)/9+1 and digit (i-1)%9+1, e.g. 64 gives 8 and 1, so 81; 0
// and any index outside the list give 0.
TEST(RoomNumberCode, ListEntriesGiveLetterAndDigit) {
  const struct {
    int index, code;
  } cases[] = {{0, 0}, {1, 11}, {9, 19}, {10, 21}, {18, 29}, {19, 31}, {64, 81}, {72, 89}, {73, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(HeyaNoCode(c.index), c.code) << c.index;
}

// A click on the shared wall hits both adjoining rooms, so edges count as inside; there is one
// beep per room numbered.
TEST_F(RoomNumber, EveryRoomUnderTheClickIsNumbered) {
  putRoom({0, 0, 960, 960, 3, 0, 0, 0});
  putRoom({960, 0, 1920, 960, 2, 0, 0, 0});
  putRoom({0, 960, 960, 1920, 3, 0, 0, 0});
  st.HeyaRoomNoIdx = 1;  // Ａ１
  click(27, 960, 480);   // on the shared wall
  EXPECT_EQ(room(1)[7], 11);
  EXPECT_EQ(room(2)[7], 11);
  EXPECT_EQ(room(3)[7], 0);
  EXPECT_EQ(ui.beeps, 2);
  // Cross-hair off, then the room-stage view with the labels.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].what, 'c');
  EXPECT_EQ(drawn[1].what, 'A');
  // The number stays on the first room when given to another.
  click(27, 480, 1440);
  EXPECT_EQ(room(1)[7], 11);
  EXPECT_EQ(room(3)[7], 11);
  // なし takes it away.
  st.HeyaRoomNoIdx = 0;
  click(27, 100, 100);
  EXPECT_EQ(room(1)[7], 0);
}

// Field 8 is reset to the bare flag before each click, so a hit must give exactly 10000 plus 89.
TEST_F(RoomNumber, TrianglesKeepTheirFlag) {
  putRoom({0, 0, 960, 0, 2, 0, 960, 10000});
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {
      {100, 100, true}, {0, 0, true},      {960, 0, true},    {480, 0, true},
      {0, 960, false},  {900, 900, false}, {-10, 100, false}, {100, -1, false},
  };
  st.HeyaRoomNoIdx = 72;  // Ｈ９
  for (const Case& c : cases) {
    st.RoomTbl(8, 1, 1) = 10000;
    click(27, c.x, c.y);
    EXPECT_EQ(room(1)[7], c.hit ? 10089 : 10000) << c.x << "," << c.y;
  }
  st.HeyaRoomNoIdx = 0;
  click(27, 100, 100);
  EXPECT_EQ(room(1)[7], 10000);
}

// The tread keeps its field 8 of 10960 and the deleted room stays 0, while the kind-12 stair
// region gets code 21 and the only beep.
TEST_F(RoomNumber, TreadsAndDeletedRecordsAreNeverNumbered) {
  putRoom({0, 0, 960, 960, 0, 0, 0, 0});                                // deleted
  putRoom({0, 10000, 10960, 10000, 10960, 10960, 10000, 10960});      // tread
  putRoom({0, 0, 960, 2000, 12, 0, 0, 0});                              // stair region
  st.HeyaRoomNoIdx = 10;
  click(27, 480, 480);
  EXPECT_EQ(room(1)[7], 0);
  EXPECT_EQ(room(2)[7], 10960);
  EXPECT_EQ(room(3)[7], 21);
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(RoomNumber, ClickOutsideChangesNothingButRedraws) {
  putRoom({0, 0, 960, 960, 3, 0, 0, 0});
  st.HeyaRoomNoIdx = 5;
  click(27, 2000, 2000);
  EXPECT_EQ(room(1)[7], 0);
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_EQ(drawn.size(), 2u);
}

// Both corners on the first side and the point (480, 480) on the far side hit, yet the third
// corner itself does not.
TEST(RoomTriangle, HitRule) {
  // Corners P1 (0, 0), P2 (960, 0), P3 (0, 960).
  EXPECT_TRUE(HeyaTriHit(0, 0, 960, 0, 0, 960, 300, 300));
  EXPECT_TRUE(HeyaTriHit(0, 0, 960, 0, 0, 960, 480, 480));  // on the far side
  EXPECT_FALSE(HeyaTriHit(0, 0, 960, 0, 0, 960, 0, 960));   // the third corner itself
  EXPECT_FALSE(HeyaTriHit(0, 0, 960, 0, 0, 960, 481, 481));
  EXPECT_FALSE(HeyaTriHit(0, 0, 960, 0, 0, 960, 0, 1000));  // beyond the third corner
}
