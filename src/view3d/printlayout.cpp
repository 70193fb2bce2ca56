/*
 * Lays out a printed picture in millimetres, as the paper table's sizes show (A4 is 210 by 297).
 * setPrinter converts twip metrics into paper size, printer offsets and starting margins, and
 * names the paper. enterMargin accepts user margins within bounds. layout scales the paper into
 * the preview form and recomputes the bottom margin from the picture's aspect. printRect places
 * the picture relative to the printable area. setPrinter must run first, because the others read
 * the PaperW, PaperH and offsets it sets.
 */
#include "view3d/printlayout.h"

#include <algorithm>

#include "base/vb.h"

namespace hx {

namespace {
int nint(double v) { return int(roundEven(v)); }
// Picture width over height; a picture of no size counts as square.
double aspect(QSize p) { return p.width() > 0 && p.height() > 0 ? double(p.width()) / p.height() : 1.0; }
}  // namespace

const std::array<PaperRow, 13>& paperTable() {
  static const std::array<PaperRow, 13> t{{
      {u"Ａ５(縦)", 148, 210},
      {u"Ａ５(横)", 210, 148},
      {u"Ａ４(縦)", 210, 297},
      {u"Ａ４(横)", 297, 210},
      {u"Ａ３(縦)", 297, 420},
      {u"Ａ３(横)", 420, 297},
      {u"Ａ３ノビ", 329, 483},
      {u"Ａ２(縦)", 420, 594},
      {u"Ａ２(横)", 594, 420},
      {u"Ｂ５(縦)", 182, 257},
      {u"Ｂ５(横)", 257, 182},
      {u"Ｂ４(縦)", 257, 364},
      {u"Ｂ４(横)", 364, 257},
  }};
  return t;
}

void PrintLayout::setPrinter(const PrinterMetrics& p) {
  deviceName = p.deviceName;
  MmPerTwip = p.mmPerTwip;
  // Each offset is half the unprintable width. For example, 11906 against 11340 twips at 0.017639
  // mm per twip gives nint(4.99) = 5 mm.
  PrnOffX = nint((p.width - p.printableWidth) * MmPerTwip / 2);
  PrnOffY = nint((p.height - p.printableHeight) * MmPerTwip / 2);
  MarginLeft = MarginRight = PrnOffX;
  MarginTop = MarginBottom = PrnOffY;
  PaperW = nint(p.width * MmPerTwip);
  PaperH = nint(p.height * MmPerTwip);
  const bool portrait = p.orientation == 1;
  // Rows come in portrait/landscape pairs, so a non-portrait printer takes the next row: row(2)
  // yields A4 portrait or A4 landscape.
  auto row = [&](int portraitRow) { return QString::fromUtf16(paperTable()[size_t(portraitRow + (portrait ? 0 : 1))].name); };
  // Listed size codes pick a row directly, and 256 names a user size. Any other code falls through
  // to the size match below, and to "その他" when no row matches.
  switch (p.paperSize) {
    case 256: paperName = QStringLiteral("ユーザー"); return;
    case 11: paperName = row(0); return;
    case 9: case 10: paperName = row(2); return;
    case 8: paperName = row(4); return;
    case 13: paperName = row(9); return;
    case 12: paperName = row(11); return;
    default: break;
  }
  paperName = QStringLiteral("その他");
  // The match is exact on the rounded sizes: 210 by 297 finds A4 portrait, but 210 by 296 finds
  // nothing.
  for (const PaperRow& r : paperTable())
    if (r.width == PaperW && r.height == PaperH) {
      paperName = QString::fromUtf16(r.name);
      break;
    }
}

bool PrintLayout::enterMargin(int index, double v) {
  switch (index) {
    case 0:
      // The top margin must be at least the printer offset and under three quarters of the paper
      // height (222.75 on 297 mm). v is rounded only after the check passes.
      if (PrnOffY <= v && v < PaperH * 3.0 / 4) return MarginTop = nint(v), true;
      return false;
    case 1:
      // Left and right must each leave room for the other: on 210 mm paper with a right margin of
      // 10, the left margin must be under 200.
      if (PrnOffX <= v && v < PaperW - MarginRight) return MarginLeft = nint(v), true;
      return false;
    case 2:
      if (PrnOffX <= v && v < PaperW - MarginLeft) return MarginRight = nint(v), true;
      return false;
    default:
      return false;
  }
}

int PrintLayout::margin(int index) const {
  switch (index) {
    case 0: return MarginTop;
    case 1: return MarginLeft;
    case 2: return MarginRight;
    // Any other index, 3 included, gives the bottom margin.
    default: return MarginBottom;
  }
}

PrintLayout::Preview PrintLayout::layout(double formW, double formH, double stripW, QSize picture) {
  Preview p;
  if (PaperW <= 0 || PaperH <= 0) return p;  // no paper: nothing to lay out
  // Landscape paper is fitted to the form's width less the strip and 440. Other paper is fitted to
  // the form's height less 640. Both keep the paper's aspect.
  if (PaperH < PaperW) {
    p.paperW = formW - stripW - 440;
    p.paperH = p.paperW / (double(PaperW) / PaperH);
  } else {
    p.paperH = formH - 640;
    p.paperW = double(PaperW) / PaperH * p.paperH;
  }
  // s converts millimetres into preview units.
  const double s = p.paperW / PaperW;
  p.pictureW = p.paperW - s * (MarginLeft + MarginRight);
  p.pictureLeft = s * MarginLeft;
  p.pictureTop = s * MarginTop;
  p.pictureH = p.pictureW / aspect(picture);
  const double printable = PaperW - MarginLeft - MarginRight;
  if (p.pictureW > 0 && printable > 0)
    MarginBottom = std::max(0, nint((PaperH - MarginTop) - p.pictureH / (p.pictureW / printable)));
  return p;
}

QRectF PrintLayout::printRect(QSize picture) const {
  const double w = PaperW - MarginLeft - MarginRight;
  // The width spans the margins and the height follows the picture's aspect. The origin subtracts
  // the printer offsets, so it is measured from the printable area.
  const double h = nint(w / aspect(picture));
  return QRectF(MarginLeft - PrnOffX, MarginTop - PrnOffY, w, h);
}

}  // namespace hx
