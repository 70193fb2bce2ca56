// The window 建具設定リスト: opened from the fittings panel's 設定リスト,
// its grid, the unit button and printing through the program's printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>

#include "base/errbox.h"
#include "canvas/plancanvas.h"
#include "platform/imagepicturebox.h"
#include "sample_plan.h"
#include "schedules/ui/formhirosu.h"
#include "schedules_support.h"
#include "stages/fittings/ui/fittingswiring.h"

namespace hx {
namespace {

class FormHirosuTest : public test::SamplePlan {
 protected:
  FormHirosuTest() { build(); }
  QtProgramPrinter printer;
};

TEST_F(FormHirosuTest, OpensFromTheFittingsPanelAndClosesWithItsButton) {
  PlanCanvas canvas(st, frame, ui, std::make_unique<ImagePictureBox>());
  // The program hands the list in as it does here.
  QWidget* shownOver = nullptr;
  wireFittingsPanel(canvas, st, frame, ui, [&](QWidget* parent) {
    shownOver = parent;
    showFittingsList(parent, st, frame, ui, printer);
  });
  std::unique_ptr<QWidget> panel(canvas.stages.at(2)->panel(nullptr));
  panel->show();
  auto* open = panel->findChild<QPushButton*>(QStringLiteral("Command1"));
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->text(), QStringLiteral("設定リスト"));
  QStringList seen;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<FormHirosu*>(QApplication::activeModalWidget());
    if (!form) {
      ADD_FAILURE() << "no fittings list";
      return;
    }
    seen << form->windowTitle() << form->grid()->item(0, 4)->text() << form->unitButton()->text();
    form->closeButton()->click();
  });
  open->click();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("建具設定リスト"), QStringLiteral("2枚引違"), QStringLiteral("尺表示")}));
  EXPECT_EQ(shownOver, panel->window());
  // The load wrote both files before the window was shown.
  EXPECT_FALSE(planFile(".S3").isEmpty());
  EXPECT_FALSE(planFile(".S4").isEmpty());
}

TEST_F(FormHirosuTest, TheGridFollowsTheUnitButton) {
  FormHirosu form(st, frame, ui, printer);
  form.show();
  QTableWidget* g = form.grid();
  ASSERT_EQ(g->rowCount(), 4);
  ASSERT_EQ(g->columnCount(), 9);
  EXPECT_EQ(g->horizontalHeaderItem(7)->text(), QStringLiteral("内  法"));
  EXPECT_EQ(g->columnWidth(4), 1400 / 15);
  EXPECT_EQ(g->item(0, 5)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(g->item(2, 4)->text(), QStringLiteral("和室襖"));
  for (const char16_t* expect : {u"6.0尺", u"1.820ｍ", u"1,820mm"}) {
    form.unitButton()->click();
    EXPECT_EQ(g->item(0, 5)->text(), QString::fromUtf16(expect));
  }
  EXPECT_EQ(form.unitButton()->text(), QStringLiteral("尺表示"));
}

TEST_F(FormHirosuTest, PrintsThroughTheProgramsPrinter) {
  const QString pdf = dir.host(QStringLiteral("list.pdf"));
  printer.printer().setOutputFileName(pdf);
  FormHirosu form(st, frame, ui, printer);
  ui.answers = {mb::Yes};
  form.printButton()->click();
  printer.printer().setOutputFileName(QString());
  const QString text = test::pdfText(pdf, 1, 1);
  EXPECT_TRUE(text.contains(test::nfkc(QStringLiteral("玄関ドアＡ")))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+1")))) << text.toStdString();
  EXPECT_EQ(ui.current, Pointer::Default);
}

// The program's printer on a machine without a printer: the list goes to
// the PDF file the user names, and the next print asks again.
TEST_F(FormHirosuTest, WithNoPrinterConfiguredTheListPrintsToAPdfFile) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  test::ScriptedDialogs dialogs;
  frame.CommonDialog1.setBackend(&dialogs);
  ASSERT_TRUE(printer.needsFile());
  FormHirosu form(st, frame, ui, printer);
  dialogs.save = dir.host(QStringLiteral("named.pdf"));
  ui.answers = {mb::Yes};
  form.printButton()->click();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("PDFファイルに印刷"));
  const QString text = test::pdfText(dir.host(QStringLiteral("named.pdf")), 1, 1);
  EXPECT_TRUE(text.contains(test::nfkc(QStringLiteral("玄関ドアＡ")))) << text.toStdString();
  EXPECT_EQ(ui.boxes.size(), 1u);  // the question only
  EXPECT_TRUE(printer.needsFile());
  // A file that cannot be written says why, and leaves nothing.
  dialogs.save = dir.host(QStringLiteral("no/such/folder/x.pdf"));
  ui.answers = {mb::Yes};
  form.printButton()->click();
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[2].text, errBoxText(err::PathNotFound));
  EXPECT_FALSE(dir.exists(QStringLiteral("no")));
  EXPECT_EQ(ui.current, Pointer::Default);
  // A PDF file chosen in the printer dialog is the printer from then on.
  dialogs.printer = PrinterChoice{QString(), 1, 1, dir.host(QStringLiteral("chosen.pdf"))};
  form.printerButton()->click();
  EXPECT_FALSE(printer.needsFile());
  ui.answers = {mb::Yes};
  form.printButton()->click();
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_TRUE(test::pdfText(dir.host(QStringLiteral("chosen.pdf")), 1, 1).contains(test::nfkc(QStringLiteral("玄関ドアＡ"))));
  dialogs.printer = PrinterChoice{QString(), 1, 1, QString()};
  form.printerButton()->click();
  EXPECT_TRUE(printer.needsFile());
  frame.CommonDialog1.setBackend(nullptr);
}

}  // namespace
}  // namespace hx
