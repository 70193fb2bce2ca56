/*
 * Checks the marks the room command stores as elements: crossed diagonals for closets and voids,
 * spaced lines for board floors, an outline and letters for balconies, and name letters placed by
 * kind, shape and size. Each test drives HeyaInput through the fixture's diag and reads the
 * element table back by kind, and letter codes are compared as CP932 byte pairs built by code().
 * The last test fills the element table to its edge and checks that the room is kept while the
 * marks stop at the first one that does not fit.
 */
#include "base/cp932.h"
#include "rooms_fixture.h"

using namespace hx;
using namespace hx::test;

using RoomMarks = RoomFixture;

namespace {
// Packs the first two CP932 bytes of a character, lead byte high, into a signed 16-bit value; for
// the bytes 83 78 that is 0x8378 = 33656, which wraps to -31880.
int16_t code(const char16_t* ch) {
  const QByteArray b = toCp932(QString::fromUtf16(ch));
  return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint8_t>(b[0]) << 8) | static_cast<uint8_t>(b[1])));
}
}  // namespace

// Each diagonal is inset 28 from every side, so a 960 by 480 region gives corners 28..932 by
// 28..452; closets store kind 1 and voids kind 2.
TEST_F(RoomMarks, ClosetAndVoidGetTheDiagonalsOfTheClearRectangle) {
  st.HeyaLetters = false;
  diag(3, 0, 0, 960, 480);
  EXPECT_EQ(elemsOfKind(1), (std::vector<std::array<int, 5>>{{28, 28, 932, 452, 1}, {28, 452, 932, 28, 1}}));
  diag(13, 0, 960, 960, 1440);
  EXPECT_EQ(elemsOfKind(2), (std::vector<std::array<int, 5>>{{28, 988, 932, 1412, 2}, {28, 1412, 932, 988, 2}}));
  // Room first, then its elements, each drawn as it is stored.
  ASSERT_GE(drawn.size(), 3u);
  // The room is drawn first, then each element as it is stored, so indexes 1 and 2 are the CurStep
  // values seen by those element draws.
  EXPECT_EQ(drawn[0].what, 'r');
  EXPECT_EQ(drawn[1].what, 'e');
  EXPECT_EQ(drawn[1].index, 1);
  EXPECT_EQ(drawn[2].index, 2);
}

// Lines run 80 apart starting 80 in from the first side and stop 40 short of the far side; a room
// wider than deep gets horizontal lines, and the 480 by 480 case shows that a square room gets
// vertical ones.
TEST_F(RoomMarks, BoardFloorLineCounts) {
  st.HeyaLetters = false;
  struct Case {
    int w, h;
    int lines;
    bool horizontal;
  } cases[] = {
      {960, 480, 5, true},  {960, 520, 6, true},  {960, 600, 6, true}, {960, 100, 0, true},
      {960, 120, 0, true},  {960, 121, 1, true},  {480, 480, 5, false}, {480, 960, 5, false},
      {600, 2000, 6, false},
  };
  // Counts are reset on each pass, so every case starts from an empty floor.
  for (const Case& c : cases) {
    st.RoomCnt(1) = 1;
    st.KigoElemCnt(1) = 1;
    diag(14, 960, 960, 960 + c.w, 960 + c.h);
    const auto lines = elemsOfKind(1);
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.w << "x" << c.h;
    for (int i = 0; i < c.lines; ++i) {
      const auto& e = lines[static_cast<size_t>(i)];
      if (c.horizontal) {
        EXPECT_EQ(e, (std::array<int, 5>{1000, 960 + 80 * (i + 1), 960 + c.w - 40, 960 + 80 * (i + 1), 1}));
      } else {
        EXPECT_EQ(e, (std::array<int, 5>{960 + 80 * (i + 1), 1000, 960 + 80 * (i + 1), 960 + c.h - 40, 1}));
      }
    }
  }
}

