#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>

#include "app/startup.h"
#include "app/ui/mainwindow.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::ScriptedUi;
using hx::test::TempDir;

namespace {

struct Fixture {
  TempDir dir;
  AppState st;
  MainFrame frame;
  ScriptedUi ui;
  MainWindow window{st, frame, ui};
  Fixture() { st.AppDir = dir.stored(); }
};

}  // namespace

TEST(MainWindow, LoadSetsCaptionMenusAndStatus) {
  Fixture f;
  f.dir.write("QZCG.siz", " 0 \r\n 300 \r\n 450 \r\n 7500 \r\n 9000 \r\n");
  f.window.load();
  EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Korvane　　 Ver 3.41"));
  EXPECT_EQ(f.window.size(), QSize(600, 500));
  EXPECT_FALSE(f.window.action(QStringLiteral("Emenu"))->isEnabled());
  EXPECT_FALSE(f.window.action(QStringLiteral("Fmenu12"))->isVisible());
  EXPECT_FALSE(f.window.action(QStringLiteral("AA"))->isVisible());
  EXPECT_FALSE(f.frame.comboVisible);
  EXPECT_EQ(f.st.ScaleIdx, 1);
  EXPECT_EQ(f.st.CurFloor, 1);
  EXPECT_EQ(f.window.action(QStringLiteral("Tmenu3"))->text(), QStringLiteral("Xﾌｧｲﾙﾋﾞｭｰﾜの起動"));
  // The menu bar shows the six menus in order.
  QStringList bar;
  for (QAction* a : f.window.menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("表示(&V)"),
                              QStringLiteral("設定(&S)"), QStringLiteral("ツール(&G)"), QStringLiteral("ヘルプ(&H)")}));
}

TEST(MainWindow, ModelChangesReachTheWindow) {
  Fixture f;
  f.window.load();
  f.frame.menus.setEnabled(QStringLiteral("Fmenu2"), false);
  EXPECT_FALSE(f.window.action(QStringLiteral("Fmenu2"))->isEnabled());
  f.frame.menus.setChecked(QStringLiteral("Fmenu21"), true);
  EXPECT_TRUE(f.window.action(QStringLiteral("Fmenu21"))->isChecked());
  f.frame.setMsg(QStringLiteral("始点を指示して下さい"));
  EXPECT_EQ(f.window.findChild<QLineEdit*>(QStringLiteral("Msg"))->text(), QStringLiteral("始点を指示して下さい"));
}

TEST(MainWindow, ClosingAsksFirstAndNoKeepsItOpen) {
  Fixture f;
  f.window.load();
  f.ui.answers = {mb::No};
  QCloseEvent no;
  QApplication::sendEvent(&f.window, &no);
  EXPECT_FALSE(no.isAccepted());
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, QStringLiteral("終了してよろしいですか？"));
  EXPECT_EQ(f.ui.boxes[0].style, mb::YesNo + mb::Question + mb::DefaultButton2);
  EXPECT_EQ(f.ui.boxes[0].title, QStringLiteral("Korvane の終了"));
  EXPECT_EQ(f.st.UnloadOk, 0);
  EXPECT_FALSE(f.dir.exists("QZCG.siz") && !f.dir.read("QZCG.siz").isEmpty());

  f.ui.answers = {mb::Yes};
  QCloseEvent yes;
  QApplication::sendEvent(&f.window, &yes);
  EXPECT_TRUE(yes.isAccepted());
  EXPECT_EQ(f.st.UnloadOk, 1);
  // The exit wrote the five placement values.
  EXPECT_EQ(f.dir.read("QZCG.siz").count("\r\n"), 5);
}

TEST(MainWindow, ClosingWithoutQuestionAfterTheProgramClosedItsWindows) {
  Fixture f;
  f.window.load();
  f.st.UnloadOk = 1;
  QCloseEvent e;
  QApplication::sendEvent(&f.window, &e);
  EXPECT_TRUE(e.isAccepted());
  EXPECT_TRUE(f.ui.boxes.empty());
}
