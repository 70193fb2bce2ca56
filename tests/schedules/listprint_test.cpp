// The printed fittings list: pages, headers, row columns and the ruling on a
// recording surface; the whole job into a PDF file read back with poppler;
// the printer choice.
#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QRegularExpression>
#include <functional>

#include "base/errbox.h"
#include "base/paths.h"
#include "sample_plan.h"
#include "schedules/fittingslist.h"
#include "schedules/listprint.h"
#include "schedules_support.h"

namespace hx {
namespace {

// A surface of fixed measures: every character one column (10) wide, "あ"
// two (w = 20), lines 10 high (20 at twice the size). A font of other
// widths may be given instead.
class RecordingSurface : public PrintSurface {
 public:
  struct Text {
    int page;
    double x, y;
    QString s;
    bool doubled;
  };
  struct Line {
    int page;
    double x1, y1, x2, y2;
  };
  // The width of a character at the normal size.
  using Font = std::function<double(QChar)>;
  explicit RecordingSurface(double pageHeight, Font font = {}, PrintMetrics m = {10, 20, 10, 0})
      : font_(std::move(font)), m_(m) {
    m_.pageHeight = pageHeight;
  }
  PrintMetrics metrics() override { return m_; }
  double textWidth(const QString& s, bool doubled) override {
    double w = 0;
    for (QChar c : s) w += font_ ? font_(c) : 10.0;
    return w * (doubled ? 2 : 1);
  }
  double lineHeight(bool doubled) override { return m_.lineHeight * (doubled ? 2 : 1); }
  void text(double x, double y, const QString& s, bool doubled) override { texts.push_back({page, x, y, s, doubled}); }
  void line(double x1, double y1, double x2, double y2) override { lines.push_back({page, x1, y1, x2, y2}); }
  void newPage() override { ++page; }

  int page = 1;
  std::vector<Text> texts;
  std::vector<Line> lines;

  std::vector<Text> on(int p) const {
    std::vector<Text> out;
    for (const Text& t : texts)
      if (t.page == p) out.push_back(t);
    return out;
  }
  const Text* find(const QString& s, int p) const {
    for (const Text& t : texts)
      if (t.page == p && t.s == s) return &t;
    return nullptr;
  }

 private:
  Font font_;
  PrintMetrics m_;
};

// A grid of n data rows, floor 3, sizes of the given text.
ListGrid grid(int n, const QString& size = QStringLiteral("1,820mm")) {
  ListGrid g(n + 1, 9);
  for (int r = 1; r <= n; ++r) {
    const QStringList cells{QStringLiteral("3"), QString::number(r), QStringLiteral("ドア"), QStringLiteral("外部"),
                            QStringLiteral("玄関ドアＡ"), size, size, size, QStringLiteral("網戸 ")};
    for (int c = 0; c < 9; ++c) g.setText(r, c, cells.at(c));
  }
  return g;
}

const QDate kDay(2026, 3, 7);

TEST(ListPrint, RowsPerPage) {
  EXPECT_EQ(rowsPerPage({10, 20, 10, 200}), 11);
  EXPECT_EQ(rowsPerPage({10, 20, 10, 205}), 11);
  // Too small a page: one row on each.
  EXPECT_EQ(rowsPerPage({10, 20, 10, 95}), 1);
  EXPECT_EQ(rowsPerPage({10, 20, 10, 50}), 1);
}

TEST(ListPrint, ThePageHeader) {
  RecordingSurface out(200);
  printFittingsList(grid(1), QStringLiteral("ABC"), kDay, out);
  const auto* title = out.find(QStringLiteral("     <<< 建具設定リスト >>>"), 1);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->doubled);
  const auto* file = out.find(QStringLiteral("ﾌｧｲﾙ名[ABC] "), 1);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->y, 40);  // the title line of twice the height, two empty lines
  const auto* date = out.find(QStringLiteral("03-07-2026"), 1);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->x, 890);
  EXPECT_EQ(date->y, 40);
  const auto* page = out.find(QStringLiteral("Page  1"), 1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->x, 940);
  EXPECT_EQ(page->y, 50);
  const struct {
    const char16_t* s;
    double x;
  } heads[] = {{u" 階  No    種    類", 0}, {u"分類", 250},   {u" 名    称", 310}, {u"建具巾", 530},
               {u"建具高", 650},            {u"内法高", 770}, {u"付  属  品", 930}};
  for (const auto& h : heads) {
    const auto* t = out.find(QString::fromUtf16(h.s), 1);
    ASSERT_NE(t, nullptr) << QString::fromUtf16(h.s).toStdString();
    EXPECT_EQ(t->x, h.x);
    EXPECT_EQ(t->y, 70);
  }
}

