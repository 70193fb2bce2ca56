/*
 * Tests the two room-stage forms through their widgets. FormDansu accepts a step count from 1 to
 * 19 and otherwise shows a message and restores its text. FormHeya, loaded over a HeyaPanel,
 * writes each radio button, combo box and step-box key into AppState. The key helper sends a press
 * and a release straight to the widget.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QCoreApplication>

#include "app/state.h"
#include "platform/mainframe.h"
#include "stages/rooms/heyapanel.h"
#include "stages/rooms/ui/formdansu.h"
#include "stages/rooms/ui/formheya.h"
#include "support/scripted_ui.h"

using namespace hx;
using namespace hx::test;

TEST(FormDansuBox, OnlyACountFromOneToNineteenCloses) {
  ScriptedUi ui;
  FormDansu box(ui, QStringLiteral(" 16"));
  EXPECT_EQ(box.text1()->text(), QStringLiteral(" 16"));
  // Each bad entry leaves the dialog open, puts one message box up and restores the seeded " 16".
  for (const char* bad : {"abc", "0", "20", ""}) {
    box.text1()->setText(QString::fromLatin1(bad));
    box.command1Click();
    EXPECT_EQ(box.result(), QDialog::Rejected) << bad;
    EXPECT_EQ(box.text1()->text(), QStringLiteral(" 16")) << bad;
  }
  ASSERT_EQ(ui.boxes.size(), 4u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("正しく入れて下さい。"));
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("入力範囲確認"));
  box.text1()->setText(QStringLiteral("7"));
  box.command1Click();
  EXPECT_EQ(box.result(), QDialog::Accepted);
  // An accepted answer comes back with a leading space, in the same form as the seed.
  EXPECT_EQ(box.answer(), QStringLiteral(" 7"));
}

class FormHeyaWidget : public ::testing::Test {
 protected:
  // The state, frame and UI are declared before the panel and the form, so they are built first
  // and already exist when the panel and form are constructed with them.
  FormHeyaWidget() : panel(st, frame, ui, {}), form(st, panel) { form.formLoad(); }
  AppState st;
  MainFrame frame;
  ScriptedUi ui;
  HeyaPanel panel;
  FormHeya form;
};

TEST_F(FormHeyaWidget, ControlsDriveTheStage) {
  EXPECT_TRUE(form.option1(0)->isChecked());
  EXPECT_EQ(form.combo1()->currentText(), QStringLiteral("和室"));
  EXPECT_EQ(form.combo3()->count(), 73);
  form.option1(2)->click();
  EXPECT_EQ(st.CurCmd, 26);
  form.option4(3)->click();
  EXPECT_EQ(st.CurCmd, 26);  // a shape outside stair mode only moves the selection
  form.option1(1)->click();
  EXPECT_EQ(st.CurCmd, 23);
  // Choosing an entry from the first combo sets the command to that index and switches the mode
  // back to the first option.
  form.combo1()->activated(4);
  EXPECT_EQ(st.CurCmd, 4);
  EXPECT_TRUE(form.option1(0)->isChecked());
  form.option2(1)->click();
  EXPECT_EQ(st.CurPtKind, 3);
  form.option3(1)->click();
  EXPECT_FALSE(st.HeyaLetters);
  form.combo2()->activated(1);
  EXPECT_EQ(st.HeyaStairDir, 1);
  form.combo3()->activated(10);
  EXPECT_EQ(st.HeyaRoomNoIdx, 10);
}

namespace {
void type(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &release);
}
}  // namespace

TEST_F(FormHeyaWidget, StepBoxSwallowsOtherKeys) {
  form.text1()->clear();
  type(form.text1(), Qt::Key_1, QStringLiteral("1"));
  type(form.text1(), Qt::Key_A, QStringLiteral("a"));
  type(form.text1(), Qt::Key_Minus, QStringLiteral("-"));
  type(form.text1(), Qt::Key_2, QStringLiteral("2"));
  // The letter and the minus sign are dropped, and the digits reach both the box and HeyaStepText.
  EXPECT_EQ(form.text1()->text(), QStringLiteral("12"));
  EXPECT_EQ(st.HeyaStepText, QStringLiteral("12"));
  // Backspace is sent with character 8 as its text, and it must still get through and shorten the
  // stored step text.
  type(form.text1(), Qt::Key_Backspace, QString(QChar(8)));
  EXPECT_EQ(st.HeyaStepText, QStringLiteral("1"));
}
