// The drawing tool panel and the prompts of the drawing stage.
#include <gtest/gtest.h>

#include "drawing_support.h"
#include "stages/drawing/heimpanel.h"

using namespace hx;
using hx::test::DrawingFixture;

// Each command and input step maps to one prompt; the last five cases are commands or steps whose
// prompt is empty.
TEST(DrawingPrompt, TextsByCommandAndStep) {
  const struct {
    int16_t cmd, step;
    const char16_t* text;
  } cases[] = {
      {0, 0, u"対角の始点を指示してください。"},
      {2, 1, u"円の半径の位置を指示してください。"},
      {3, 0, u"壁の始点を指示してください。"},
      {10, 1, u"壁の終点を指示してください。"},
      {11, 0, u"柱の入力位置を指示してください。"},
      {20, 3, u"柱の入力位置を指示してください。"},
      {22, 1, u"引違戸の終点を指示してください。"},
      {24, 0, u"内障子を付ける引違戸を指示してください。"},
      {24, 1, u"内障子を付ける方向を指示してください。"},
      {28, 2, u"片引戸の開き勝手の方向を指示してください。"},
      {35, 0, u"折り戸の吊り元側を指示してください。"},
      {35, 2, u"折り戸の前側の方向を指示してください。"},
      {30, 0, u"ドアの丁番の取付け側を指示してください。"},
      {36, 1, u"ドアの終点を指示してください。"},
      {37, 2, u"両開ドアの開き勝手の方向を指示してください。"},
      {38, 0, u"フィックスの始点を指示してください。"},
      {33, 1, u"シャッターの終点を指示してください。"},
      {39, 0, u"登録記号を入れる位置を指示してください。"},
      {40, 0, u"削除するものを指示してください。"},
      {41, 1, u""}, {42, 3, u""}, {45, 0, u""}, {50, 0, u""}, {88, 1, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(heimPromptText(c.cmd, c.step), QString::fromUtf16(c.text)) << c.cmd;
  AppState st;
  MainFrame frame;
  // Command 41 has an empty prompt, so HeimPrompt must replace the stale "old" message with
  // nothing rather than leave it.
  frame.Msg = QStringLiteral("old");
  st.CurCmd = 41;
  HeimPrompt(st, frame);
  EXPECT_TRUE(frame.Msg.isEmpty());
}

using DrawingPanel = DrawingFixture;

// Loading the panel drops the active command to 0 with point kind 2 and calls the host's Croff
// exactly once. It also opens the panel through the host, selects the first option and clears the
// chosen symbol while setting the turn label to "0".
TEST_F(DrawingPanel, OpensWithTheDraftRectangle) {
  st.CurCmd = 30;
  st.CurPtKind = 3;
  st.CrossOn = 1;
  st.FormHeim.Label6 = QStringLiteral("03x");
  heimFormLoad(cx);
  EXPECT_EQ(st.CurCmd, 0);
  EXPECT_EQ(st.CurPtKind, 2);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(st.PanelNo, 1);
  EXPECT_EQ(st.UnloadOk, 0);
  EXPECT_EQ(host.opened, 1);
  EXPECT_EQ(host.croffs, 1);
  const auto& p = st.FormHeim;
  EXPECT_TRUE(p.Option1[0]);
  EXPECT_EQ(p.Combo, (std::array<int, 5>{0, 1, 0, 0, 0}));
  EXPECT_TRUE(p.Label6.isEmpty());
  EXPECT_EQ(p.Label7, QStringLiteral("0"));
}

// Lists every item of the five lists in order as (command, point kind); the size check makes sure
// no item goes untested, and each click also selects the list's own option button.
TEST_F(DrawingPanel, EveryListItemSetsItsCommandAndPointKind) {
  const struct {
    int combo;
    std::vector<std::pair<int, int>> cmdKind;  // by list index
  } cases[] = {
      {0, {{0, 2}, {1, 1}, {2, 4}}},
      {1, {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}}},
      {2, {{11, 0}, {12, 5}, {13, 5}, {14, 5}, {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 5}, {20, 0}}},
      {3, {{21, 1}, {22, 1}, {23, 1}, {24, 0}, {25, 1}, {26, 1}, {27, 1}}},
      {4, {{28, 3}, {29, 3}, {30, 3}, {31, 3}, {32, 1}, {33, 1}, {34, 3}, {35, 3}, {36, 3}, {37, 3}, {38, 1}}},
  };
  heimFormLoad(cx);
  for (const auto& c : cases) {
    EXPECT_EQ(heimpanel::comboItems(c.combo).size(), c.cmdKind.size());
    for (size_t i = 0; i < c.cmdKind.size(); ++i) {
      heimComboClick(cx, c.combo, static_cast<int>(i));
      EXPECT_EQ(st.CurCmd, c.cmdKind[i].first) << c.combo << " " << i;
      EXPECT_EQ(st.CurPtKind, c.cmdKind[i].second) << c.combo << " " << i;
      EXPECT_TRUE(st.FormHeim.Option1[static_cast<size_t>(c.combo)]);
    }
  }
  // Options 6 to 8 have no list and set commands 40 to 42 directly.
  const struct {
    int option, cmd, kind;
  } options[] = {{6, 40, 0}, {7, 41, 2}, {8, 42, 6}};
  for (const auto& o : options) {
    heimOptionClick(cx, o.option);
    EXPECT_EQ(st.CurCmd, o.cmd);
    EXPECT_EQ(st.CurPtKind, o.kind);
  }
}

// Re-clicking the item already chosen must leave the input in progress alone: the step stays 1 and
// Croff is not called. Choosing another item calls Croff, and the fixture's Croff resets the step
// to 0.
TEST_F(DrawingPanel, SameItemKeepsTheInputInProgress) {
  heimFormLoad(cx);
  heimComboClick(cx, 1, 0);
  st.CurStep = 1;
  const int croffs = host.croffs;
  heimComboClick(cx, 1, 0);
  EXPECT_EQ(st.CurStep, 1);
  EXPECT_EQ(host.croffs, croffs);
  heimComboClick(cx, 1, 1);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(host.croffs, croffs + 1);
}

// With sizes 150 and 120 typed, each column item writes its preview size into both point slots and
// sets which size rows are usable and how they are labelled; item 6 has a single row, and item 0
// disables both.
TEST_F(DrawingPanel, ColumnOutlinesAndSizeRows) {
  heimFormLoad(cx);
  st.FormHeim.Text1 = {QStringLiteral("150"), QStringLiteral("120")};
  const struct {
    int item;
    float hx, hy;
    std::array<bool, 2> rows;
    QString label0, label1;
  } cases[] = {
      {1, 1, 2.769231f, {false, false}, QStringLiteral("縦"), QStringLiteral("横")},
      {2, 2.769231f, 1, {false, false}, QStringLiteral("縦"), QStringLiteral("横")},
      {3, 3.164835f, 3.956044f, {true, true}, QStringLiteral("縦"), QStringLiteral("横")},
      {6, 3.956044f, 3.956044f, {true, false}, QStringLiteral("直径"), QString()},
      {7, 3.164835f, 3.956044f, {true, true}, QStringLiteral("縦"), QStringLiteral("横")},
  };
  for (const auto& c : cases) {
    heimComboClick(cx, 2, c.item);
    EXPECT_NEAR(st.PtX(1), c.hx, 1e-5) << c.item;
    EXPECT_NEAR(st.PtX(2), c.hx, 1e-5);
    EXPECT_NEAR(st.PtY(1), c.hy, 1e-5);
    EXPECT_NEAR(st.PtY(2), c.hy, 1e-5);
    EXPECT_EQ(st.FormHeim.RowEnabled, c.rows) << c.item;
    EXPECT_EQ(st.FormHeim.Label4[0], c.label0);
    EXPECT_EQ(st.FormHeim.Label4[1], c.label1);
  }
  heimComboClick(cx, 2, 0);
  EXPECT_EQ(st.FormHeim.RowEnabled, (std::array<bool, 2>{false, false}));
}

// Only digits and backspace (character 8) pass the key filter.
TEST_F(DrawingPanel, SizeBoxes) {
  heimFormLoad(cx);
  EXPECT_TRUE(heimSizeKeyAccepted(u'7'));
  EXPECT_TRUE(heimSizeKeyAccepted(QChar(8)));
  EXPECT_FALSE(heimSizeKeyAccepted(u'a'));
  EXPECT_FALSE(heimSizeKeyAccepted(u'-'));
  heimSizeGotFocus(cx);
  EXPECT_EQ(frame.Msg, QStringLiteral("柱サイズ(10～999mm)を入れて下さい。"));
  EXPECT_EQ(ui.beeps, 1);
  // Losing focus returns the index of the first box out of range, puts "100" in it, beeps and
  // clears the message. Here the second box holds 5, so 1 comes back and the first box keeps
  // "150".
  st.FormHeim.Text1 = {QStringLiteral("150"), QStringLiteral("5")};
  EXPECT_EQ(heimSizeLostFocus(cx), 1);
  EXPECT_EQ(st.FormHeim.Text1[1], QStringLiteral("100"));
  EXPECT_EQ(st.FormHeim.Text1[0], QStringLiteral("150"));
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_TRUE(frame.Msg.isEmpty());
  // An empty first box is also out of range, and it is reported before the valid second box.
  st.FormHeim.Text1 = {QString(), QStringLiteral("999")};
  EXPECT_EQ(heimSizeLostFocus(cx), 0);
  EXPECT_EQ(st.FormHeim.Text1[0], QStringLiteral("100"));
}

// Choosing the area command asks about a reset only when the floor total is non-zero; with a zero
// total no box appears and the floor label stays as it was.
TEST_F(DrawingPanel, AreaOptionAsksToResetANonZeroTotal) {
  heimFormLoad(cx);
  frame.setLabel2(5, QStringLiteral("unchanged"));
  heimOptionClick(cx, 8);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(frame.Label2[5].text, QStringLiteral("unchanged"));

  // Each pass first switches to option 6 so that option 8 is a fresh choice; Yes resets the shown
  // total to 0.00, and No keeps 12.50.
  for (int answer : {mb::No, mb::Yes}) {
    heimOptionClick(cx, 6);
    st.FloorArea(1) = 12.5f;
    ui.answers = {answer};
    ui.boxes.clear();
    heimOptionClick(cx, 8);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("現在の面積を初期化しますか？"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("面積算出"));
    EXPECT_EQ(frame.Label2[5].text, answer == mb::Yes ? QStringLiteral(" 1階 0.00㎡") : QStringLiteral(" 1階 12.50㎡"));
  }
  ui.boxes.clear();
  st.FloorArea(1) = 3;
  heimOptionClick(cx, 8);  // already the area command: nothing asked
  EXPECT_TRUE(ui.boxes.empty());
  const int redraws = host.redraws;
  heimOptionClick(cx, 0);  // leaving the area command redraws
  EXPECT_EQ(host.redraws, redraws + 1);
}

// Option 5 opens the picker only while no symbol is chosen; host.pick fills the labels the way a
// choice in the picker would. Clicking the symbol label opens the picker every time and keeps
// command 39.
TEST_F(DrawingPanel, SymbolOptionOpensThePickerWhenNoneIsChosen) {
  heimFormLoad(cx);
  host.pick = [&] {
    st.FormHeim.Label6 = QStringLiteral("05名前");
    st.FormHeim.Label7 = QStringLiteral("90");
  };
  heimOptionClick(cx, 5);
  EXPECT_EQ(host.pickers, 1);
  EXPECT_EQ(st.CurCmd, 39);
  EXPECT_EQ(st.CurPtKind, 5);
  EXPECT_TRUE(st.FormHeim.Option1[5]);
  heimOptionClick(cx, 0);
  heimOptionClick(cx, 5);  // a symbol is chosen: no picker
  EXPECT_EQ(host.pickers, 1);
  heimLabel6Click(cx);
  EXPECT_EQ(host.pickers, 2);
  EXPECT_EQ(st.CurCmd, 39);
}

// The close question defaults to No. No keeps the panel open, and Yes closes it through the host;
// once UnloadOk is set, the panel closes without asking.
TEST_F(DrawingPanel, ClosingAsksUnlessTheProgramCloses) {
  heimFormLoad(cx);
  ui.answers = {mb::No};
  EXPECT_FALSE(heimFormUnload(cx));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("終了してよろしいですか？"));
  EXPECT_EQ(ui.boxes[0].style, mb::YesNo | mb::Question | mb::DefaultButton2);
  EXPECT_EQ(st.PanelNo, 1);
  EXPECT_EQ(host.closed, 0);
  ui.answers = {mb::Yes};
  EXPECT_TRUE(heimFormUnload(cx));
  EXPECT_EQ(st.PanelNo, 0);
  EXPECT_EQ(host.closed, 1);

  heimFormLoad(cx);
  st.UnloadOk = 1;
  ui.boxes.clear();
  EXPECT_TRUE(heimFormUnload(cx));
  EXPECT_TRUE(ui.boxes.empty());
}