TEST(ListPrint, RowColumnsRightAlignNumbersAndSizes) {
  RecordingSurface out(400);
  ListGrid g = grid(12);
  g.setText(12, 5, QStringLiteral("12,345mm"));
  g.setText(12, 1, QStringLiteral("12"));
  printFittingsList(g, QStringLiteral("ABC"), kDay, out);
  const double y = 80 + 11 * 10;  // the twelfth row
  auto at = [&](const QString& s) {
    for (const auto& t : out.texts)
      if (t.y == y && t.s == s) return t.x;
    return -1.0;
  };
  EXPECT_EQ(at(QStringLiteral("  ")), 0);
  EXPECT_EQ(at(QStringLiteral("3")), 20);     // the floor's last character after two blanks
  EXPECT_EQ(at(QStringLiteral("12")), 50);    // ends before column 8
  EXPECT_EQ(at(QStringLiteral("ドア")), 90);  // two blanks after the number
  EXPECT_EQ(at(QStringLiteral("外部")), 250);
  EXPECT_EQ(at(QStringLiteral("玄関ドアＡ")), 310);
  EXPECT_EQ(at(QStringLiteral("12,345mm")), 510);  // ends before column 60
  EXPECT_EQ(at(QStringLiteral("網戸 ")), 890);
  // Each row one line below the last.
  EXPECT_NE(out.find(QStringLiteral("11"), 1), nullptr);
  EXPECT_EQ(out.find(QStringLiteral("11"), 1)->y, y - 10);
}

TEST(ListPrint, ASizeThatStartsLeftOfThePositionGoesToTheNextLine) {
  RecordingSurface out(400);
  ListGrid g = grid(1);
  g.setText(1, 4, QString(25, u'名'));  // runs to column 57
  printFittingsList(g, QStringLiteral("ABC"), kDay, out);
  const auto* width = out.find(QStringLiteral("1,820mm"), 1);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->x, 520);
  EXPECT_EQ(width->y, 90);
}

TEST(ListPrint, PagesBreakAfterRowsPerPageWithTheirRuling) {
  struct Case {
    double pageHeight;
    int rows, pages, lastPageRows;
  } const cases[] = {
      {200, 11, 1, 11},  // exactly one page: no empty second page
      {200, 12, 2, 1},   // page 2 with its header and one row
      {200, 23, 3, 1},
      {80, 3, 3, 1},     // rows per page below one: one row each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pageHeight << " " << c.rows);
    RecordingSurface out(c.pageHeight);
    printFittingsList(grid(c.rows), QStringLiteral("ABC"), kDay, out);
    EXPECT_EQ(out.page, c.pages);
    for (int p = 1; p <= c.pages; ++p)
      EXPECT_NE(out.find(QStringLiteral("Page ") + QString::number(p).rightJustified(2), p), nullptr) << p;
    // The last page's ruling: rows + 2 lines across, from the headings' line
    // to below the last row, and 10 down, the frame's right side last.
    std::vector<RecordingSurface::Line> last;
    for (const auto& l : out.lines)
      if (l.page == c.pages) last.push_back(l);
    ASSERT_EQ(last.size(), static_cast<size_t>(c.lastPageRows + 2 + 10));
    EXPECT_EQ(last.front().y1, 70);
    EXPECT_EQ(last[static_cast<size_t>(c.lastPageRows + 1)].y1, (8 + c.lastPageRows) * 10);
    const auto& down = last.back();
    EXPECT_EQ(down.x1, last.front().x2);
    EXPECT_EQ(down.y1, 70);
    EXPECT_EQ(down.y2, (8 + c.lastPageRows) * 10);
  }
}

