#include "schedules/listprint.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <cmath>
#include <algorithm>
#include <vector>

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

// The table columns of the list: floor, No, kind, class, name, the three
// sizes and the accessories.
constexpr int kColumns = 9;

// Where a text of the table fell: its line and the horizontal extent of its
// characters (blanks around them print nothing), with the table columns it
// belongs to.
struct PlacedText {
  int first, last;
  double x0, x1, y0, y1;
};
struct PlacedRow {
  double top = 0, bottom = 0;
  std::vector<PlacedText> texts;
};

// Print # by columns: items follow each other on a line; a column left of
// the position moves to the next line; each line ends with a line feed of
// the height of its font. Texts of the table are kept, row by row, for the
// ruling.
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
    const double width = out_.textWidth(s, doubled);
    if (rows_ && first_ >= 0) keep(s, doubled);
    x_ += width;
    lineHeight_ = std::max(lineHeight_, out_.lineHeight(doubled));
  }
  void endLine() { feed(); }
  void top() { x_ = y_ = lineHeight_ = 0; }

  // The texts printed from here until endRow() make one row of the table;
  // those after cell() belong to its columns first..last.
  void beginRow(std::vector<PlacedRow>& rows) {
    rows.push_back({y_, y_, {}});
    rows_ = &rows;
    first_ = -1;
  }
  void cell(int first, int last = -1) {
    first_ = first;
    last_ = last < 0 ? first : last;
  }
  void endRow() {
    endLine();
    rows_->back().bottom = y_;
    rows_ = nullptr;
  }

 private:
  void feed() {
    y_ += lineHeight_ > 0 ? lineHeight_ : out_.lineHeight(false);
    x_ = lineHeight_ = 0;
  }
  void keep(const QString& s, bool doubled) {
    qsizetype lead = 0, end = s.size();
    while (lead < end && s.at(lead).isSpace()) ++lead;
    while (end > lead && s.at(end - 1).isSpace()) --end;
    if (lead == end) return;
    const double x0 = x_ + (lead > 0 ? out_.textWidth(s.left(lead), doubled) : 0);
    rows_->back().texts.push_back(
        {first_, last_, x0, x_ + out_.textWidth(s.left(end), doubled), y_, y_ + out_.lineHeight(doubled)});
  }
  PrintSurface& out_;
  PrintMetrics m_;
  double x_ = 0, y_ = 0, lineHeight_ = 0;
  std::vector<PlacedRow>* rows_ = nullptr;
  int first_ = -1, last_ = -1;
};

void header(ColumnPrinter& p, std::vector<PlacedRow>& rows, const QString& planName, const QDate& today, int page) {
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
  // The first heading names floor, No and kind in one text: its cell spans
  // their three columns.
  const struct {
    int column;
    const char16_t* text;
    int first, last;
  } heads[] = {{1, u" 階  No    種    類", 0, 2}, {26, u"分類", 3, 3},     {32, u" 名    称", 4, 4},
               {54, u"建具巾", 5, 5},             {66, u"建具高", 6, 6},   {78, u"内法高", 7, 7},
               {94, u"付  属  品", 8, 8}};
  p.beginRow(rows);
  for (const auto& h : heads) {
    p.tab(h.column);
    p.cell(h.first, h.last);
    p.print(QString::fromUtf16(h.text));
  }
  p.endRow();
}

void rowLine(ColumnPrinter& p, std::vector<PlacedRow>& rows, const ListGrid& g, int r) {
  const auto len = [](const QString& s) { return static_cast<int>(s.size()); };
  p.beginRow(rows);
  p.tab(1);
  p.cell(0);
  p.print(QStringLiteral("  "));
  p.print(g.text(r, 0).right(1));
  p.tab(8 - len(g.text(r, 1)));
  p.cell(1);
  p.print(g.text(r, 1));
  p.cell(2);
  p.print(QStringLiteral("  "));
  p.print(g.text(r, 2));
  p.tab(26);
  p.cell(3);
  p.print(g.text(r, 3));
  p.tab(32);
  p.cell(4);
  p.print(g.text(r, 4));
  for (int c = 5; c <= 7; ++c) {
    p.tab(60 + 12 * (c - 5) - len(g.text(r, c)));
    p.cell(c);
    p.print(g.text(r, c));
  }
  p.tab(90);
  p.cell(8);
  p.print(g.text(r, 8));
  p.endRow();
}

