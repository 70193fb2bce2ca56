// The program's message boxes as the user sees them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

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
