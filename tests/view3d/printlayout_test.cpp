// The print window's reckoning: paper names, unprintable margins, the typed
// margins and their bounds, the preview boxes and the printed rectangle.
#include <gtest/gtest.h>

#include "view3d/printlayout.h"

using namespace hx;

namespace {

// A printer whose paper is w x h mm with an unprintable strip of off mm on
// every side, at 1/56.7 mm per twip.
PrinterMetrics printer(double w, double h, double off, int code, int orientation = 1) {
  const double k = 25.4 / 1440;
  PrinterMetrics p;
  p.deviceName = QStringLiteral("PDF");
  p.mmPerTwip = k;
  p.width = w / k, p.height = h / k;
  p.printableWidth = (w - 2 * off) / k, p.printableHeight = (h - 2 * off) / k;
  p.paperSize = code;
  p.orientation = orientation;
  return p;
}

}  // namespace

TEST(PrintLayout, PaperNamesByCodeOrSize) {
  struct Case {
    double w, h;
    int code, orientation;
    const char16_t* name;
  } cases[] = {
      {210, 297, 9, 1, u"Ａ４(縦)"},    {297, 210, 9, 2, u"Ａ４(横)"},   {210, 297, 10, 1, u"Ａ４(縦)"},
      {148, 210, 11, 1, u"Ａ５(縦)"},   {420, 297, 8, 2, u"Ａ３(横)"},   {182, 257, 13, 1, u"Ｂ５(縦)"},
      {364, 257, 12, 2, u"Ｂ４(横)"},   {100, 100, 256, 1, u"ユーザー"}, {329, 483, 70, 1, u"Ａ３ノビ"},
      {594, 420, 70, 1, u"Ａ２(横)"},   {100, 150, 70, 1, u"その他"},
  };
  for (const Case& c : cases) {
    PrintLayout l;
    l.setPrinter(printer(c.w, c.h, 4, c.code, c.orientation));
    EXPECT_EQ(l.paperName, QString::fromUtf16(c.name)) << c.w << "x" << c.h << " code " << c.code;
    EXPECT_EQ(l.PaperW, int(c.w));
    EXPECT_EQ(l.PaperH, int(c.h));
  }
}

TEST(PrintLayout, MarginsStartAtTheUnprintableStripAndKeepTheirBounds) {
  PrintLayout l;
  l.setPrinter(printer(210, 297, 5, 9));
  EXPECT_EQ(l.PrnOffX, 5);
  EXPECT_EQ(l.PrnOffY, 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l.margin(i), 5) << i;

  struct Case {
    int index;
    double value;
    bool taken;
    int stored;
  } cases[] = {
      {1, 5, true, 5},        // the unprintable margin itself
      {1, 4, false, 5},       // below it
      {1, 205, false, 5},     // PaperW - MarginRight: the bound is strict
      {1, 20.5, true, 20},    // halves to even
      {2, 190, false, 5},     // PaperW - MarginLeft (20)
      {2, 189, true, 189},
      {0, 222.75, false, 5},  // three quarters of the height
      {0, 222.5, true, 222},
      {3, 50, false, 5},      // the bottom is computed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(l.enterMargin(c.index, c.value), c.taken) << c.index << " " << c.value;
    EXPECT_EQ(l.margin(c.index), c.stored) << c.index << " " << c.value;
  }
}

TEST(PrintLayout, PreviewKeepsThePaperShapeAndComputesTheBottomMargin) {
  PrintLayout l;
  l.setPrinter(printer(297, 210, 5, 9, 2));  // landscape: fills the width
  PrintLayout::Preview p = l.layout(10000, 8000, 1350, QSize(400, 300));
  EXPECT_DOUBLE_EQ(p.paperW, 10000 - 1350 - 440);
  EXPECT_NEAR(p.paperH, p.paperW * 210 / 297, 1e-9);
  const double s = p.paperW / 297;
  EXPECT_NEAR(p.pictureLeft, 5 * s, 1e-9);
  EXPECT_NEAR(p.pictureW, p.paperW - 10 * s, 1e-9);
  EXPECT_NEAR(p.pictureH, p.pictureW * 3 / 4, 1e-9);
  // 287 mm wide, 215.25 high under a top of 5: nothing is left below.
  EXPECT_EQ(l.MarginBottom, 0);
  EXPECT_EQ(l.printRect(QSize(400, 300)), QRectF(0, 0, 287, 215));

  PrintLayout tall;
  tall.setPrinter(printer(210, 297, 5, 9));  // portrait: fills the height
  p = tall.layout(10000, 8000, 1350, QSize(400, 300));
  EXPECT_DOUBLE_EQ(p.paperH, 8000 - 640);
  EXPECT_NEAR(p.paperW, p.paperH * 210 / 297, 1e-9);
  // 200 mm wide, 150 high under a top of 5: 142 mm below.
  EXPECT_EQ(tall.MarginBottom, 142);
  tall.enterMargin(1, 30);
  EXPECT_EQ(tall.printRect(QSize(400, 300)), QRectF(25, 0, 175, 131));
}

TEST(PrintLayout, NoPaperOrNoPictureDividesNothingByZero) {
  PrintLayout l;
  l.setPrinter(PrinterMetrics{});
  EXPECT_EQ(l.PaperW, 0);
  EXPECT_EQ(l.paperName, QStringLiteral("その他"));
  const PrintLayout::Preview p = l.layout(10000, 8000, 1350, QSize(400, 300));
  EXPECT_EQ(p.paperW, 0);
  EXPECT_EQ(p.pictureH, 0);

  PrintLayout a4;
  a4.setPrinter(printer(210, 297, 5, 9));
  const PrintLayout::Preview q = a4.layout(10000, 8000, 1350, QSize(0, 0));
  EXPECT_GT(q.pictureH, 0);  // an empty picture counts as square
  EXPECT_EQ(a4.printRect(QSize()).height(), 200);
}