// The place of the line between columns b and b + 1: in the gap between
// their texts that the most rows share, in its middle. NaN when no row has
// such a gap.
double boundary(const std::vector<PlacedRow>& rows, int b, double left, double right) {
  struct Gap {
    double from, to;
  };
  std::vector<Gap> gaps;
  for (const PlacedRow& row : rows) {
    Gap g{left, right};
    bool spanned = false;
    for (const PlacedText& t : row.texts) {
      if (t.first <= b && t.last > b) spanned = true;
      if (t.last <= b) g.from = std::max(g.from, t.x1);
      if (t.first > b) g.to = std::min(g.to, t.x0);
    }
    if (!spanned && g.from <= g.to) gaps.push_back(g);
  }
  int best = 0;
  Gap shared{0, 0};
  for (const Gap& at : gaps) {
    int n = 0;
    Gap common{at.from, right};
    for (const Gap& g : gaps)
      if (g.from <= at.from && at.from <= g.to) {
        ++n;
        common.from = std::max(common.from, g.from);
        common.to = std::min(common.to, g.to);
      }
    if (n > best) {
      best = n;
      shared = common;
    }
  }
  return best > 0 ? (shared.from + shared.to) / 2 : std::nan("");
}

// The ruling of a page's table, fitted to where its texts fell: a line
// above the headings, one below each row, the frame, and a line between
// each two columns, broken only where a text runs across it.
void ruling(PrintSurface& out, const PrintMetrics& m, const std::vector<PlacedRow>& rows) {
  if (rows.empty()) return;
  const double left = 0;
  double right = left;
  for (const PlacedRow& row : rows)
    for (const PlacedText& t : row.texts) right = std::max(right, t.x1);
  right += m.column / 2;
  const double top = rows.front().top, bottom = rows.back().bottom;
  out.line(left, top, right, top);
  for (const PlacedRow& row : rows) out.line(left, row.bottom, right, row.bottom);
  out.line(left, top, left, bottom);
  for (int b = 0; b + 1 < kColumns; ++b) {
    const double x = boundary(rows, b, left, right);
    if (std::isnan(x)) continue;
    // Broken only where a text runs across it.
    std::vector<std::pair<double, double>> texts;
    for (const PlacedRow& row : rows)
      for (const PlacedText& t : row.texts)
        if (t.x0 < x && x < t.x1) texts.emplace_back(t.y0, t.y1);
    std::sort(texts.begin(), texts.end());
    double from = top;
    for (const auto& [y0, y1] : texts) {
      if (y0 > from) out.line(x, from, x, y0);
      from = std::max(from, y1);
    }
    if (from < bottom) out.line(x, from, x, bottom);
  }
  out.line(right, top, right, bottom);
}

}  // namespace

void printFittingsList(const ListGrid& grid, const QString& planName, const QDate& today, PrintSurface& out) {
  const PrintMetrics m = out.metrics();
  const int perPage = rowsPerPage(m);
  ColumnPrinter p(out);
  std::vector<PlacedRow> table;
  int page = 1, j = 0;
  bool pageDone = false;
  for (int r = 1; r < grid.rows(); ++r) {
    if (j == 0) {
      // A page is begun only for a row that follows: no empty last page.
      if (pageDone) {
        out.newPage();
        p.top();
      }
      table.clear();
      header(p, table, planName, today, page++);
    }
    rowLine(p, table, grid, r);
    if (++j == perPage) {
      ruling(out, m, table);
      pageDone = true;
      j = 0;
    }
  }
  if (j > 0) ruling(out, m, table);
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