// Whether the ruling of each page fits its texts: the table runs from a line
// above the headings to one below the last row; every text in it lies inside
// the frame with no line through it (so inside one cell), has a line above
// and below its row and a line between it and the next text of its line; `rows`
// gives the rows of each page. A text's
// box is its characters without the blanks around them, one line high.
std::vector<std::string> rulingMisfits(RecordingSurface& out, const std::vector<int>& rows) {
  std::vector<std::string> bad;
  const double h = out.lineHeight(false);
  for (int p = 1; p <= out.page; ++p) {
    std::vector<RecordingSurface::Line> lines;
    for (const auto& l : out.lines)
      if (l.page == p) lines.push_back(l);
    const auto* heading = out.find(QStringLiteral(" 階  No    種    類"), p);
    if (lines.empty() || !heading) {
      bad.push_back("page " + std::to_string(p) + ": no table");
      continue;
    }
    double left = lines[0].x1, right = left, top = lines[0].y1, bottom = top;
    for (const auto& l : lines) {
      left = std::min({left, l.x1, l.x2});
      right = std::max({right, l.x1, l.x2});
      top = std::min({top, l.y1, l.y2});
      bottom = std::max({bottom, l.y1, l.y2});
    }
    const auto say = [&](const QString& what) {
      bad.push_back(QStringLiteral("page %1: %2").arg(p).arg(what).toStdString());
    };
    if (top != heading->y) say(QStringLiteral("the table starts at %1, its headings at %2").arg(top).arg(heading->y));
    struct Box {
      QString s;
      double x0, x1, y0, y1;
    };
    std::vector<Box> boxes;
    double last = top;
    for (const auto& t : out.on(p)) {
      if (t.y + out.lineHeight(t.doubled) <= top) continue;  // the page header above the table
      const QString inked = t.s.trimmed();
      if (inked.isEmpty()) continue;
      const double x0 = t.x + out.textWidth(t.s.left(t.s.indexOf(inked)), false);
      boxes.push_back({t.s, x0, x0 + out.textWidth(inked, false), t.y, t.y + h});
      last = std::max(last, t.y + h);
    }
    if (bottom != last) say(QStringLiteral("the table ends at %1, its last row at %2").arg(bottom).arg(last));
    const auto across = [](double a0, double a1, double b0, double b1) { return std::max(a0, b0) < std::min(a1, b1); };
    for (const Box& b : boxes) {
      const QString name = QStringLiteral("\"%1\" at %2,%3").arg(b.s).arg(b.x0).arg(b.y0);
      if (b.x0 < left || b.x1 > right || b.y0 < top || b.y1 > bottom) say(name + QStringLiteral(" outside the frame"));
      for (const auto& l : lines) {
        const bool crosses = l.y1 == l.y2 ? b.y0 < l.y1 && l.y1 < b.y1 && across(b.x0, b.x1, std::min(l.x1, l.x2), std::max(l.x1, l.x2))
                                          : b.x0 < l.x1 && l.x1 < b.x1 && across(b.y0, b.y1, std::min(l.y1, l.y2), std::max(l.y1, l.y2));
        if (crosses) say(name + QStringLiteral(" crossed by the line %1,%2-%3,%4").arg(l.x1).arg(l.y1).arg(l.x2).arg(l.y2));
      }
    }
    // A line above the headings, one below each row, each across the table.
    int acrossCount = 0;
    for (const auto& l : lines)
      if (l.y1 == l.y2) {
        ++acrossCount;
        if (std::min(l.x1, l.x2) != left || std::max(l.x1, l.x2) != right) say(QStringLiteral("a short line at %1").arg(l.y1));
      }
    const int want = rows.at(static_cast<size_t>(p - 1)) + 2;
    if (acrossCount != want) say(QStringLiteral("%1 lines across, not %2").arg(acrossCount).arg(want));
    // The next text of the same line stands beyond a line between them.
    for (const Box& a : boxes) {
      const Box* next = nullptr;
      for (const Box& b : boxes)
        if (b.y0 == a.y0 && b.x0 >= a.x1 && (!next || b.x0 < next->x0)) next = &b;
      if (!next) continue;
      const bool between = std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
        return l.x1 == l.x2 && a.x1 <= l.x1 && l.x1 <= next->x0 && std::min(l.y1, l.y2) <= a.y0 && a.y1 <= std::max(l.y1, l.y2);
      });
      if (!between) say(QStringLiteral("no line between \"%1\" and \"%2\" at %3").arg(a.s, next->s).arg(a.y0));
    }
  }
  return bad;
}

// Fonts of the printer: every character one column; full-width characters
// two; a proportional font whose column is its average width.
const struct PrinterFont {
  const char* name;
  RecordingSurface::Font widths;
  PrintMetrics metrics;
} kFonts[] = {
    {"one column a character", {}, {10, 20, 10, 0}},
    {"full width two columns",
     [](QChar c) { return c.unicode() >= 0x2E80 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 20.0 : 10.0; },
     {12, 20, 10, 0}},
    {"proportional",
     [](QChar c) {
       if (c.isDigit()) return 6.0;
       if (c == u',' || c == u'.') return 3.0;
       if (c == u' ') return 4.0;
       if (c.unicode() < 0x80) return 8.0;
       if (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) return 6.0;
       return 17.0;
     },
     {15, 17, 7, 0}},
};

