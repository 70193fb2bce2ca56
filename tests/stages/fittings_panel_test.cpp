// The fittings tool panel: its 尺 and mm boxes, the accessory exclusions, the
// target options with the picker, and the window that shows them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <optional>

#include "app/state.h"
#include "platform/mainframe.h"
#include "stages/fittings/tategudsp.h"
#include "stages/fittings/tategupanel.h"
#include "stages/fittings/ui/formtategu.h"
#include "support/scripted_ui.h"

namespace hx::test {
namespace {

class TateguPanelTest : public ::testing::Test {
 protected:
  TateguPanelTest() : panel(st, frame, ui, hooks()) { panel.formLoad(); }
  TateguPanelHooks hooks() {
    TateguPanelHooks h;
    h.croff = [this] { ++croffs; };
    h.inputRestore = [this] { ++restores; };
    h.showPicker = [this] {
      pickerCmds.push_back(st.CurCmd);
      if (pickerChoice) st.FormTategu.Label5[st.CurCmd == 1 ? 0 : 1] = *pickerChoice;
    };
    return h;
  }
  TateguPanelModel& p() { return st.FormTategu; }

  AppState st;
  MainFrame frame;
  ScriptedUi ui;
  int croffs = 0, restores = 0;
  std::vector<int> pickerCmds;
  std::optional<QString> pickerChoice;
  TateguPanel panel;
};

TEST_F(TateguPanelTest, OpensWithItsDefaults) {
  EXPECT_EQ(st.CurCmd, 0);
  EXPECT_EQ(st.CurPtKind, 0);
  EXPECT_EQ(p().Text1, (std::array<QString, 2>{"5.9", "5.9"}));
  EXPECT_EQ(p().Text2, (std::array<QString, 2>{"1800", "1800"}));
  EXPECT_EQ(p().Check1, (std::array<int, 7>{}));
  EXPECT_TRUE(p().Label5[0].isEmpty() && p().Label5[1].isEmpty());
}

TEST_F(TateguPanelTest, ShakuAndMillimetreBoxes) {
  const struct {
    bool shaku;  // typed into the 尺 box, else the mm box
    int index;
    const char* typed;
    bool inRange;
    const char *t1, *t2;  // the row afterwards
  } cases[] = {
      {true, 1, "20", false, "5.9", "1788"},   {true, 1, "1.0", true, "1.0", "303"},
      {true, 1, "16.5", true, "16.5", "5000"}, {true, 1, "0.9", false, "5.9", "1788"},
      {true, 1, "", false, "5.9", "1788"},     {false, 1, "300", true, "1.0", "300"},
      {false, 1, "5000", true, "16.5", "5000"}, {false, 1, "299", false, "5.9", "1800"},
      {false, 1, "5001", false, "5.9", "1800"}, {false, 1, "1212", true, "4.0", "1212"},
  };
  for (const auto& c : cases) {
    panel.formLoad();
    p().Text1[0] = QStringLiteral("1.0");
    p().Text2[0] = QStringLiteral("303");
    ui.beeps = 0;
    const auto i = static_cast<size_t>(c.index);
    bool ok;
    if (c.shaku) {
      p().Text1[i] = QString::fromLatin1(c.typed);
      ok = panel.text1LostFocus(c.index);
    } else {
      p().Text2[i] = QString::fromLatin1(c.typed);
      ok = panel.text2LostFocus(c.index);
    }
    EXPECT_EQ(ok, c.inRange) << c.typed;
    EXPECT_EQ(ui.beeps, c.inRange ? 0 : 1) << c.typed;
    EXPECT_EQ(p().Text1[i], QLatin1String(c.t1)) << c.typed;
    EXPECT_EQ(p().Text2[i], QLatin1String(c.t2)) << c.typed;
    // The inner height never moves the fitting height.
    EXPECT_EQ(p().Text1[0], QStringLiteral("1.0"));
  }
}

TEST_F(TateguPanelTest, TheFittingHeightRaisesTheInnerHeightOnly) {
  p().Text1[0] = QStringLiteral("7");
  panel.text1LostFocus(0);
  EXPECT_EQ(p().Text1, (std::array<QString, 2>{"7.0", "7.0"}));
  EXPECT_EQ(p().Text2, (std::array<QString, 2>{"2121", "2121"}));
  p().Text1[0] = QStringLiteral("3");
  panel.text1LostFocus(0);
  EXPECT_EQ(p().Text1, (std::array<QString, 2>{"3.0", "7.0"}));
  p().Text2[0] = QStringLiteral("2500");
  panel.text2LostFocus(0);
  EXPECT_EQ(p().Text2, (std::array<QString, 2>{"2500", "2500"}));
  EXPECT_EQ(p().Text1, (std::array<QString, 2>{"8.3", "8.3"}));
  p().Text2[1] = QStringLiteral("600");
  panel.text2LostFocus(1);
  EXPECT_EQ(p().Text2, (std::array<QString, 2>{"2500", "600"}));
}

TEST_F(TateguPanelTest, FocusPromptsAndKeys) {
  st.PromptBuf = QStringLiteral("x");
  panel.text1GotFocus(0);
  EXPECT_EQ(frame.Msg, QStringLiteral("寸法(1.0～16.5尺)を入れて下さい。"));
  EXPECT_TRUE(st.PromptBuf.isEmpty());
  panel.text2GotFocus(1);
  EXPECT_EQ(frame.Msg, QStringLiteral("寸法(300～5000mm)を入れて下さい。"));
  EXPECT_TRUE(TateguPanel::text1KeyAllowed('.'));
  EXPECT_FALSE(TateguPanel::text2KeyAllowed('.'));
  for (int k : {int('0'), int('9'), 8}) EXPECT_TRUE(TateguPanel::text1KeyAllowed(k) && TateguPanel::text2KeyAllowed(k));
  for (int k : {int('a'), int('-'), int(' ')}) EXPECT_FALSE(TateguPanel::text1KeyAllowed(k) || TateguPanel::text2KeyAllowed(k));
}

TEST_F(TateguPanelTest, AccessoryExclusions) {
  using E = std::array<bool, 7>;
  const struct {
    int box;
    E enabled;  // afterwards, starting from all enabled and clear
  } ticking[] = {
      {0, {1, 1, 1, 1, 1, 1, 1}}, {1, {1, 1, 0, 0, 0, 0, 0}}, {2, {1, 0, 1, 1, 1, 1, 1}}, {3, {1, 0, 1, 1, 0, 0, 0}},
      {4, {1, 0, 1, 0, 1, 0, 0}}, {5, {1, 0, 1, 0, 0, 1, 0}}, {6, {1, 0, 1, 0, 0, 0, 1}},
  };
  for (const auto& c : ticking) {
    panel.formLoad();
    panel.check1MouseDown(c.box);
    EXPECT_EQ(p().Check1Enabled, c.enabled) << c.box;
    EXPECT_EQ(p().Check1, (std::array<int, 7>{})) << "values stay";
    // Clearing it again enables the same boxes.
    p().Check1[static_cast<size_t>(c.box)] = 1;
    panel.check1MouseDown(c.box);
    EXPECT_EQ(p().Check1Enabled, (E{1, 1, 1, 1, 1, 1, 1})) << c.box;
  }
  // Handrail and left shutter ticked; clearing the handrail enables the
  // grille although a shutter is ticked; ticking the grille then disables the
  // ticked shutter without clearing it.
  panel.formLoad();
  panel.check1MouseDown(2);
  p().Check1[2] = 1;
  panel.check1MouseDown(3);
  p().Check1[3] = 1;
  panel.check1MouseDown(2);
  p().Check1[2] = 0;
  EXPECT_TRUE(p().Check1Enabled[1]);
  panel.check1MouseDown(1);
  p().Check1[1] = 1;
  EXPECT_FALSE(p().Check1Enabled[3]);
  EXPECT_EQ(p().Check1[3], 1);
}

TEST_F(TateguPanelTest, TargetOptionsAndThePicker) {
  panel.option1Click(1);  // empty label: the picker opens at once
  EXPECT_EQ(st.CurCmd, 1);
  EXPECT_EQ(pickerCmds, (std::vector<int>{1}));
  EXPECT_EQ(frame.Msg, QStringLiteral("◎選択した内部建具に設定する建具を指示して下さい｡"));
  pickerChoice = QStringLiteral("05ｸﾗｼｯｸD3");
  panel.option1Click(0);
  panel.option1Click(1);  // still empty: opens again, and this time a fitting is chosen
  EXPECT_EQ(pickerCmds.size(), 2u);
  EXPECT_EQ(p().Label5[0], QStringLiteral("05ｸﾗｼｯｸD3"));
  panel.option1Click(0);
  panel.option1Click(1);  // a fitting shown: no picker
  EXPECT_EQ(pickerCmds.size(), 2u);
  panel.option1Click(3);
  EXPECT_EQ(st.CurCmd, 3);
  EXPECT_EQ(frame.Msg, QStringLiteral("◎玄関袖に設定する建具を指示して下さい｡"));
  // A label clicked while 玄関袖 is selected, the picker closing with a choice:
  // the option of the kind is selected and runs its click.
  pickerChoice = QStringLiteral("03ｶﾞﾚｼﾞ3");
  panel.label5Click(1);
  EXPECT_EQ(p().Option1, 2);
  EXPECT_EQ(st.CurCmd, 2);
  EXPECT_EQ(frame.Msg, QStringLiteral("◎選択した玄関戸・勝手口に設定する建具を指示して下さい｡"));
}

TEST_F(TateguPanelTest, ACancelledPickerLeavesTheCommandOnItsKind) {
  panel.option1Click(0);
  panel.label5Click(0);  // cancelled: nothing chosen
  EXPECT_EQ(st.CurCmd, 1);
  EXPECT_EQ(p().Option1, 0);
  st.CurCmd = 88;
  panel.option1Click(3);
  EXPECT_EQ(restores, 1);
}

TEST_F(TateguPanelTest, TheCloseQuestion) {
  st.UnloadOk = 0;
  ui.answers = {mb::No};
  EXPECT_FALSE(panel.formUnload());
  EXPECT_EQ(st.UnloadOk, 0);
  ui.answers = {mb::Yes};
  EXPECT_TRUE(panel.formUnload());
  EXPECT_EQ(st.UnloadOk, 1);
  EXPECT_TRUE(panel.formUnload());
}

TEST(TateguPrompt, WordByCommand) {
  const char* words[] = {"外部建具", "選択した内部建具", "選択した玄関戸・勝手口", "玄関袖", "玄関袖"};
  for (int cmd = 0; cmd < 5; ++cmd)
    EXPECT_EQ(TateguPromptText(cmd == 4 ? 88 : cmd),
              QStringLiteral("◎") + QString::fromUtf8(words[cmd]) + QStringLiteral("に設定する建具を指示して下さい｡"));
}

// ---------------------------------------------------------------- the window

void key(QWidget* w, int k, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
}

TEST_F(TateguPanelTest, TheWindowShowsAndDrivesThePanel) {
  FormTategu form(st, panel);
  form.formLoad();
  form.show();
  EXPECT_TRUE(form.option1(0)->isChecked());
  EXPECT_EQ(form.text2(0)->text(), QStringLiteral("1800"));
  // Keys: letters and "." are dropped from the mm box.
  form.text2(0)->setFocus();
  form.text2(0)->clear();
  for (const char* t : {"2", "a", ".", "1", "0", "0"}) key(form.text2(0), 0, QString::fromLatin1(t));
  EXPECT_EQ(form.text2(0)->text(), QStringLiteral("2100"));
  EXPECT_EQ(p().Text2[0], QStringLiteral("2100"));
  // Leaving the box converts it and raises the inner height.
  EXPECT_TRUE(panel.text2LostFocus(0));
  EXPECT_EQ(form.text1(0)->text(), QStringLiteral("6.9"));
  EXPECT_EQ(form.text2(1)->text(), QStringLiteral("2100"));
  // A press on a box runs the exclusions before the click ticks it.
  const QPoint c = form.check1(1)->rect().center();
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(c), form.check1(1)->mapToGlobal(QPointF(c)), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.check1(1), &down);
  EXPECT_FALSE(form.check1(3)->isEnabled());
  form.check1(0)->click();
  EXPECT_EQ(p().Check1[0], 1);
  form.option1(3)->click();
  EXPECT_EQ(st.CurCmd, 3);
  pickerChoice = QStringLiteral("07両開1");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), form.label5(0)->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.label5(0), &press);
  EXPECT_EQ(form.label5(0)->text(), QStringLiteral("07両開1"));
  EXPECT_TRUE(form.option1(1)->isChecked());
  EXPECT_EQ(st.CurCmd, 1);
}

}  // namespace
}  // namespace hx::test
