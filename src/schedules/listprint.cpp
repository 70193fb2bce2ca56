#include "schedules/listprint.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <cmath>

#include "base/errbox.h"
#include "base/vb.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "schedules/fittingslist.h"

namespace hx {

int rowsPerPage(const PrintMetrics& m) {
  const int rows = m.lineHeight > 0 ? static_cast<int>(std::floor(m.pageHeight / m.lineHeight)) - 9 : 0;
  // Without this every row would follow the first header, off the page.
  return std::max(rows, 1);
}

namespace {

// Print # by columns: items follow each other on a line; a column left of
// the position moves to the next line; each line ends with a line feed of
// the height of its font.
class ColumnPrinter {
 public:
  explicit ColumnPrinter(PrintSurface& out) : out_(out), m_(out.metrics()) {}

  void tab(int column) {
    const double at = (std::max(column, 1) - 1) * m_.column;
    if (x_ > at) feed();
    x_ = at;
  }
  void print(const QString& s, bool doubled = false) {
    if (!s.isEmpty()) out_.text(x_, y_, s, doubled);
    x_ += out_.textWidth(s, doubled);
    lineHeight_ = std::max(lineHeight_, out_.lineHeight(doubled));
  }
  void endLine() { feed(); }
  void top() { x_ = y_ = lineHeight_ = 0; }

 private:
  void feed() {
    y_ += lineHeight_ > 0 ? lineHeight_ : out_.lineHeight(false);
    x_ = lineHeight_ = 0;
  }
  PrintSurface& out_;
  PrintMetrics m_;
  double x_ = 0, y_ = 0, lineHeight_ = 0;
};

void header(ColumnPrinter& p, const QString& planName, const QDate& today, int page) {
  p.print(QStringLiteral("     <<< 建具設定リスト >>>"), true);
  p.endLine();
  p.endLine();
  p.endLine();
  p.print(QStringLiteral("ﾌｧｲﾙ名[") + planName + QStringLiteral("] "));
  p.tab(90);
  p.print(today.toString(QStringLiteral("MM-dd-yyyy")));
  p.endLine();
  p.tab(95);
  p.print(QStringLiteral("Page ") + str(page));
  p.endLine();
  p.endLine();
  const struct {
    int column;
    const char16_t* text;
  } heads[] = {{1, u" 階  No    種    類"}, {26, u"分類"},   {32, u" 名    称"}, {54, u"建具巾"},
               {66, u"建具高"},              {78, u"内法高"}, {94, u"付  属  品"}};
  for (const auto& h : heads) {
    p.tab(h.column);
    p.print(QString::fromUtf16(h.text));
  }
  p.endLine();
}

void rowLine(ColumnPrinter& p, const ListGrid& g, int r) {
  const auto len = [](const QString& s) { return static_cast<int>(s.size()); };
  p.tab(1);
  p.print(QStringLiteral("  "));
  p.print(g.text(r, 0).right(1));
  p.tab(8 - len(g.text(r, 1)));
  p.print(g.text(r, 1));
  p.print(QStringLiteral("  "));
  p.print(g.text(r, 2));
  p.tab(26);
  p.print(g.text(r, 3));
  p.tab(32);
  p.print(g.text(r, 4));
  for (int c = 5; c <= 7; ++c) {
    p.tab(60 + 12 * (c - 5) - len(g.text(r, c)));
    p.print(g.text(r, c));
  }
  p.tab(90);
  p.print(g.text(r, 8));
  p.endLine();
}

void ruling(PrintSurface& out, const PrintMetrics& m, int rows) {
  const double h = m.lineHeight, w = m.charWidth;
  for (int k = 0; k <= rows + 1; ++k) out.line(0, (5 + k) * h, 51 * w, (5 + k) * h);
  for (double c : {0.0, 1.5, 3.5, 10.5, 13.5, 22.5, 28.0, 33.0, 38.0, 51.0}) out.line(c * w, 5 * h, c * w, (rows + 6) * h);
}

}  // namespace

void printFittingsList(const ListGrid& grid, const QString& planName, const QDate& today, PrintSurface& out) {
  const PrintMetrics m = out.metrics();
  const int perPage = rowsPerPage(m);
  ColumnPrinter p(out);
  int page = 1, j = 0;
  bool pageDone = false;
  for (int r = 1; r < grid.rows(); ++r) {
    if (j == 0) {
      // A page is begun only for a row that follows: no empty last page.
      if (pageDone) {
        out.newPage();
        p.top();
      }
      header(p, planName, today, page++);
    }
    rowLine(p, grid, r);
    if (++j == perPage) {
      ruling(out, m, j);
      pageDone = true;
      j = 0;
    }
  }
  if (j > 0) ruling(out, m, j);
}

PainterPrintSurface::PainterPrintSurface(QPagedPaintDevice& device, const QFont& font)
    : device_(device), font_(font) {
  if (painter_.begin(&device_)) {
    painter_.setFont(font_);
    painter_.setPen(QPen(Qt::black, 0));
  }
}

PainterPrintSurface::~PainterPrintSurface() {
  if (painter_.isActive()) painter_.end();
}

bool PainterPrintSurface::finish() { return painter_.isActive() && painter_.end(); }

QFont PainterPrintSurface::listFont() {
  QFont f;
  f.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP"),
                 QStringLiteral("ＭＳ ゴシック")});
  f.setPointSizeF(9);
  return f;
}

