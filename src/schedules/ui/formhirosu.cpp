/*
 * Builds the fittings list dialog and the printer it prints through. The constructor makes the
 * grid and five buttons at twip positions converted by px, loads the FittingsList, copies its
 * ListGrid into the table, fits the columns and then centres the window. The buttons call back
 * into the list. QtProgramPrinter hands out one print surface per job: either the QPrinter itself,
 * or an in-memory PDF that is saved when the job finishes.
 */
#include "schedules/ui/formhirosu.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "base/twips.h"
#include "base/vb.h"
#include "platform/filedialogs.h"
#include "platform/ui/formlook.h"
#include "platform/ui/printers.h"

namespace hx {

bool QtProgramPrinter::needsFile() { return printerNeedsFile(printer_, chosenFile_); }

namespace {

// A job into a PDF file: the pages in memory, the file written when the
// job ends.
struct PdfOfJob {
  PdfOfJob(const QPrinter& p, const QString& file) : pdf(p, file) {}
  PdfJob pdf;
};
// PdfOfJob is listed as the first base so that pdf is built before PainterPrintSurface takes
// pdf.device() in the constructor below, because bases are built in the order they are declared.
class PdfFileJob : private PdfOfJob, public PainterPrintSurface {
 public:
  PdfFileJob(const QPrinter& p, const QString& file) : PdfOfJob(p, file), PainterPrintSurface(pdf.device(), listFont()) {}
  // pdf.save runs only when the painting finished, so a failed job never reaches the save.
  bool finish() override {
    if (!PainterPrintSurface::finish()) return false;
    pdf.save();
    return true;
  }
};

}  // namespace

std::unique_ptr<PainterPrintSurface> QtProgramPrinter::begin(const QString& toFile) {
  // An empty name from pdfFileOf means the job prints on the QPrinter itself; any other name sends
  // the pages to that PDF file.
  const QString file = pdfFileOf(printer_, toFile, chosenFile_);
  if (!file.isEmpty()) return std::make_unique<PdfFileJob>(printer_, file);
  return std::make_unique<PainterPrintSurface>(printer_, PainterPrintSurface::listFont());
}

// The choice is checked before the printer is touched. Fewer than one copy, or an orientation
// other than 1 or 2, raises error 380 and leaves both the printer and the chosen file as they
// were.
void QtProgramPrinter::apply(const PrinterChoice& choice) {
  if (choice.copies < 1 || (choice.orientation != 1 && choice.orientation != 2))
    raise(380, "プロパティの値が不正です");
  applyPrinterChoice(printer_, choice);
  chosenFile_ = choice.outputFile;
}

namespace {

// Every button shares the same top (3000 twips) and height (495 twips); only the left edge and the
// width differ.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int width) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(px(left), px(3000), px(width), px(495));
  return b;
}

// Any code other than the two centred ones falls back to left and top.
Qt::Alignment alignmentOf(int code) {
  switch (code) {
    case ListGrid::CenterCenter: return Qt::AlignCenter;
    case ListGrid::RightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

}  // namespace

FormHirosu::FormHirosu(PlanScope& st, MainFrame& frame, UiPort& ui, ProgramPrinter& printer, QWidget* parent)
    : QDialog(parent), list_(st, frame, ui), printer_(printer) {
  setObjectName(QStringLiteral("FormHirosu"));
  // No close box: the window closes with 閉じる.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("建具設定リスト"));
  // Wider when the columns need it, and as wide as the user likes.
  setMinimumSize(px(8550), px(3540));
  resize(px(8550), px(3540));
  MSFlexGrid1_ = new QTableWidget(this);
  MSFlexGrid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1_->setGeometry(0, px(120), px(8535), px(2775));
  MSFlexGrid1_->setFont(formFont(9));
  MSFlexGrid1_->verticalHeader()->hide();
  MSFlexGrid1_->verticalHeader()->setDefaultSectionSize(px(240));
  MSFlexGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
  Command1_ = button(this, "Command1", QStringLiteral("閉じる"), 120, 1335);
  Command5_ = button(this, "Command5", QStringLiteral("尺表示"), 1800, 1215);
  Command2_ = button(this, "Command2", QStringLiteral("印　刷"), 3360, 1095);
  Command3_ = button(this, "Command3", QStringLiteral("ﾌﾟﾘﾝﾀ選択"), 4800, 1215);
  Command4_ = button(this, "Command4", QStringLiteral("ﾌｧｲﾙ出力"), 6360, 1095);

  // The list is loaded before showGrid, which reads it. The window is centred afterwards because
  // fitColumns may have widened it.
  list_.load();
  showGrid();
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect g = s->geometry();
    move((g.width() - width()) / 2, (g.height() - height()) / 2);
  }

  connect(Command1_, &QPushButton::clicked, this, &QDialog::accept);
  connect(Command5_, &QPushButton::clicked, this, [this] {
    list_.switchUnit();
    showSizes();
  });
  connect(Command2_, &QPushButton::clicked, this, [this] { list_.print(printer_); });
  connect(Command3_, &QPushButton::clicked, this, [this] { list_.choosePrinter(printer_); });
  connect(Command4_, &QPushButton::clicked, this, [this] { list_.writeCsv(); });
}

void FormHirosu::showGrid() {
  // Row 0 of the ListGrid holds the column headings, so grid row r becomes table row r-1; a grid
  // of 5 rows gives 4 table rows.
  const ListGrid& g = list_.MSFlexGrid1;
  MSFlexGrid1_->setColumnCount(g.cols());
  MSFlexGrid1_->setRowCount(g.rows() - 1);
  QStringList heads;
  for (int c = 0; c < g.cols(); ++c) heads << g.text(0, c);
  MSFlexGrid1_->setHorizontalHeaderLabels(heads);
  for (int c = 0; c < g.cols(); ++c) {
    MSFlexGrid1_->setColumnWidth(c, px(g.colWidth(c)));
    for (int r = 1; r < g.rows(); ++r) {
      auto* item = new QTableWidgetItem(g.text(r, c));
      item->setTextAlignment(alignmentOf(g.colAlignment(c)));
      MSFlexGrid1_->setItem(r - 1, c, item);
    }
  }
  Command5_->setText(list_.unitCaption());
  fitColumns();
}

int FormHirosu::cellPadding() const {
  // The item view keeps a focus margin and one pixel on either side of a
  // text, and the grid line takes one more.
  return 2 * (MSFlexGrid1_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MSFlexGrid1_) + 1) + 1;
}

