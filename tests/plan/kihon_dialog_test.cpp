/*
 * Drives KihonForm against a fake application environment with a scripted UI. The tests check how
 * load() fills the boxes from the shared settings in st and repairs bad values. They check the two
 * key filters, and that each leave method either stores a box's value or beeps and restores it.
 * They also check what commit() and cancel() write back into st and frame. Most tests call load()
 * first, because the leave methods compare against the values it has stored, such as the
 * foundation of 500.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "app/shell.h"
#include "app/startup.h"
#include "plan/kihon.h"
#include "support/app_env.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::ScriptedUi;
using hx::test::TempDir;

namespace {

// AppEnv supplies st, frame, ui and dir, and form is built on top of them. Stage 99 keeps cancel
// on the menu path; the cancel test switches to stage 2 to reach the edge-kind path.
struct Fixture : hx::test::AppEnv {
  KihonForm form{st, frame, ui};
  Fixture() {
    st.CurStage = 99;
  }
  // Settings 2 to 6 are the five beam heights; Text5[i] edits KihonSet(i + 2), so Text5[4] is
  // KihonSet(6).
  std::array<int, 5> beams() const {
    return {st.KihonSet(2), st.KihonSet(3), st.KihonSet(4), st.KihonSet(5), st.KihonSet(6)};
  }
};

}  // namespace

// Each zeroed or out-of-range setting is repaired on load. A floor count of 0 becomes 3, shown as
// combo index 2 (count minus one). Wall 0 becomes 105, module 0 becomes 1820, and setting 7 of 9
// becomes 1. Zero beams become steps of 3000, and only the first three rows are enabled for three
// floors.
TEST(KihonForm, LoadShowsAndRepairsTheSharedSettings) {
  Fixture f;
  f.st.KihonSet(9) = 0;
  f.st.KihonSet(8) = 0;
  f.st.ModuleLen = 0;
  f.st.KihonSet(7) = 9;
  for (int i = 2; i <= 6; ++i) f.st.KihonSet(i) = 0;
  f.form.load();
  EXPECT_EQ(f.st.KihonSet(9), 3);
  EXPECT_EQ(f.form.comboIndex, 2);
  EXPECT_EQ(f.st.KihonSet(8), 105);
  EXPECT_EQ(f.form.Text3, QStringLiteral("105"));
  EXPECT_EQ(f.st.ModuleLen, 1820);
  EXPECT_EQ(f.st.KihonSet(7), 1);
  EXPECT_EQ(f.beams(), (std::array<int, 5>{3000, 6000, 9000, 12000, 15000}));
  EXPECT_EQ(f.form.rowEnabled, (std::array<bool, 5>{true, true, true, false, false}));
  // The folder box shows the folder without its final "\"; the list is hidden.
  EXPECT_EQ(f.form.Text6 + u'\\', f.dir.stored());
  EXPECT_FALSE(f.form.dirVisible);

  // A beam lower than the one before it is raised to match: 2000 after 3000 becomes 3000, and 8000
  // after 9000 becomes 9000. The boxes are refreshed from the repaired values.
  Fixture g;
  const int16_t b[5] = {3000, 2000, 9000, 8000, 15000};
  for (int i = 0; i < 5; ++i) g.st.KihonSet(i + 2) = b[i];
  g.form.load();
  EXPECT_EQ(g.beams(), (std::array<int, 5>{3000, 3000, 9000, 9000, 15000}));
  EXPECT_EQ(g.form.Text5[3], QStringLiteral("9000"));
}

// A data folder that does not exist gives one message box, and load returns before any repair and
// before the floor combo is set.
TEST(KihonForm, AMissingDataFolderStopsLoading) {
  Fixture f;
  f.st.DataDir[1] = f.dir.stored() + QStringLiteral("GONE\\");
  f.st.ModuleLen = 0;
  f.form.load();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.st.ModuleLen, 0);  // no repair after the failed step
  EXPECT_EQ(f.form.comboIndex, -1);
}

// A result of 0 means the key is dropped. The name filter upper-cases ASCII letters and keeps
// digits, backspace (8) and half-width katakana. The number filter keeps only digits and
// backspace, so '-' can only reach a number box as already-set text.
TEST(KihonForm, KeyFilters) {
  const struct {
    char16_t in, name, number;
  } cases[] = {
      {u'a', u'A', 0}, {u'z', u'Z', 0}, {u'Q', u'Q', 0}, {u'7', u'7', u'7'}, {8, 8, 8},
      {u'\\', 0, 0},   {u'.', 0, 0},    {u' ', 0, 0},    {u'-', 0, 0},       {0xFF76, 0xFF76, 0},  // ｶ
      {0xFF9F, 0xFF9F, 0}, {0x3042, 0, 0}, {0xFF21, 0, 0}, {22, 0, 0},        // あ, Ａ, Ctrl+V
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KihonForm::filterNameKey(QChar(c.in)).unicode(), c.name) << int(c.in);
    EXPECT_EQ(KihonForm::filterNumberKey(QChar(c.in)).unicode(), c.number) << int(c.in);
  }
}

// Leaving the name upper-cases it, removes characters such as '-', ' ' and '!', and cuts it to six
// characters ("abcdefgh" to "ABCDEF"). It keeps kanji, which the key filter would have refused.
// The text is left untouched when it equals st.PlanName.
TEST(KihonForm, LeavingTheNameCleansItUnlessItIsThePlanName) {
  Fixture f;
  f.form.load();
  f.form.Text1 = QStringLiteral("ab-c");
  f.form.leaveName();
  EXPECT_EQ(f.form.Text1, QStringLiteral("ABC"));
  f.form.Text1 = QStringLiteral("abcdefgh");
  f.form.leaveName();
  EXPECT_EQ(f.form.Text1, QStringLiteral("ABCDEF"));
  f.form.Text1 = QStringLiteral("x 漢!");
  f.form.leaveName();
  EXPECT_EQ(f.form.Text1, QStringLiteral("X漢"));
  f.st.PlanName = QStringLiteral("ab-c");
  f.form.Text1 = QStringLiteral("ab-c");
  f.form.leaveName();
  EXPECT_EQ(f.form.Text1, QStringLiteral("ab-c"));
}

// Table rows pick the leave method and its box through member pointers. The stored values after
// load are module 1820, wall 105 and foundation 500. A refused entry, including an empty one,
// beeps once and puts the stored value back. The module accepts 1800 to 2010, and the foundation
// accepts -5000 to 5000.
TEST(KihonForm, NumberBoxesRefuseOutOfRangeValuesAndShowTheStoredOne) {
  struct Case {
    bool (KihonForm::*leave)();
    QString KihonForm::*box;
    const char* text;
    bool ok;
    int stored;
  };
  const Case cases[] = {
      {&KihonForm::leaveModule, &KihonForm::Text2, "1799", false, 1820},
      {&KihonForm::leaveModule, &KihonForm::Text2, "2011", false, 1820},
      {&KihonForm::leaveModule, &KihonForm::Text2, "1800", true, 1800},
      {&KihonForm::leaveModule, &KihonForm::Text2, "2010", true, 2010},
      {&KihonForm::leaveModule, &KihonForm::Text2, "", false, 1820},
      {&KihonForm::leaveWall, &KihonForm::Text3, "49", false, 105},
      {&KihonForm::leaveWall, &KihonForm::Text3, "400", true, 400},
      {&KihonForm::leaveFoundation, &KihonForm::Text4, "0", true, 0},
      {&KihonForm::leaveFoundation, &KihonForm::Text4, "5000", true, 5000},
      {&KihonForm::leaveFoundation, &KihonForm::Text4, "5001", false, 500},
      {&KihonForm::leaveFoundation, &KihonForm::Text4, "", false, 500},
      {&KihonForm::leaveFoundation, &KihonForm::Text4, "-5000", true, -5000},
  };
  // A fresh Fixture per row keeps the beep count at zero and every stored value at its load
  // default.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Fixture f;
    f.form.load();
    f.form.*c.box = QString::fromLatin1(c.text);
    EXPECT_EQ((f.form.*c.leave)(), c.ok);
    EXPECT_EQ(f.ui.beeps, c.ok ? 0 : 1);
    EXPECT_EQ(f.form.*c.box, QString::number(c.stored));
  }
}

// Raising row 1 to 13000 lifts rows 2 and 3 (9000 and 12000) up to it, but not row 4, which is
// already at 15000. Lowering row 0 leaves the rows above it alone.
TEST(KihonForm, BeamHeightsRiseAboveTheEditedFloorAndRefuseBelow) {
  Fixture f;
  f.form.load();
  f.form.Text5[1] = QStringLiteral("13000");
  EXPECT_TRUE(f.form.leaveBeam(1));
  EXPECT_EQ(f.beams(), (std::array<int, 5>{3000, 13000, 13000, 13000, 15000}));
  EXPECT_EQ(f.form.Text5[3], QStringLiteral("13000"));
  f.form.Text5[0] = QStringLiteral("2000");
  EXPECT_TRUE(f.form.leaveBeam(0));
  EXPECT_EQ(f.beams(), (std::array<int, 5>{2000, 13000, 13000, 13000, 15000}));
  // The foundation is the floor for every beam: 400 is refused and the box goes back to 2000,
  // while 500 itself is accepted.
  f.form.Text5[0] = QStringLiteral("400");  // below the foundation of 500
  EXPECT_FALSE(f.form.leaveBeam(0));
  EXPECT_EQ(f.form.Text5[0], QStringLiteral("2000"));
  f.form.Text5[0] = QStringLiteral("500");
  EXPECT_TRUE(f.form.leaveBeam(0));
  // With row 0 now at 500, an empty row 2 reads as 0, which is below the foundation, so it is
  // refused.
  f.form.Text5[2] = QString();  // counts as 0
  EXPECT_FALSE(f.form.leaveBeam(2));
  // Six digits fit the box but not the 16-bit setting: refused, not wrapped.
  f.form.Text5[4] = QStringLiteral("40000");
  EXPECT_FALSE(f.form.leaveBeam(4));
  EXPECT_EQ(f.st.KihonSet(6), 15000);
  f.form.Text5[4] = QStringLiteral("32767");
  EXPECT_TRUE(f.form.leaveBeam(4));
}

// leaveFloors takes a combo index, so index 1 gives two floors and two enabled rows. Lifting still
// reaches disabled row 2: 10000 raises rows 1 and 2, but not 12000 or 15000.
TEST(KihonForm, FloorCountEnablesRowsButKeepsTheirHeights) {
  Fixture f;
  f.form.load();
  f.form.leaveFloors(1);
  EXPECT_EQ(f.st.KihonSet(9), 2);
  EXPECT_EQ(f.form.rowEnabled, (std::array<bool, 5>{true, true, false, false, false}));
  f.form.Text5[0] = QStringLiteral("10000");
  EXPECT_TRUE(f.form.leaveBeam(0));
  EXPECT_EQ(f.beams(), (std::array<int, 5>{10000, 10000, 10000, 12000, 15000}));
}

// Checks run in order: the name must not be blank, must not leave the data folder, and the folder
// must exist. Nothing reaches st until all pass. On success, the folder is stored with a trailing
// backslash, the floor resets to 1, the labels show the name and module, and both menus are
// enabled.
TEST(KihonForm, CommitChecksNameAndFolderThenTakesThem) {
  Fixture f;
  f.form.load();
  for (const char* bad : {"", "      "}) {
    f.form.Text1 = QString::fromLatin1(bad);
    EXPECT_FALSE(f.form.commit());
  }
  EXPECT_EQ(f.ui.boxes.back().text, QStringLiteral("ファイル名を6文字以内で入れて下さい。"));
  EXPECT_EQ(f.ui.boxes.back().title, QStringLiteral("基本設定"));
  EXPECT_EQ(f.ui.boxes.back().style, mb::Exclamation);
  // Names that would leave the data folder are refused.
  for (const char* bad : {"..", "A\\B", "A/B"}) {
    f.form.Text1 = QString::fromLatin1(bad);
    EXPECT_FALSE(f.form.commit()) << bad;
  }
  EXPECT_TRUE(f.st.PlanName.isEmpty());
  // An empty or missing folder is refused: the files would land in the working folder.
  f.form.Text1 = QStringLiteral("NEW1");
  f.form.Text6 = QString();
  EXPECT_FALSE(f.form.commit());
  f.form.Text6 = f.dir.stored() + QStringLiteral("nowhere");
  EXPECT_FALSE(f.form.commit());
  EXPECT_TRUE(f.st.PlanName.isEmpty());

  // host() maps the stored backslash path to a real path, so the folder can be created on disk.
  QDir().mkpath(f.dir.host(QStringLiteral("PLANS")));
  f.form.Text6 = f.dir.stored() + QStringLiteral("PLANS");
  f.st.CurFloor = 3;
  f.frame.menus.setEnabled(QStringLiteral("Fmenu2"), false);
  f.frame.menus.setEnabled(QStringLiteral("Fmenu3"), false);
  ASSERT_TRUE(f.form.commit());
  EXPECT_EQ(f.st.DataDir[1], f.dir.stored() + QStringLiteral("PLANS\\"));
  EXPECT_EQ(f.st.PlanName, QStringLiteral("NEW1"));
  EXPECT_EQ(f.st.CurFloor, 1);
  EXPECT_EQ(f.frame.Label2[0].text, QStringLiteral("NEW1"));
  EXPECT_EQ(f.frame.Label2[1].text, QStringLiteral("1820"));
  EXPECT_TRUE(f.frame.menus.enabled(QStringLiteral("Fmenu2")));
  EXPECT_TRUE(f.frame.menus.enabled(QStringLiteral("Fmenu3")));
}

// Values already accepted by a leave method, such as module 1910, survive cancel, but the typed
// name is dropped. At stage 2, cancel sets EdgeKind from 0 to 1.
TEST(KihonForm, CancelKeepsAcceptedNumbersAndSetsTheMenusOrTheEdgeKind) {
  Fixture f;
  f.form.load();
  f.form.Text2 = QStringLiteral("1910");
  f.form.leaveModule();
  f.form.Text1 = QStringLiteral("ZZZ");
  f.form.cancel();
  EXPECT_EQ(f.st.ModuleLen, 1910);
  EXPECT_TRUE(f.st.PlanName.isEmpty());
  EXPECT_FALSE(f.frame.menus.enabled(QStringLiteral("Fmenu2")));
  EXPECT_FALSE(f.frame.menus.enabled(QStringLiteral("Fmenu3")));

  Fixture g;
  g.st.CurStage = 2;
  g.st.EdgeKind = 0;
  g.form.load();
  g.form.cancel();
  EXPECT_EQ(g.st.EdgeKind, 1);
}

// The row index is shown plus one, so Text5 with index 2 prompts for floor 3, and PromptBuf is
// cleared. Command1 clears the status line, while Command2 leaves the current message in place.
TEST(KihonForm, PromptsGoToTheStatusLine) {
  Fixture f;
  f.st.PromptBuf = QStringLiteral("x");
  f.form.prompt(QStringLiteral("Text5"), 2);
  EXPECT_EQ(f.frame.Msg, QStringLiteral(" 3階の桁高（基礎上端から）を入れて下さい。"));
  EXPECT_TRUE(f.st.PromptBuf.isEmpty());
  f.form.prompt(QStringLiteral("Text4"));
  EXPECT_EQ(f.frame.Msg, QStringLiteral("基礎の高さ(0～5000mm)を入れて下さい。"));
  f.form.prompt(QStringLiteral("Command1"));
  EXPECT_TRUE(f.frame.Msg.isEmpty());
  f.frame.setMsg(QStringLiteral("keep"));
  f.form.prompt(QStringLiteral("Command2"));
  EXPECT_EQ(f.frame.Msg, QStringLiteral("keep"));
}