QFont PainterPrintSurface::fontOf(bool doubled) const {
  QFont f = font_;
  if (doubled) f.setPointSizeF(font_.pointSizeF() * 2);
  return f;
}

PrintMetrics PainterPrintSurface::metrics() {
  const QFontMetricsF fm(font_, &device_);
  PrintMetrics m;
  m.lineHeight = fm.height();
  m.charWidth = fm.horizontalAdvance(QStringLiteral("あ"));
  // The average character width of a Japanese printer font is that of its
  // half-width characters; CJK fonts here report the full width instead.
  m.column = fm.horizontalAdvance(u'0');
  m.pageHeight = device_.height();
  return m;
}

double PainterPrintSurface::textWidth(const QString& text, bool doubled) {
  return QFontMetricsF(fontOf(doubled), &device_).horizontalAdvance(text);
}

double PainterPrintSurface::lineHeight(bool doubled) { return QFontMetricsF(fontOf(doubled), &device_).height(); }

void PainterPrintSurface::text(double x, double y, const QString& s, bool doubled) {
  const QFont f = fontOf(doubled);
  painter_.setFont(f);
  painter_.drawText(QPointF(x, y + QFontMetricsF(f, &device_).ascent()), s);
}

void PainterPrintSurface::line(double x1, double y1, double x2, double y2) {
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterPrintSurface::newPage() { device_.newPage(); }

void FittingsList::print(ProgramPrinter& printer) {
  ui_.beep();
  if (ui_.msgBox(QStringLiteral("建具設定リストを印刷しますか。"), mb::YesNo, QStringLiteral("建具設定リストの印刷")) !=
      mb::Yes)
    return;
  // Without a printer the list goes to a PDF file the user names.
  QString toFile;
  if (printer.needsFile()) {
    toFile = askPrintPdfFile(frame_.CommonDialog1, st_.DataDir[1] + st_.PlanName + QStringLiteral(".pdf"));
    if (toFile.isEmpty()) return;
  }
  ui_.setPointer(Pointer::Hourglass);
  // The arrow comes back however the job ends.
  struct Arrow {
    UiPort& ui;
    ~Arrow() { ui.setPointer(Pointer::Default); }
  } arrow{ui_};
  // A job that cannot start is the printer's fault, never the disk's; one
  // that fails on its way may be printed again whole.
  bool notBegun = false;
  runStep(ui_, [&] {
    const std::unique_ptr<PainterPrintSurface> job = printer.begin(toFile);
    if (!job || !job->begun()) {
      notBegun = true;
      return;
    }
    printFittingsList(MSFlexGrid1, st_.PlanName, QDate::currentDate(), *job);
    if (!job->finish()) raise(err::DeviceIO, "print job did not finish");
  });
  if (notBegun) {
    ui_.setPointer(Pointer::Default);
    ui_.msgBox(printerErrorText(), mb::OkOnly, printErrorTitle());
  }
}

void FittingsList::choosePrinter(ProgramPrinter& printer) {
  CommonDialog& d = frame_.CommonDialog1;
  d.PrinterDefault = true;
  d.Flags = 64;
  d.CancelError = true;
  try {
    d.ShowPrinter();
    printer.apply(PrinterChoice{d.PrinterName, d.Copies, d.Orientation, d.PrinterFile});
  } catch (const VbError& e) {
    if (e.code() == CdlCancel) return;
    const QString what = errMessage(e.code()).isEmpty() ? QString::fromStdString(e.what()) : errMessage(e.code());
    ui_.msgBox(QStringLiteral("ｴﾗｰ: '") + QString::number(e.code()) + QStringLiteral("' - ") + what + u'.', mb::OkOnly,
               QStringLiteral("ｴﾗｰ: ﾌﾟﾘﾝﾀの設定"));
  }
}

}  // namespace hx