void FormHirosu::fitColumns() {
  const ListGrid& g = list_.MSFlexGrid1;
  const QFontMetrics cells(MSFlexGrid1_->font());
  QHeaderView* head = MSFlexGrid1_->horizontalHeader();
  const int pad = cellPadding();
  int total = 0;
  for (int c = 0; c < g.cols(); ++c) {
    // The header's own size, then every text the column shows in any unit.
    int need = head->sectionSizeHint(c);
    for (int r = 1; r < g.rows(); ++r) {
      QStringList texts{g.text(r, c)};
      // For size columns 5 to 7, the widths are measured in mm, shaku and metres from SizeTbl. A
      // later unit switch therefore never clips a text, and showSizes need not refit the columns.
      if (c >= 5 && c <= 7 && static_cast<size_t>(r - 1) < list_.SizeTbl.size()) {
        const float mm = list_.SizeTbl[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 5)];
        for (int unit : {UnitMm, UnitShaku, UnitMetre}) texts << sizeText(mm, unit);
      }
      for (const QString& t : texts) need = std::max(need, cells.horizontalAdvance(t) + pad);
    }
    const int width = std::max(px(g.colWidth(c)), need);
    MSFlexGrid1_->setColumnWidth(c, width);
    total += width;
  }
  // The window widens to show every column beside the vertical scroll bar,
  // within the screen.
  const int frame = 2 * MSFlexGrid1_->frameWidth();
  const int bar = MSFlexGrid1_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MSFlexGrid1_);
  // The width is never below the designed 8550 twips. It is capped at the screen's available
  // width, unless that width is narrower than the minimum.
  int wanted = std::max(px(8550), total + frame + bar + px(15));
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    wanted = std::min(wanted, std::max(px(8550), s->availableGeometry().width()));
  // The window only grows here and never shrinks.
  if (wanted > width()) resize(wanted, height());
}

void FormHirosu::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Nothing is laid out while the grid does not exist yet.
  if (!MSFlexGrid1_) return;
  // The grid takes the room; the buttons stay under it.
  MSFlexGrid1_->setGeometry(0, px(120), width() - px(15), height() - px(120) - px(3540 - 2775 - 120));
  for (QPushButton* b : {Command1_, Command5_, Command2_, Command3_, Command4_})
    b->move(b->x(), height() - px(3540 - 3000));
}

void FormHirosu::showSizes() {
  // Only the three size columns change with the unit. Their widths already fit every unit, so only
  // their texts and the unit button's caption are reset.
  const ListGrid& g = list_.MSFlexGrid1;
  for (int r = 1; r < g.rows(); ++r)
    for (int c = 5; c <= 7; ++c) MSFlexGrid1_->item(r - 1, c)->setText(g.text(r, c));
  Command5_->setText(list_.unitCaption());
}

void showFittingsList(QWidget* parent, PlanScope& st, MainFrame& frame, UiPort& ui, ProgramPrinter& printer) {
  // exec blocks until the dialog closes; the dialog lives on the stack and is destroyed when this
  // returns.
  FormHirosu dlg(st, frame, ui, printer, parent);
  dlg.exec();
}

}  // namespace hx
