// The fittings executor: which opening a click picks, and what each setting
// stores in fields 6 to 8.
#include "fittings_fixture.h"
#include "stages/fittings/tateguinput.h"

namespace hx::test {
namespace {

using Setting = std::array<int, 3>;

// Gives the pick tests their own suite name over the shared fixture.
class TateguPickTest : public FittingFixture {};

// Openings are hit only exactly on their line, endpoints included. One unit past an end or off a
// horizontal or vertical line misses. A wall takes no fitting, and of two overlapping openings the
// earlier one is returned.
TEST_F(TateguPickTest, PointsOnTheOpeningLineOnly) {
  const int wall = elem(0, 960, 960, 960, 1);
  const int sash = elem(960, 960, 1920, 960, 2, 2000);
  const int door = elem(0, 0, 0, 960, 4, 10000);
  const int slant = elem(0, 2000, 1000, 2500, 6);
  const int over = elem(1200, 960, 1500, 960, 5);
  (void)wall;
  const struct {
    int x, y, want;
  } cases[] = {
      {1000, 960, sash},   {1000, 961, 0},     {1000, 959, 0},     {1920, 960, sash},  {1921, 960, 0},
      {500, 960, 0},  // a wall takes no fitting
      {0, 480, door},      {1, 480, 0},        {0, 961, 0},
      {1300, 960, sash},  // overlapping openings: the lower index wins
      {500, 2259, slant},  // 9 plan units below the slanted line at x 500 (2250)
      {500, 2241, slant},  {500, 2260, 0},     {500, 2240, 0},     {1001, 2500, 0},
  };
  // 0 means no opening was hit.
  for (const auto& c : cases) EXPECT_EQ(TateguPick(st, c.x, c.y), c.want) << c.x << "," << c.y;
  EXPECT_NE(over, sash);
}

// Kinds 2, 4, 5, 6, 7 and 11 are openings, and so are 302, 304 and 306. Kinds 1, 3, 8, 9, 10, 12,
// 18, 0 and -98 are not.
TEST_F(TateguPickTest, EveryOpeningKindAndItsBayWindowForm) {
  for (int kind : {2, 4, 5, 6, 7, 11, 302, 304, 306}) {
    // Resets the floor's element count so each pass adds its element afresh.
    st.PlanElemCnt(1) = 1;
    const int e = elem(0, 0, 960, 0, kind);
    EXPECT_EQ(TateguPick(st, 480, 0), e) << kind;
  }
  for (int kind : {1, 3, 8, 9, 10, 12, 18, 0, -98}) {
    st.PlanElemCnt(1) = 1;
    elem(0, 0, 960, 0, kind);
    EXPECT_EQ(TateguPick(st, 480, 0), 0) << kind;
  }
}

// A click 100 units off the opening asks nothing, beeps nothing and redraws nothing.
TEST_F(TateguPickTest, AClickOnNothingDoesNothing) {
  elem(0, 0, 960, 0, 2);
  click(0, 480, 100);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_TRUE(drawn.empty());
}

// ---------------------------------------------------------------- settings

struct Case {
  // Printed by PrintTo and appended to failures.
  const char* what;
  int cmd;
  int kind, f6, f7, f8;       // the opening before
  std::vector<int> checks;    // ticked accessory boxes
  bool roomBelow;             // a room on the probe side of the horizontal opening
  const char* label;          // Label5 of the command (1 or 2)
  std::vector<int> answers;   // message box answers in order
  Setting want;
};

// Lets gtest print a case by its description rather than its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class TateguSettingTest : public FittingFixture, public ::testing::WithParamInterface<Case> {};

// Only the running command's Label5 slot gets the case's label. The heights entered are 1800 and
// 1700, and the click always lands mid-opening at 480, 960.
TEST_P(TateguSettingTest, StoresTheFields) {
  const Case& c = GetParam();
  heights("1800", "1700");
  st.FormTategu.Label5 = {QString::fromUtf8(c.cmd == 1 ? c.label : ""), QString::fromUtf8(c.cmd == 2 ? c.label : "")};
  st.FormTategu.Check1.fill(0);
  for (int b : c.checks) st.FormTategu.Check1[static_cast<size_t>(b)] = 1;
  if (c.roomBelow) room({0, 960, 960, 1920, 2, 0, 0, 11});
  const int e = elem(0, 960, 960, 960, c.kind, c.f6, c.f7, c.f8);
  ui.answers.assign(c.answers.begin(), c.answers.end());
  click(c.cmd, 480, 960);
  EXPECT_EQ(setting(e), c.want) << c.what;
  // The opening is always drawn again in its present state last.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), (Drawn{'S', e}));
  EXPECT_EQ(st.CurStep, 0);
}

// Short names for message-box answers in the tables.
const int OK = mb::Ok, CANCEL = mb::Cancel, YES = mb::Yes, NO = mb::No;

// Worked rows follow. A sash with a screen and a room on the probe side stores 3102, where the
// hundreds digit 1 marks that side. Internal fitting 05 on 3100 stores 3105 with the heights
// negated. Entrance door 03 becomes 83, and door 19 becomes 99. Lowered with the fixture's
// foundation, field 8 becomes 1700 - 500 + 80 = 1280. Refused or cancelled rows keep their fields
// as they were.
INSTANTIATE_TEST_SUITE_P(
    Table, TateguSettingTest,
    ::testing::Values(
        Case{"sash, screen, room inside", 0, 2, 3000, 0, 0, {0}, true, "", {OK}, {3102, 1800, 1700}},
        Case{"sash, no accessory, outside", 0, 2, 3000, 0, 0, {}, false, "", {OK}, {3001, 1800, 1700}},
        Case{"screen and grille", 0, 2, 3000, 0, 0, {0, 1}, false, "", {OK}, {3016, 1800, 1700}},
        Case{"screen, handrail, right shutter, side 1", 0, 2, 3000, 0, 0, {0, 2, 4}, true, "", {OK}, {3124, 1800, 1700}},
        Case{"right shutter, side 0", 0, 2, 3000, 0, 0, {4}, false, "", {OK}, {3008, 1800, 1700}},
        Case{"left shutter, side 0", 0, 2, 3000, 0, 0, {3}, false, "", {OK}, {3005, 1800, 1700}},
        Case{"left shutter, side 1", 0, 2, 3000, 0, 0, {3}, true, "", {OK}, {3107, 1800, 1700}},
        Case{"left and right: left wins", 0, 2, 3000, 0, 0, {3, 4}, false, "", {OK}, {3005, 1800, 1700}},
        Case{"linked shutters", 0, 2, 3000, 0, 0, {5}, false, "", {OK}, {3009, 1800, 1700}},
        Case{"roller shutter with screen", 0, 2, 3000, 0, 0, {0, 6}, false, "", {OK}, {3022, 1800, 1700}},
        Case{"grille and handrail: refused", 0, 2, 3000, 5, 6, {1, 2}, false, "", {OK}, {3000, 5, 6}},
        Case{"grille and shutter: refused", 0, 2, 3000, 5, 6, {1, 3}, false, "", {OK}, {3000, 5, 6}},
        Case{"exterior replaces the side digit", 0, 2, 3105, -1, -1, {}, false, "", {OK}, {3001, 1800, 1700}},
        Case{"exterior cancelled", 0, 2, 3000, 0, 0, {0}, true, "", {CANCEL}, {3000, 0, 0}},
        Case{"side panel on a door keeps its side", 3, 4, 12145, 0, 0, {0}, false, "", {OK}, {12144, 1800, 1700}},
        Case{"side panel on side 0", 3, 4, 2000, 0, 0, {}, true, "", {OK}, {2044, 1800, 1700}},
        Case{"internal fitting 5", 1, 2, 3100, 0, 0, {}, false, "05ｸﾗｼｯｸD3", {OK}, {3105, -1800, -1700}},
        Case{"internal fitting after an exterior one", 1, 2, 3102, 1800, 1700, {}, false, "80FIX4", {OK}, {3180, -1800, -1700}},
        Case{"internal fitting cancelled", 1, 2, 3100, 0, 0, {}, false, "05", {CANCEL}, {3100, 0, 0}},
        Case{"entrance door 83, not lowered", 2, 4, 10000, 0, 0, {}, false, "03ｶﾞﾚｼﾞ3", {OK, NO}, {10083, 1800, 1700}},
        Case{"entrance door 99, lowered", 2, 4, 10100, 0, 0, {}, false, "19格子3", {OK, YES}, {10199, 1800, 1280}}),
    [](const ::testing::TestParamInfo<Case>& i) { return "case" + std::to_string(i.index); });

// Grille with handrail: the confirmation box (OK/Cancel) comes first, then the accessory notice.
// The fields stay unchanged, and the opening is still redrawn H, E, S.
TEST_F(FittingFixture, RefusedAccessoriesAreNoticedAndTheClickFinishes) {
  ticks({1, 2});
  const int e = elem(0, 0, 960, 0, 2, 2000);
  ui.answers = {mb::Ok};
  click(0, 480, 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("◎設定内容に設定します。"));
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("建具設定"));
  EXPECT_EQ(mb::buttonsOf(ui.boxes[0].style), mb::OkCancel);
  EXPECT_EQ(ui.boxes[1].text, QStringLiteral("※　附属品の内容を確認して下さい｡"));
  EXPECT_EQ(setting(e), (Setting{2000, 0, 0}));
  EXPECT_EQ(drawn, (std::vector<Drawn>{{'H', e}, {'E', e}, {'S', e}}));
}

// A lowered inner height is inner - foundation + 80. Foundation 500 gives 1580, 80 leaves 2000 and
// 30 gives 2050. A result of 0 or below is refused with BadLowering as the third box, while 2079
// still stores 1.
TEST_F(FittingFixture, EntranceDoorLoweredByTheFoundation) {
  const struct {
    int foundation;
    const char* inner;
    int answer;
    int want;  // field 8, or 0 when refused (unchanged)
  } cases[] = {
      {500, "2000", mb::Yes, 1580}, {500, "2000", mb::No, 2000}, {80, "2000", mb::Yes, 2000},
      {2080, "2000", mb::Yes, 0},   {2079, "2000", mb::Yes, 1},  {30, "2000", mb::Yes, 2050},
  };
  // Registered door 01, stored as 81 in field 6.
  st.FormTategu.Label5[1] = QStringLiteral("01ｶﾞﾚｼﾞ1");
  for (const auto& c : cases) {
    st.PlanElemCnt(1) = 1;
    ui.boxes.clear();
    st.KihonSet(1) = static_cast<int16_t>(c.foundation);
    heights("2000", c.inner);
    const int e = elem(0, 0, 960, 0, 4, 10000);
    ui.answers = {mb::Ok, c.answer};
    click(2, 480, 0);
    if (c.want == 0) {
      EXPECT_EQ(setting(e), (Setting{10000, 0, 0})) << c.foundation;
      ASSERT_EQ(ui.boxes.size(), 3u);
      EXPECT_EQ(ui.boxes[2].text, QString::fromUtf8(tategumsg::BadLowering));
    } else {
      EXPECT_EQ(setting(e), (Setting{10081, 2000, c.want})) << c.foundation;
      EXPECT_EQ(ui.boxes[1].text, QStringLiteral("内法高を下げますか？"));
      EXPECT_EQ(mb::buttonsOf(ui.boxes[1].style), mb::YesNo);
    }
  }
}

// Command 1 takes 01 to 80. Command 2 takes 01 to 19 and stores them as 81 to 99. Empty, zero,
// negative, non-digit or larger numbers show BadInternal or BadDoor as the only box, leave the
// fields and draw nothing.
TEST_F(FittingFixture, RegisteredNumbersOutsideTheirRangeAreRefused) {
  const struct {
    int cmd;
    const char* label;
    bool ok;
    int number;  // the registered number field 6 takes (entrance doors from 81)
  } cases[] = {
      {1, "01ﾌﾗｯｼｭ右", true, 1}, {1, "80FIX4", true, 80}, {1, "81", false, 0}, {1, "85", false, 0},
      {1, "00", false, 0},      {1, "", false, 0},        {1, "ab", false, 0}, {2, "01", true, 81},
      {2, "19", true, 99},      {2, "20", false, 0},      {2, "85", false, 0}, {2, "", false, 0},
      {2, "00", false, 0},      {2, "-5", false, 0},
  };
  for (const auto& c : cases) {
    st.PlanElemCnt(1) = 1;
    ui.boxes.clear();
    drawn.clear();
    st.FormTategu.Label5 = {QString::fromUtf8(c.label), QString::fromUtf8(c.label)};
    const int e = elem(0, 0, 960, 0, 4, 10000);
    ui.answers = {mb::Ok, mb::No};
    click(c.cmd, 480, 0);
    if (c.ok) {
      // A non-zero field 7 shows that the heights were stored too.
      EXPECT_NE(setting(e)[1], 0) << c.cmd << " " << c.label;
      EXPECT_EQ(setting(e)[0], 10000 + c.number) << c.cmd << " " << c.label;
      continue;
    }
    EXPECT_EQ(setting(e), (Setting{10000, 0, 0})) << c.cmd << " " << c.label;
    ASSERT_EQ(ui.boxes.size(), 1u) << c.label;
    EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.cmd == 1 ? tategumsg::BadInternal : tategumsg::BadDoor));
    EXPECT_TRUE(drawn.empty());
  }
}

