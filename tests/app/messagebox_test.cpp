// The program's message boxes as the user sees them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>

#include "platform/ui/formlook.h"
#include "platform/ui/qtuiport.h"

using namespace hx;

// A short text must not make the box so narrow that the window system cuts
// its caption ("入力…認"): the box leaves room for the caption and the caption
// bar's buttons.
TEST(MessageBox, ACaptionIsNeverCutByAShortText) {
  QtUiPort ui;
  const QString title = QStringLiteral("入力範囲確認");
  int width = 0, need = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    width = box->width();
    // Three caption buttons of about 30 pixels each beside the caption.
    need = QFontMetrics(box->font()).horizontalAdvance(title) + 90;
    box->done(0);
  });
  ui.msgBox(QStringLiteral("正しく入れて下さい。"), mb::OkOnly, title);
  EXPECT_GE(width, need);
}

// Qt wraps a text wider than half the screen, which leaves a sentence's last
// word on a line of its own ("…戻しまし／た。"): each line of a box's text
// shows whole, on one line, in the program's font. A line wider than any box
// wraps, inside a box on the screen.
TEST(MessageBox, EachLineOfTheTextShowsWhole) {
  applyFormLook(*qApp);
  const struct {
    const char* what;
    QString text;
    bool fits;
  } cases[] = {
      {"a sentence", QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB を保存前の状態に戻しました。"), true},
      {"two lines",
       QStringLiteral("平面図 ABCDEFGH の保存先フォルダは他で保存中のため、平面図を保存できませんでした。\r\n"
                      "しばらくしてから、もう一度保存して下さい。"),
       true},
      {"a short text", QStringLiteral("正しく入れて下さい。"), true},
      {"wider than the screen", QStringLiteral("保存先").repeated(60), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QtUiPort ui;
    int shown = 0, whole = 0, boxWidth = 0, screenWidth = 0, labelRight = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      // The height the label takes at its width, and unbroken.
      shown = label->heightForWidth(label->contentsRect().width());
      whole = label->heightForWidth(QWIDGETSIZE_MAX);
      boxWidth = box->width();
      labelRight = label->mapTo(box, label->rect().topRight()).x();
      screenWidth = box->screen()->availableGeometry().width();
      box->done(0);
    });
    ui.msgBox(c.text, mb::OkOnly | mb::Information, QStringLiteral("確認"));
    EXPECT_GT(whole, 0);
    EXPECT_EQ(shown == whole, c.fits) << shown << " " << whole;
    EXPECT_LE(boxWidth, screenWidth);
    EXPECT_LT(labelRight, boxWidth);
  }
}
