#include "catalogue/picker.h"

#include <gtest/gtest.h>

#include "app/state.h"
#include "catalogue/symfile.h"
#include "fixtures.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::nameRecords;
using hx::test::putRow;
using hx::test::ScriptedUi;
using hx::test::TempDir;

namespace {

struct Fixture {
  TempDir dir;
  AppState st;
  ScriptedUi ui;
  Fixture() {
    st.AppDir = dir.stored();
    st.KihonSet.redim(Range{1, 15});
    st.KihonSet(8) = 105;
    // MUHDAT: names marked "H", symbol 2 is a frame and a wall.
    QByteArray muh = nameRecords('H');
    muh.replace(0, 1, "H");
    muh.resize(64 * 256, '\0');
    QByteArray rec(256, '\0');
    putRow(rec, 12, 0, {0, 0, 960, 480, 19, 0});
    putRow(rec, 12, 1, {0, 0, 960, 0, 1, 0});
    muh.replace(5 * 256, 256, rec);
    dir.write("MUHDAT.qzk", muh);
    // MULPDAT: names marked "C", only the name records and one more.
    QByteArray mulp = nameRecords('C');
    mulp.replace(0, 1, "C");
    mulp.resize(5 * 256, '\0');
    dir.write("MULPDAT.qzk", mulp);
  }
};

}  // namespace

TEST(Picker, ListsTheFileOfTheCurrentStage) {
  struct Case {
    int16_t stage;
    int entries;
    QString first;
  } cases[] = {{0, 60, "01HYM1    "}, {3, 60, "01CYM1    "}, {1, 0, {}}, {2, 0, {}}, {4, 0, {}}, {99, 0, {}}};
  for (const Case& c : cases) {
    Fixture fx;
    fx.st.CurStage = c.stage;
    SymbolPicker p(fx.st, fx.ui);
    p.load();
    ASSERT_EQ(p.List1.size(), c.entries) << c.stage;
    if (c.entries) {
      EXPECT_EQ(p.List1.first(), c.first);
      EXPECT_EQ(p.List1.last().left(2), QStringLiteral("60"));
    }
    EXPECT_TRUE(fx.ui.boxes.empty());
  }
}

TEST(Picker, MissingFileGivesAnEmptyListWithoutMessageOrNewFile) {
  TempDir dir;
  AppState st;
  ScriptedUi ui;
  st.AppDir = dir.stored();
  st.CurStage = 0;
  SymbolPicker p(st, ui);
  p.load();
  EXPECT_TRUE(p.List1.isEmpty());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(dir.exists("MUHDAT.qzk"));
}

TEST(Picker, UnreadableFileGoesToTheErrorBox) {
  TempDir dir;
  dir.write("MULPDAT.qzk/x", "");
  AppState st;
  ScriptedUi ui;
  st.AppDir = dir.stored();
  st.CurStage = 3;
  ui.answers = {mb::Retry, mb::Cancel};  // try once more, then leave
  SymbolPicker p(st, ui);
  p.load();
  EXPECT_TRUE(p.List1.isEmpty());
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認"));
}

TEST(Picker, ClickCopiesTheEntryAndDrawsFourPreviews) {
  Fixture fx;
  fx.st.CurStage = 0;
  SymbolPicker p(fx.st, fx.ui);
  p.load();
  RecordingPictureBox b[4];
  p.listClick(1, {&b[0], &b[1], &b[2], &b[3]});
  EXPECT_EQ(p.Text1, p.List1[1]);
  for (auto& box : b) {
    ASSERT_EQ(box.figures.size(), 3u);  // cleared, frame, wall
    EXPECT_EQ(box.figures[2].kind, Figure::Box);
  }
  // An empty symbol clears the boxes and leaves them empty.
  p.listClick(0, {&b[0], &b[1], &b[2], &b[3]});
  EXPECT_EQ(p.Text1, p.List1[0]);
  EXPECT_EQ(b[0].figures.back().kind, Figure::Clear);

  // In another stage a click does nothing.
  fx.st.CurStage = 1;
  p.Text1 = "kept";
  p.listClick(1, {&b[0], &b[1], &b[2], &b[3]});
  EXPECT_EQ(p.Text1, QStringLiteral("kept"));
}

TEST(Picker, TurnButtonsAndWriteBack) {
  Fixture fx;
  SymbolPicker p(fx.st, fx.ui);
  struct Case {
    int16_t stage;
    QString before;  // the caller's entry label, copied into the entry box
    int button;      // -1 for cancel
    QString entry, turn;
    bool option;
  } cases[] = {
      {0, "05ABC     ", 1, "05ABC     ", "90", true},   // no click: the previous symbol, turned
      {3, "07X       ", 3, "07X       ", "270", true},
      {0, "", 2, "", "180", false},                      // empty entry box empties the label
      {3, "07X       ", -1, "07X       ", "0", true},     // cancel re-selects with the old symbol
      {0, "", -1, "", "0", false},
      {1, "05ABC     ", 1, "05ABC     ", "0", false},    // other stages: no change
  };
  for (const Case& c : cases) {
    SymbolLabels labels{c.before, "0", true};
    p.Text1 = labels.entry;
    PickerResult r;
    if (c.button >= 0) r = p.turnButton(c.button);
    writeBackSymbol(c.stage, r, labels);
    EXPECT_EQ(labels.entry, c.entry) << c.stage << " " << c.button;
    EXPECT_EQ(labels.turn, c.turn) << c.stage << " " << c.button;
    EXPECT_EQ(labels.optionSelected, c.option) << c.stage << " " << c.button;
  }
  EXPECT_EQ(p.turnButton(0).turn, QStringLiteral("0"));
}
