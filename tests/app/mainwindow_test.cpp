#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>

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

// A maximised session keeps the normal place for the next run: the file says
// maximised with the normal place, and the next start maximises over it and
// goes back to it when restored.
TEST(MainWindow, TheNormalPlaceSurvivesAMaximisedSession) {
  Fixture f;
  f.dir.write("QZCG.siz", " 0 \r\n 1500 \r\n 1800 \r\n 6000 \r\n 7500 \r\n");
  f.window.load();
  f.window.show();
  QApplication::processEvents();
  const QRect normal(120, 100, 500, 400);
  ASSERT_EQ(f.window.geometry(), normal);
  f.window.showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(f.window.isMaximized());
  ASSERT_NE(f.window.geometry(), normal);
  f.st.UnloadOk = 1;
  f.window.exitProgram();
  EXPECT_EQ(f.dir.read("QZCG.siz"), QByteArray(" 2 \r\n 1500 \r\n 1800 \r\n 6000 \r\n 7500 \r\n"));

  MainFrame frame;
  MainWindow next(f.st, frame, f.ui);
  next.load();
  next.show();
  QApplication::processEvents();
  EXPECT_TRUE(next.isMaximized());
  next.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(next.geometry(), normal);
}

// A normal window as large as the screen (as a window system leaves one that
// lost its maximised state) starts with its frame on the screen.
TEST(MainWindow, AWindowLargerThanTheScreenStartsOnIt) {
  Fixture f;
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  f.dir.write("QZCG.siz", QStringLiteral(" 0 \r\n 0 \r\n 0 \r\n %1 \r\n %2 \r\n")
                              .arg(avail.height() * 15 + 600)
                              .arg(avail.width() * 15)
                              .toLatin1());
  f.window.load();
  f.window.show();
  QApplication::processEvents();
  EXPECT_FALSE(f.window.isMaximized());
  const QRect g = f.window.geometry();
  EXPECT_TRUE(avail.contains(g)) << g.top() << " " << g.bottom() << " " << avail.bottom();
  // Room is left above it for the title bar.
  EXPECT_GT(g.top(), avail.top());
  EXPECT_LE(f.window.frameGeometry().bottom(), avail.bottom());
  // The prompt line is on the screen.
  const QLineEdit* msg = f.window.findChild<QLineEdit*>(QStringLiteral("Msg"));
  ASSERT_NE(msg, nullptr);
  EXPECT_LE(msg->mapToGlobal(QPoint(0, msg->height())).y(), avail.bottom() + 1);
}

// A window wider and taller than 16 bits of twips comes back without a data
// error, as large as its screen lets it.
TEST(MainWindow, AWindowOfThreeThousandPixelsComesBackWithoutAMessage) {
  Fixture f;
  f.window.load();
  f.window.setGeometry(0, 0, 3000, 2000);
  ASSERT_EQ(f.window.size(), QSize(3000, 2000));
  f.st.UnloadOk = 1;
  f.window.exitProgram();
  EXPECT_EQ(f.dir.read("QZCG.siz"), QByteArray(" 0 \r\n 0 \r\n 0 \r\n 30000 \r\n 45000 \r\n"));

  MainFrame frame;
  ScriptedUi ui;
  MainWindow next(f.st, frame, ui);
  next.load();
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(next.width(), std::min(3000, avail.width()));
}