TEST_F(RoomMarks, BalconyGetsItsOutlineAndFourLetters) {
  diag(16, 0, 0, 1920, 960);
  // The outline is inset 28 like the diagonals and stored as four separate lines: top, bottom,
  // left and right.
  EXPECT_EQ(elemsOfKind(1), (std::vector<std::array<int, 5>>{{28, 28, 1892, 28, 1},
                                                              {28, 932, 1892, 932, 1},
                                                              {28, 28, 28, 932, 1},
                                                              {1892, 28, 1892, 932, 1}}));
  const auto letters = elemsOfKind(9);
  ASSERT_EQ(letters.size(), 4u);
  const char16_t* chars[] = {u"ベ", u"ラ", u"ン", u"ダ"};
  // Wide balconies set the four letters in a row 160 apart, the first 300 left of the centre, with
  // y 74 below the centre; field 3 is 0 and field 4 holds the character code.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(letters[static_cast<size_t>(i)], (std::array<int, 5>{960 - 300 + 160 * i, 480 + 74, 0,
                                                                    code(chars[i]), 9}));
  EXPECT_EQ(letters[0][3], -31880);  // ベ is 83 78
  // Deeper than wide: stacked from the top.
  diag(16, 3000, 0, 3960, 1920);
  const auto up = elemsOfKind(9);
  ASSERT_EQ(up.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(up[static_cast<size_t>(4 + i)][0], 3480 - 75);
    EXPECT_EQ(up[static_cast<size_t>(4 + i)][1], 960 - 250 + 160 * i + 74);
  }
}

TEST_F(RoomMarks, NameLettersByKindShapeAndSize) {
  struct Case {
    int cmd;
    int w, h;
    // The third value is stored in field 3, which separates the two names that share one spot in
    // the small 和室 case.
    std::vector<std::array<int, 3>> letters;  // x, y, position of each letter (y as stored)
  } cases[] = {
      // Two-character names, wide and upright.
      {4, 960, 480, {{330, 314, 0}, {482, 314, 0}}},
      {4, 480, 960, {{165, 478, 0}, {165, 630, 0}}},
      // Square rooms count as wide.
      {8, 960, 960, {{330, 554, 0}, {482, 554, 0}}},
      // 和室, 洋室, 台所: side by side by position, none below the size limit.
      {0, 70, 70, {{-115, 109, 0}, {-115, 109, 1}}},
      {1, 60, 70, {}},
      {2, 480, 480, {{90, 314, 0}, {90, 314, 1}}},
      // No letters for ポーチ, 廊下, 出窓, 事務所, その他.
      {5, 960, 960, {}}, {12, 960, 960, {}}, {18, 960, 960, {}}, {17, 960, 960, {}}, {19, 960, 960, {}},
  };
  for (const Case& c : cases) {
    st.RoomCnt(1) = 1;
    st.KigoElemCnt(1) = 1;
    diag(c.cmd, 0, 0, c.w, c.h);
    const auto got = elemsOfKind(9);
    ASSERT_EQ(got.size(), c.letters.size()) << c.cmd << " " << c.w << "x" << c.h;
    // Only commands 0, 1, 2 and 4 get their own names; every other command, here only 8, is
    // compared against 浴室.
    const QString name = c.cmd == 0 ? QStringLiteral("和室") : c.cmd == 1 ? QStringLiteral("洋室")
                         : c.cmd == 2 ? QStringLiteral("台所") : c.cmd == 4 ? QStringLiteral("玄関")
                                                                : QStringLiteral("浴室");
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i][0], c.letters[i][0]) << c.cmd;
      EXPECT_EQ(got[i][1], c.letters[i][1]) << c.cmd;
      EXPECT_EQ(got[i][2], c.letters[i][2]) << c.cmd;
      // Letter i must carry the CP932 code of character i of the expected name.
      EXPECT_EQ(got[i][3], code(reinterpret_cast<const char16_t*>(name.mid(static_cast<int>(i), 1).utf16())));
    }
  }
}

// With letters off, the closet still stores its 2 diagonals and the 和室 its 4 kind-6 mats.
TEST_F(RoomMarks, LettersOffKeepsTheLineMarks) {
  st.HeyaLetters = false;
  diag(3, 0, 0, 960, 960);
  diag(0, 2000, 0, 3440, 1440);
  EXPECT_TRUE(elemsOfKind(9).empty());
  EXPECT_EQ(elemsOfKind(1).size(), 2u);
  EXPECT_EQ(elemsOfKind(6).size(), 4u);
}

// A count of 4500 leaves only slot 4500 free, so the first diagonal fits and the second raises the
// full message once, after which no letters are attempted.
TEST_F(RoomMarks, FullElementTableKeepsTheRoomAndTheMarksBefore) {
  st.KigoElemCnt(1) = 4500;  // 4499 elements
  diag(3, 0, 0, 960, 480);
  EXPECT_EQ(rooms(), 1);
  EXPECT_EQ(st.KigoElemCnt(1), 4501);
  EXPECT_EQ(elem(4500), (std::array<int, 5>{28, 28, 932, 452, 1}));
  EXPECT_EQ(boxesWith(heyaFullMsg()), 1);  // once; no letters attempted after
  EXPECT_EQ(ui.boxes.size(), 1u);
}