// Each row would store a value outside 16 bits. 32750 keeps its hundreds as 32700, and adding 80
// gives 32780. Heights 40000 and 99999999999 are too large, and inner 32769 negated is -32769.
// OutOfRange is the last box, and the fields are unchanged.
TEST_F(FittingFixture, ValuesThatNoFieldHoldsAreRefused) {
  const struct {
    int cmd;
    int f6;
    const char *h, *i;
  } cases[] = {
      {1, 32750, "1800", "1800"},  // 32700 + 80 would not fit
      {0, 2000, "40000", "1800"},
      {1, 2000, "1800", "32769"},  // negated: -32769
      {2, 2000, "99999999999", "1800"},
  };
  st.FormTategu.Label5 = {QStringLiteral("80"), QStringLiteral("19")};
  for (const auto& c : cases) {
    st.PlanElemCnt(1) = 1;
    ui.boxes.clear();
    heights(c.h, c.i);
    const int e = elem(0, 0, 960, 0, 2, c.f6);
    ui.answers = {mb::Ok, mb::No};
    click(c.cmd, 480, 0);
    EXPECT_EQ(setting(e), (Setting{c.f6, 0, 0})) << c.h;
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, QString::fromUtf8(tategumsg::OutOfRange)) << c.h;
  }
  // The largest values that fit are stored.
  st.PlanElemCnt(1) = 1;
  // The limits just fit: 32680 keeps 32600 and takes 80 back, and inner 32768 negated is -32768.
  heights("1800", "32768");
  const int e = elem(0, 0, 960, 0, 2, 32680);
  ui.answers = {mb::Ok};
  click(1, 480, 0);
  EXPECT_EQ(setting(e), (Setting{32680, -1800, -32768}));
}