TEST(ListPrint, TheRulingFitsTheTextsInEveryUnitFontAndPage) {
  // Rows as a list shows them: numbers of one to three digits, kinds and
  // names of several lengths, sizes from none to the widest, accessories.
  const int sizes[] = {1820, 0, 32767, 910, 12345, 2000};
  const char16_t* const kinds[] = {u"ドア", u"引違い窓", u"ＦＩＸ窓", u"片引き戸"};
  const char16_t* const names[] = {u"玄関ドアＡ", u"", u"和室襖", u"ﾏﾄﾞ1"};
  const char16_t* const extras[] = {u"網戸 ", u"", u"網戸 ｼｬｯﾀｰ ", u"雨戸 "};
  for (const PrinterFont& font : kFonts)
    for (int unit : {UnitMm, UnitShaku, UnitMetre})
      for (bool longName : {false, true}) {
        SCOPED_TRACE(testing::Message() << font.name << ", unit " << unit << (longName ? ", a long name" : ""));
        const int n = 13;
        ListGrid g(n + 1, 9);
        for (int r = 1; r <= n; ++r) {
          const int k = r % 4;
          const QStringList cells{QString::number(r % 5 + 1), QString::number(r == n ? 104 : r), QString::fromUtf16(kinds[k]),
                                  k == 1 ? QStringLiteral("内部") : QStringLiteral("外部"), QString::fromUtf16(names[k]),
                                  sizeText(static_cast<float>(sizes[r % 6]), unit), sizeText(static_cast<float>(sizes[(r + 1) % 6]), unit),
                                  sizeText(static_cast<float>(sizes[(r + 2) % 6]), unit), QString::fromUtf16(extras[k])};
          for (int c = 0; c < 9; ++c) g.setText(r, c, cells.at(c));
        }
        // A name that runs past the sizes' columns pushes them to a line of
        // their own.
        if (longName) g.setText(7, 4, QString(14, u'名'));
        // Five rows a page: three pages, the last of three rows.
        RecordingSurface out((9 + 5) * font.metrics.lineHeight, font.widths, font.metrics);
        printFittingsList(g, QStringLiteral("ABC"), kDay, out);
        ASSERT_EQ(out.page, 3);
        for (const std::string& m : rulingMisfits(out, {5, 5, 3})) ADD_FAILURE() << m;
      }
}

// The program's printer as a PDF file.
class PdfPrinter : public ProgramPrinter {
 public:
  explicit PdfPrinter(const QString& path) : path_(path) {}
  // As the program's printer with no printer of the system and no file.
  bool noPrinter = false;
  bool needsFile() override { return noPrinter; }
  std::unique_ptr<PainterPrintSurface> begin(const QString& toFile = {}) override {
    begun.push_back(toFile);
    pdf_ = std::make_unique<QPdfWriter>(toFile.isEmpty() ? path_ : toFile);
    pdf_->setResolution(600);
    return std::make_unique<PainterPrintSurface>(*pdf_, PainterPrintSurface::listFont());
  }
  void apply(const PrinterChoice& c) override { applied.push_back(c); }
  std::vector<PrinterChoice> applied;
  std::vector<QString> begun;

 private:
  QString path_;
  std::unique_ptr<QPdfWriter> pdf_;
};

class ListPrintJob : public test::SamplePlan {
 protected:
  ListPrintJob() { frame.CommonDialog1.setBackend(&dialogs); }
  test::ScriptedDialogs dialogs;
};

TEST_F(ListPrintJob, TheListPrintsToAPdfWithItsPages) {
  build();
  FittingsList list(st, frame, ui);
  list.load();
  // Enough rows for a second page whatever the font's height.
  PdfPrinter measure(dir.host(QStringLiteral("m.pdf")));
  const int perPage = rowsPerPage(measure.begin()->metrics());
  ListGrid& g = list.MSFlexGrid1;
  const ListGrid one = g;
  g.setRows(perPage + 3);
  for (int r = 2; r < g.rows(); ++r)
    for (int c = 0; c < 9; ++c) g.setText(r, c, one.text(1, c));
  g.setText(g.rows() - 1, 1, QStringLiteral("99"));
  ui.answers = {mb::Yes};
  // With HALVEX_SHOT_DIR set, the PDF is made there for a look.
  const QString shots = qEnvironmentVariable("HALVEX_SHOT_DIR");
  const QString file = shots.isEmpty() ? dir.host(QStringLiteral("list.pdf")) : shots + QStringLiteral("/list.pdf");
  PdfPrinter pdf(file);
  list.print(pdf);
  EXPECT_EQ(ui.beeps, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("建具設定リストを印刷しますか。"));
  EXPECT_EQ(ui.boxes[0].style, mb::YesNo);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("建具設定リストの印刷"));
  EXPECT_EQ(ui.current, Pointer::Default);
  const QString info = test::runTool(QStringLiteral("pdfinfo"), {file});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
  const QString page2 = test::pdfText(file, 2, 2);
  for (const char16_t* want : {u"<<< 建具設定リスト >>>", u"ﾌｧｲﾙ名[TEST]", u"建具巾", u"内法高", u" 99 "})
    EXPECT_TRUE(page2.contains(test::nfkc(QString::fromUtf16(want)))) << page2.toStdString();
  EXPECT_TRUE(page2.contains(QRegularExpression(QStringLiteral("Page\\s+2\\n")))) << page2.toStdString();
}

