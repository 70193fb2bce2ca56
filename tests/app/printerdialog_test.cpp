// The printer choice is Qt's print dialog: on a machine without a printer it
// still offers a PDF file, and its page preview paints at a real font size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include "app/ui/dialogservice.h"
#include "platform/ui/formlook.h"

namespace hx {
namespace {

QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
}

TEST(PrinterDialog, OffersAPdfFileAndItsPreviewPaintsAtARealFontSize) {
  const QFont was = QApplication::font();
  applyFormLook(*qApp);  // the program's font
  warnings.clear();
  const QtMessageHandler before = qInstallMessageHandler(keepWarnings);
  QStringList printers;
  int step = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    auto* print = qobject_cast<QPrintDialog*>(w);
    if (step == 0 && print) {
      if (auto* box = w->findChild<QComboBox*>(QStringLiteral("printers")))
        for (int i = 0; i < box->count(); ++i) printers << box->itemText(i);
      auto* properties = w->findChild<QPushButton*>(QStringLiteral("properties"));
      step = 1;
      // Opens the page set-up, modal: clicked outside this timer's call.
      if (properties && properties->isEnabled()) QTimer::singleShot(0, properties, &QPushButton::click);
    } else if (step == 1 && !print) {
      w->grab();  // paints the page preview
      step = 2;
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    } else if (print) {
      step = 3;
      print->reject();
    }
  });
  poll.start(20);
  QtDialogBackend backend(nullptr);
  EXPECT_FALSE(backend.printerDialog(PrinterChoice{}, true).has_value());
  poll.stop();
  qInstallMessageHandler(before);
  QApplication::setFont(was);
  EXPECT_EQ(step, 3);
  EXPECT_FALSE(printers.filter(QStringLiteral("PDF")).isEmpty()) << printers.join(u'|').toStdString();
  EXPECT_TRUE(warnings.filter(QStringLiteral("Point size")).isEmpty()) << warnings.join(u'\n').toStdString();
}

}  // namespace
}  // namespace hx
