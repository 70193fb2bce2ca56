// The drawing stage's windows: the tool panel and the target-floor picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "drawing_support.h"
#include "platform/ui/qtuiport.h"
#include "stages/drawing/ui/formheim.h"
#include "stages/drawing/ui/formkai.h"

using namespace hx;
using hx::test::DrawingFixture;

using DrawingPanelWindow = DrawingFixture;

// Builds the panel on the fixture's context and checks its starting state before driving it. The
// first option starts ticked, and the first size box starts disabled with a three-character limit.
TEST_F(DrawingPanelWindow, ShowsTheModelAndForwardsItsControls) {
  FormHeim w(cx, nullptr);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("平面図作成"));
  EXPECT_TRUE(w.option(0)->isChecked());
  EXPECT_EQ(w.option(5)->text(), QStringLiteral("登録記号入力"));
  EXPECT_EQ(w.combo(1)->currentText(), QStringLiteral("柱+壁+柱"));
  EXPECT_EQ(w.combo(4)->count(), 11);
  EXPECT_EQ(w.label7()->text(), QStringLiteral("0"));
  EXPECT_FALSE(w.sizeBox(0)->isEnabled());
  EXPECT_EQ(w.sizeBox(0)->maxLength(), 3);

  // Clicking option 1 switches the command to 4.
  w.option(1)->click();
  EXPECT_EQ(st.CurCmd, 4);
  // Activating entry 6 of combo 2 must do more than change the command to 17. It must also move
  // the tick to option 2 and enable only the first size box.
  emit w.combo(2)->activated(6);  // ○型柱
  EXPECT_EQ(st.CurCmd, 17);
  EXPECT_TRUE(w.option(2)->isChecked());
  EXPECT_FALSE(w.option(1)->isChecked());
  EXPECT_TRUE(w.sizeBox(0)->isEnabled());
  EXPECT_FALSE(w.sizeBox(1)->isEnabled());

  // Only digits reach a size box.
  QLineEdit* box = w.sizeBox(0);
  box->setText(QString());
  // The presses go through the event system, so any filter on the box sees them. Of "1", "a", "-"
  // and "5" only the digits stay, which leaves "15".
  for (const QString& key : {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("-"), QStringLiteral("5")}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QCoreApplication::sendEvent(box, &press);
  }
  EXPECT_EQ(box->text(), QStringLiteral("15"));

  // The pick callback writes the label text into the state. The label's click must then show that
  // text on label 6, tick option 5 and set command 39.
  host.pick = [&] { st.FormHeim.Label6 = QStringLiteral("03名前"); };
  emit static_cast<HeimSymbolLabel*>(w.label6())->clicked();
  EXPECT_EQ(w.label6()->text(), QStringLiteral("03名前"));
  EXPECT_TRUE(w.option(5)->isChecked());
  EXPECT_EQ(st.CurCmd, 39);
}

// With KihonSet(9) at 3 and the current floor at 2, only floors 1 and 3 are enabled. Floor 2 is
// the current floor, and floors 4 and 5 are above the count.
TEST(DrawingFloorPickerWindow, ButtonsAndAnswers) {
  AppState st;
  initPlanTables(st);
  st.KihonSet(9) = 3;
  st.CurFloor = 2;
  {
    FormKai w(st, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("複写する階選択"));
    std::vector<bool> on;
    for (int f = 1; f <= 5; ++f) on.push_back(w.floorButton(f)->isEnabled());
    EXPECT_EQ(on, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(w.floorButton(3)->text(), QStringLiteral("３階"));
    // A floor button answers its number as text, while Cancel leaves the answer empty.
    w.floorButton(3)->click();
    EXPECT_EQ(w.answer(), QStringLiteral("3"));
  }
  {
    FormKai w(st, nullptr);
    w.cancelButton()->click();
    EXPECT_TRUE(w.answer().isEmpty());
  }
  // As the UI port's "FormKai" dialog.
  QtUiPort ui;
  registerFormKai(ui, st);
  // inputDialog blocks while its dialog is open, so the click is queued with a zero timer. It
  // finds the dialog among the top-level widgets and picks floor 1, and the dialog then returns
  // "1".
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* kai = qobject_cast<FormKai*>(w)) kai->floorButton(1)->click();
  });
  EXPECT_EQ(ui.inputDialog(QStringLiteral("FormKai"), QString(), QString()), QStringLiteral("1"));
}