TEST_F(ListPrintJob, NoPrintsNothingAndAFailingPrinterIsReported) {
  FittingsList list(st, frame, ui);
  list.load();
  ui.answers = {mb::No};
  PdfPrinter pdf(dir.host(QStringLiteral("none.pdf")));
  list.print(pdf);
  EXPECT_FALSE(dir.exists(QStringLiteral("none.pdf")));
  // A printer that cannot begin: the printer's message (never a disk's),
  // then the arrow again.
  PdfPrinter broken(dir.host(QStringLiteral("no/such/folder/x.pdf")));
  ui.boxes.clear();
  ui.answers = {mb::Yes};
  list.print(broken);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, QStringLiteral("ｴﾗｰ: '482' - プリンタを使えません."));
  EXPECT_EQ(ui.boxes[1].title, QStringLiteral("ｴﾗｰ: 印刷"));
  EXPECT_EQ(ui.boxes[1].style, mb::OkOnly);
  EXPECT_EQ(broken.begun.size(), 1u);
  EXPECT_EQ(ui.current, Pointer::Default);
}

// With no printer the list goes to a PDF file the user names, proposed in
// the plan folder; a cancel prints nothing and says nothing.
TEST_F(ListPrintJob, WithoutAPrinterTheListGoesToAPdfFileTheUserNames) {
  FittingsList list(st, frame, ui);
  list.load();
  PdfPrinter printer(dir.host(QStringLiteral("never.pdf")));
  printer.noPrinter = true;
  ui.answers = {mb::Yes};
  list.print(printer);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("PDFファイルに印刷"));
  EXPECT_EQ(dialogs.asked[0].fileName, hostPath(st.DataDir[1] + st.PlanName + QStringLiteral(".pdf")));
  EXPECT_TRUE(printer.begun.empty());
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.current, Pointer::Default);

  dialogs.save = dir.host(QStringLiteral("chosen"));
  ui.answers = {mb::Yes};
  list.print(printer);
  ASSERT_EQ(printer.begun.size(), 1u);
  EXPECT_EQ(printer.begun[0], dir.host(QStringLiteral("chosen.pdf")));
  EXPECT_FALSE(dir.exists(QStringLiteral("never.pdf")));
  const QString text = test::pdfText(dir.host(QStringLiteral("chosen.pdf")), 1, 1);
  EXPECT_TRUE(text.contains(test::nfkc(QStringLiteral("<<< 建具設定リスト >>>")))) << text.toStdString();
  EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(ListPrintJob, ThePrinterChoiceHandsCopiesAndOrientationOn) {
  FittingsList list(st, frame, ui);
  PdfPrinter printer(dir.host(QStringLiteral("x.pdf")));
  // Cancelled: nothing changes, nothing is said.
  list.choosePrinter(printer);
  EXPECT_TRUE(printer.applied.empty());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(frame.CommonDialog1.Flags, 64);
  EXPECT_TRUE(frame.CommonDialog1.PrinterDefault);
  dialogs.printer = PrinterChoice{QStringLiteral("P2"), 3, 2, QString()};
  list.choosePrinter(printer);
  ASSERT_EQ(printer.applied.size(), 1u);
  EXPECT_EQ(printer.applied[0].printerName, QStringLiteral("P2"));
  EXPECT_EQ(printer.applied[0].copies, 3);
  EXPECT_EQ(printer.applied[0].orientation, 2);
  EXPECT_TRUE(ui.boxes.empty());
  // A PDF file chosen instead of a printer reaches the printer too.
  dialogs.printer = PrinterChoice{QString(), 1, 1, dir.host(QStringLiteral("out.pdf"))};
  list.choosePrinter(printer);
  ASSERT_EQ(printer.applied.size(), 2u);
  EXPECT_EQ(printer.applied[1].outputFile, dir.host(QStringLiteral("out.pdf")));
}

}  // namespace
}  // namespace hx