// The confirmation names the present setting. Negative heights name the internal fitting from
// field 6's last two digits, so 3105 gives fitting 5's name. A last pair of 00, or positive
// heights on both fields, give fixed texts. A door with field 8 at 0 takes its catalogue name.
TEST_F(FittingFixture, TheRegisteredQuestionNamesThePresentSetting) {
  const struct {
    int f6, f7, f8;
    const char* name;
  } cases[] = {
      {3105, -1800, -1700, "ｸﾗｼｯｸD3"}, {3000, 0, 0, "未設定"},   {10083, 1800, 0, "ｶﾞﾚｼﾞ3"},
      {10083, 1800, 1700, "外部建具"}, {3102, 1800, 1700, "外部建具"},
  };
  st.FormTategu.Label5[0] = QStringLiteral("07両開1");
  heights("1800", "1700");
  for (const auto& c : cases) {
    st.PlanElemCnt(1) = 1;
    ui.boxes.clear();
    elem(0, 0, 960, 0, 2, c.f6, c.f7, c.f8);
    ui.answers = {mb::Cancel};
    click(1, 480, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The names come from the catalogue's slots, blanks kept up to 18 characters.
    const QString name = QString::fromUtf8(c.name);
    // Names read from catalogue slots keep their padding to 18 characters, while the fixed texts
    // do not.
    const QString shown = (c.f7 > 0 && c.f8 > 0) || c.f6 % 100 == 0 ? name : name.leftJustified(18, u' ');
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("選択した建具を設定しますか。\r\n現在の設定 ") + shown +
                                    QStringLiteral("\r\n    建具高 1800㎜\r\n      内法 1700㎜"))
        << c.f6;
  }
}

