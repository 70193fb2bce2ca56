/*
 * Draws symbol elements straight onto a PictureBox. The Kigo functions pass lines and boxes to the
 * canvas primitives and choose between a full circle and an arc. SunpoDsp unpacks a stored
 * dimension entry into an anchor, a direction and a number, and lays the number's digits out
 * around the anchor. DigitDsp strokes each digit from the DigitStrokes table, either upright or
 * turned.
 */
#include "canvas/symbols.h"

#include <array>
#include <vector>

#include "base/vb.h"
#include "canvas/primitives.h"

namespace hx {


void KigoLine(PictureBox& pb, double x1, double y1, double x2, double y2, int c) { PLine(pb, x1, y1, x2, y2, c); }
void KigoLineDot(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  PLineDot(pb, x1, y1, x2, y2, c);
}
void KigoLineDash(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  PLineDash(pb, x1, y1, x2, y2, c);
}
// The unnamed int is accepted and not used.
void KigoBox(PictureBox& pb, double x1, double y1, double x2, double y2, int, int c) { PBox(pb, x1, y1, x2, y2, c); }

void KigoArc(PictureBox& pb, double x, double y, double radius, int startCode, int kind, int c) {
  const float start = static_cast<float>(startCode / 1000.0);
  // Both angles are thousandths of a radian, and the end is stored with 1005 added. Kind 7288
  // gives an end of 6.283, which with a start of 0 draws a full circle instead of an arc.
  const float end = static_cast<float>((kind - 1005) / 1000.0);
  if (start == 0 && end > 6.27f)
    PCircle(pb, x, y, radius, c);
  else
    PArc(pb, x, y, radius, start, end, c);
}

void SunpoDsp(PictureBox& pb, int f1, int f2, int f3, int f4) {
  // Whole 32-bit arithmetic: a stored value near the top of the range no
  // longer overflows.
  const int direction = static_cast<int>(idiv(static_cast<int64_t>(f3), 10));
  // Example: f3 = 13 and f4 = 45 give direction 1 and value 453.
  const int32_t value = f4 * 10 + static_cast<int32_t>(imod(static_cast<int64_t>(f3), 10));
  const int x = static_cast<int>(roundEven(f1 / 10.0));
  const int y = static_cast<int>(roundEven(f2 / 10.0));
  const QString text = str(value);
  const int n = static_cast<int>(text.size());
  const int d = n - 1;
  // The loop starts at the second character, so the first character of the text is never drawn,
  // and any non-digit is skipped. offset centres the digits 7 units apart on the anchor: four
  // characters give d = 3 and offsets of -10, -4 and 4, from -10.5, -3.5 and 3.5 rounded half to
  // even.
  for (int i = 2; i <= n; ++i) {
    const int offset = static_cast<int>(roundEven(7.0 * (i - 2) - 3.5 * d));
    const QChar ch = text[i - 1];
    if (ch < u'0' || ch > u'9') continue;
    const int digit = ch.unicode() - u'0';
    // Direction 1 stacks the turned digits along y at x - 10. Any other direction lays them along
    // x at y - 10.
    if (direction == 1)
      DigitDsp(pb, 1, x - 10, y - offset - 7, digit, 8);
    else
      DigitDsp(pb, direction, x + offset, y - 10, digit, 8);
  }
}

namespace {

using Poly = std::vector<std::array<int, 2>>;
// Strokes of the digits in a 4 x 6 cell, y down; each digit one or two polylines.
const std::array<std::vector<Poly>, 10> DigitStrokes = {{
    {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}},
    {{{1, 2}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}},
    {{{0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {0, 5}, {0, 6}, {4, 6}}},
    {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {2, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}},
    {{{4, 4}, {0, 4}, {0, 3}, {3, 0}, {3, 6}}},
    {{{4, 0}, {0, 0}, {0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}},
    {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}},
    {{{0, 0}, {4, 0}, {2, 3}, {2, 6}}},
    {{{3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5},
      {0, 4}, {1, 3}}},
    {{{4, 2}, {3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}},
}};

}  // namespace

// The 4 x 6 cell is scaled so that its 6 units span height. Direction 1 maps a cell point (cx, cy)
// to (x + cy·u, y + (4 - cx)·u). Each polyline starts with line and continues with lineTo from the
// current point, so every polyline in the table has at least two points.
void DigitDsp(PictureBox& pb, int direction, int x, int y, int digit, int height) {
  // A digit outside 0 to 9 draws nothing.
  if (digit < 0 || digit > 9) return;
  const double u = height / 6.0;
  const QRgb black = paletteColor(0);
  auto place = [&](const std::array<int, 2>& v) -> QPointF {
    if (direction == 1) return {x + v[1] * u, y + (4 - v[0]) * u};
    return {x + v[0] * u, y + v[1] * u};
  };
  for (const Poly& poly : DigitStrokes[static_cast<size_t>(digit)]) {
    const QPointF a = place(poly[0]), b = place(poly[1]);
    pb.line(a.x(), a.y(), b.x(), b.y(), black);
    for (size_t i = 2; i < poly.size(); ++i) {
      const QPointF p = place(poly[i]);
      pb.lineTo(p.x(), p.y(), black);
    }
  }
}

}  // namespace hx