// With no catalogue, the present setting's name is empty but the new setting is still stored, and
// the file is not created.
TEST_F(FittingFixture, WithoutACatalogueTheNamesAreEmptyAndNothingIsCreated) {
  QFile::remove(dir.host(QStringLiteral("MUTGDAT.qzk")));
  st.FormTategu.Label5[0] = QStringLiteral("05");
  const int e = elem(0, 0, 960, 0, 2, 3000, -1, -1);
  // Field 6 is set directly to an already registered internal value before the click.
  st.PlanElemTbl(6, 1, e) = 3105;
  ui.answers = {mb::Ok};
  click(1, 480, 0);
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("現在の設定 \r\n")));
  EXPECT_EQ(setting(e), (Setting{3105, -1800, -1800}));
  EXPECT_FALSE(dir.exists(QStringLiteral("MUTGDAT.qzk")));
}

// A folder in the file's place raises the error box. Cancel there leaves the click with the fields
// untouched.
TEST_F(FittingFixture, AnUnreadableCatalogueGoesToTheErrorBox) {
  QFile::remove(dir.host(QStringLiteral("MUTGDAT.qzk")));
  dir.write(QStringLiteral("MUTGDAT.qzk/x"), "");  // a folder where the file should be
  st.FormTategu.Label5[0] = QStringLiteral("05");
  const int e = elem(0, 0, 960, 0, 2, 3000);
  ui.answers = {mb::Cancel};  // the error box: leave
  click(1, 480, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認"));
  EXPECT_EQ(setting(e), (Setting{3000, 0, 0}));
}

// Command 4 still picks the opening but asks nothing and changes nothing.
TEST_F(FittingFixture, OtherCommandsPickButSetNothing) {
  const int e = elem(0, 0, 960, 0, 2, 3000);
  click(4, 480, 0);
  EXPECT_EQ(setting(e), (Setting{3000, 0, 0}));
  EXPECT_TRUE(ui.boxes.empty());
}

// Command 0 beeps four times and command 1 beeps twice. Both redraw the opening as H, E, S in that
// order.
TEST_F(FittingFixture, BeepsAndDrawingsAroundTheQuestions) {
  const int e = elem(0, 0, 960, 0, 2, 3000);
  ui.answers = {mb::Ok};
  click(0, 480, 0);
  EXPECT_EQ(ui.beeps, 4);
  EXPECT_EQ(drawn, (std::vector<Drawn>{{'H', e}, {'E', e}, {'S', e}}));
  ui.beeps = 0;
  drawn.clear();
  st.FormTategu.Label5[0] = QStringLiteral("01");
  ui.answers = {mb::Ok};
  click(1, 480, 0);
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_EQ(drawn, (std::vector<Drawn>{{'H', e}, {'E', e}, {'S', e}}));
}

}  // namespace
}  // namespace hx::test
