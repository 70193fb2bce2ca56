/*
 * Draws the picture box's figures pixel-exactly into img_, an RGB32 QImage, and reports each
 * changed rectangle through onDirty. One-pixel lines, plain circles and thin box borders are set
 * directly by rasterLine, plot and spanH. Wider or styled figures, polygons, text and pictures go
 * through paintFigure, which paints with QPainter with antialiasing off; in NotXor mode it paints
 * into a mask so that each covered pixel is inverted exactly once. Positions come through pixelOf,
 * drawMode, drawStyle, drawWidth, fillSolid and fillColor are read on every call, and line, box,
 * circle, pset and cls then pass the call on to PictureBox.
 */
#include "platform/imagepicturebox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace hx {

namespace {

// Dash patterns of the cosmetic pens, in pixels: on, off, on, off...
struct Pattern {
  // The on/off run lengths, how many of them there are, and their sum.
  const int* runs;
  int count;
  int total;
};
// The totals are 24, 6, 24 and 24; each one divides PatternCycle.
constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
constexpr int PatternCycle = 24;  // every pattern's length divides it

Pattern patternOf(DrawStyle s) {
  switch (s) {
    case DrawStyle::Dash: return {kDash, 2, 24};
    case DrawStyle::Dot: return {kDot, 2, 6};
    case DrawStyle::DashDot: return {kDashDot, 4, 24};
    case DrawStyle::DashDotDot: return {kDashDotDot, 6, 24};
    case DrawStyle::Solid: break;
  }
  // Solid has no runs, so dashesOf returns an empty list for it.
  return {nullptr, 0, 0};
}

// Used as a QPen dash pattern, which counts in pen widths; with the width-0 or width-1 pens used
// here, those are pixels.
QList<qreal> dashesOf(DrawStyle s) {
  const Pattern p = patternOf(s);
  QList<qreal> d;
  for (int i = 0; i < p.count; ++i) d.append(p.runs[i]);
  return d;
}

int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // C++ division truncates toward zero, so the quotient is lowered when the signs differ and there
  // is a remainder: −7 / 2 gives −3 and then −4.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// a / b rounded to the nearest integer, halves up; b > 0.
int64_t roundDiv(int64_t a, int64_t b) { return floorDiv(2 * a + b, 2 * b); }

// RGB32 ignores alpha, but pixels are still written with 0xFF in the top byte so they stay in one
// form.
inline QRgb opaque(QRgb c) { return c | 0xFF000000u; }
// A black pen inverts the pixel and a white pen leaves it as it is. Applying the same pen twice
// gives the pixel back, which is why each figure touches every pixel only once.
inline QRgb notXor(QRgb pen, QRgb dst) { return (~(pen ^ dst) & 0x00FFFFFFu) | 0xFF000000u; }

}  // namespace

// Sizes below 1 are raised to 1, so the image is never null.
ImagePictureBox::ImagePictureBox(int w, int h) : img_(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32) {
  img_.fill(opaque(backColor));
  setPixelScale();
}

void ImagePictureBox::resizePx(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // The same size keeps the image and reports nothing as changed.
  if (w == img_.width() && h == img_.height()) return;
  QImage next(w, h, QImage::Format_RGB32);
  next.fill(opaque(backColor));
  {
    // Old content is kept at the top left, cut off if the new size is smaller, and new area takes
    // backColor. The painter is closed before the move.
    QPainter p(&next);
    p.drawImage(0, 0, img_);
  }
  img_ = std::move(next);
  dirty(img_.rect());
}

void ImagePictureBox::dirty(const QRect& r) {
  // With no callback set, or an empty rectangle, nothing is reported.
  if (onDirty && !r.isEmpty()) onDirty(r);
}

void ImagePictureBox::plot(int x, int y, QRgb c) {
  // Pixels outside the image are dropped without notice.
  if (x < 0 || y < 0 || x >= img_.width() || y >= img_.height()) return;
  QRgb* row = reinterpret_cast<QRgb*>(img_.scanLine(y));
  row[x] = drawMode == DrawMode::NotXor ? notXor(c, row[x]) : opaque(c);
}

void ImagePictureBox::spanH(int x1, int x2, int y, QRgb c) {
  if (y < 0 || y >= img_.height()) return;
  // The span is clipped to the row; a span lying wholly outside draws nothing.
  x1 = std::max(x1, 0);
  x2 = std::min(x2, img_.width() - 1);
  if (x1 > x2) return;
  QRgb* row = reinterpret_cast<QRgb*>(img_.scanLine(y));
  if (drawMode == DrawMode::NotXor) {
    for (int x = x1; x <= x2; ++x) row[x] = notXor(c, row[x]);
  } else {
    std::fill(row + x1, row + x2 + 1, opaque(c));
  }
}

// Reads the pattern position of phase and then moves phase on by one. Even-numbered runs are on:
// for DashDot, position 16 falls past 9 and 15 but under 18, which is run 2, so it is on.
bool ImagePictureBox::patternOn(int& phase) const {
  const Pattern p = patternOf(drawStyle);
  const int pos = phase % p.total;
  ++phase;
  int acc = 0;
  for (int i = 0; i < p.count; ++i) {
    acc += p.runs[i];
    if (pos < acc) return i % 2 == 0;
  }
  return true;
}

// One-pixel line from a to b, leaving out b. The pixel of step i along the
// major axis is fixed by exact integer rounding, so clipping to the image
// never moves a pixel and the same line always covers the same pixels.
void ImagePictureBox::rasterLine(QPoint a, QPoint b, QRgb c, int& phase) {
  // int64 keeps differences of extreme int coordinates from overflowing.
  const int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const int64_t n = std::max(adx, ady);
  // With b left out, a line from a point to itself draws nothing.
  if (n == 0) return;
  const bool xMajor = adx >= ady;
  const int64_t major0 = xMajor ? a.x() : a.y();
  const int64_t minor0 = xMajor ? a.y() : a.x();
  const int64_t s = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int64_t dMinor = xMajor ? dy : dx;
  const int64_t majorLimit = xMajor ? img_.width() : img_.height();
  const int64_t minorLimit = xMajor ? img_.height() : img_.width();
  // Steps whose major coordinate lies inside the image.
  int64_t lo = 0, hi = n;
  // Clipping is done on the step index: with major0 = −5, width 100 and n = 200, lo = 5 (major 0)
  // and hi = 105; going backward from 120, lo = 21 (major 99).
  if (s > 0) {
    lo = std::max<int64_t>(lo, -major0);
    hi = std::min<int64_t>(hi, majorLimit - major0);
  } else {
    lo = std::max<int64_t>(lo, major0 - (majorLimit - 1));
    hi = std::min<int64_t>(hi, major0 + 1);
  }
  const bool styled = drawWidth <= 1 && drawStyle != DrawStyle::Solid;
  const int startPhase = phase;
  QRgb* bits = reinterpret_cast<QRgb*>(img_.bits());
  const int64_t stride = img_.bytesPerLine() / 4;
  const bool xorPen = drawMode == DrawMode::NotXor;
  const QRgb pen = opaque(c);
  int64_t minMaj = INT64_MAX, maxMaj = INT64_MIN, minMin = INT64_MAX, maxMin = INT64_MIN;
  for (int64_t i = lo; i < hi; ++i) {
    if (styled) {
      // The phase comes from the step index and not from a count of pixels drawn, so steps that
      // are clipped off keep the pattern in place.
      int ph = static_cast<int>((startPhase + i) % PatternCycle);
      if (!patternOn(ph)) continue;
    }
    const int64_t mj = major0 + s * i;
    // From (0,0) to (4,1): n = 4, and steps 0 to 3 give minor offsets 0, 0, 1, 1, since
    // roundDiv(2, 4) = floorDiv(8, 8) = 1.
    const int64_t mn = minor0 + roundDiv(dMinor * i, n);
    if (mn < 0 || mn >= minorLimit) continue;
    const int64_t x = xMajor ? mj : mn, y = xMajor ? mn : mj;
    QRgb& px = bits[y * stride + x];
    px = xorPen ? notXor(pen, px) : pen;
    minMaj = std::min(minMaj, mj), maxMaj = std::max(maxMaj, mj);
    minMin = std::min(minMin, mn), maxMin = std::max(maxMin, mn);
  }
  // Leaves phase where a following segment would continue the pattern.
  phase = static_cast<int>((startPhase + n) % PatternCycle);
  // When no pixel was drawn, no rectangle is reported.
  if (minMaj <= maxMaj) {
    if (xMajor)
      dirty(QRect(QPoint(int(minMaj), int(minMin)), QPoint(int(maxMaj), int(maxMin))));
    else
      dirty(QRect(QPoint(int(minMin), int(minMaj)), QPoint(int(maxMin), int(maxMaj))));
  }
}

void ImagePictureBox::fillRectPx(QRect r, QRgb c) {
  r = r.intersected(img_.rect());
  if (r.isEmpty()) return;
  for (int y = r.top(); y <= r.bottom(); ++y) spanH(r.left(), r.right(), y, c);
  dirty(r);
}

void ImagePictureBox::paintFigure(QRect bounds, const std::function<void(QPainter&)>& paint) {
  bounds = bounds.intersected(img_.rect());
  if (bounds.isEmpty()) return;
  // In Copy mode, bounds only decides the early return and the rectangle reported; the painter is
  // not clipped to it.
  if (drawMode == DrawMode::Copy) {
    QPainter p(&img_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    paint(p);
  } else {
    // Paint into a transparent mask, then invert each covered pixel once.
    QImage mask(bounds.size(), QImage::Format_ARGB32);
    // Transparent pixels mark what the figure did not cover.
    mask.fill(Qt::transparent);
    {
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setRenderHint(QPainter::TextAntialiasing, false);
      // Shifts the image coordinates of the figure into the mask, whose origin is at bounds' top
      // left.
      p.translate(-bounds.topLeft());
      paint(p);
    }
    for (int y = 0; y < mask.height(); ++y) {
      const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
      // bounds lies inside img_ after the intersection, so every row and column index is valid.
      QRgb* row = reinterpret_cast<QRgb*>(img_.scanLine(bounds.top() + y)) + bounds.left();
      for (int x = 0; x < mask.width(); ++x)
        if (qAlpha(m[x]) != 0) row[x] = notXor(opaque(m[x]), row[x]);
    }
  }
  dirty(bounds);
}

void ImagePictureBox::line(double x1, double y1, double x2, double y2, QRgb c) {
  const QPoint a = pixelOf(x1, y1), b = pixelOf(x2, y2);
  // Thin lines use the exact raster with the end pixel left out, and each line starts its pattern
  // fresh.
  if (drawWidth <= 1) {
    int phase = 0;
    rasterLine(a, b, c, phase);
  } else {
    const int w = drawWidth;
    // Widened by the pen width on every side so the round caps stay inside the reported area.
    QRect bounds = QRect(a, b).normalized().adjusted(-w, -w, w, w);
    paintFigure(bounds, [&](QPainter& p) {
      QPen pen(QColor::fromRgb(opaque(c)), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      p.setPen(pen);
      p.drawLine(a, b);
    });
  }
  PictureBox::line(x1, y1, x2, y2, c);
}

void ImagePictureBox::box(double x1, double y1, double x2, double y2, QRgb c, bool filled) {
  const QPoint a = pixelOf(x1, y1), b = pixelOf(x2, y2);
  const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
  const int t = std::min(a.y(), b.y()), bt = std::max(a.y(), b.y());
  if (filled) {
    fillRectPx(QRect(QPoint(l, t), QPoint(r, bt)), c);
  } else {
    // The inside is filled only when at least one pixel lies between the edges: l = 0 and r = 2
    // fill column 1 alone.
    if (fillSolid && r - l >= 2 && bt - t >= 2) fillRectPx(QRect(QPoint(l + 1, t + 1), QPoint(r - 1, bt - 1)), fillColor);
    if (drawWidth <= 1) {
      // The border pixel by pixel, each once, the pattern running round it.
      int phase = 0;
      const bool styled = drawStyle != DrawStyle::Solid;
      auto put = [&](int x, int y) {
        if (!styled || patternOn(phase)) plot(x, y, c);
      };
      for (int x = l; x <= r; ++x) put(x, t);
      for (int y = t + 1; y <= bt; ++y) put(r, y);
      if (bt > t)
        for (int x = r - 1; x >= l; --x) put(x, bt);
      if (r > l)
        for (int y = bt - 1; y > t; --y) put(l, y);
      dirty(QRect(QPoint(l, t), QPoint(r, bt)).intersected(img_.rect()));
    } else {
      const int w = drawWidth;
      paintFigure(QRect(QPoint(l, t), QPoint(r, bt)).adjusted(-w, -w, w, w), [&](QPainter& p) {
        p.setPen(QPen(QColor::fromRgb(opaque(c)), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(l, t, r - l, bt - t));
      });
    }
  }
  PictureBox::box(x1, y1, x2, y2, c, filled);
}

void ImagePictureBox::circle(double cx, double cy, double r, QRgb c, bool arc, double start, double end,
                             double aspect) {
  const QPoint centre = pixelOf(cx, cy);
  // The radius is converted from scale units to pixels across the width; aspect scales the
  // vertical radius.
  const double rx = std::abs(r * widthPx() / scaleWidth());
  const double ry = rx * std::abs(aspect);
  // Below half a pixel, a full circle becomes its centre pixel and an arc draws nothing.
  if (rx < 0.5 && ry < 0.5) {
    if (!arc) plot(centre.x(), centre.y(), c), dirty(QRect(centre, centre).intersected(img_.rect()));
  } else if (!arc && !fillSolid && drawWidth <= 1 && drawStyle == DrawStyle::Solid && aspect == 1.0) {
    // A plain circle pixel by pixel, each once: fast enough to follow the
    // mouse as a rubber band.
    std::vector<QPoint> pts;
    const double r2 = rx * rx;
    // One octant, mirrored eight ways. For a radius of 5: x = 0, 1, 2, 3 give y = 5, 5, 5, 4; at x
    // = 4, y is 3, and x > y ends the loop.
    for (int x = 0; x <= static_cast<int>(std::ceil(rx / std::numbers::sqrt2)); ++x) {
      const double yy = r2 - double(x) * x;
      if (yy < 0) break;
      const int y = static_cast<int>(std::floor(std::sqrt(yy) + 0.5));
      if (x > y) break;
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
          pts.emplace_back(centre.x() + sx * x, centre.y() + sy * y);
          pts.emplace_back(centre.x() + sx * y, centre.y() + sy * x);
        }
    }
    // Mirroring gives repeats, such as x = 0 for both signs. Sorting and unique leave each pixel
    // once, so NotXor does not undo itself.
    std::sort(pts.begin(), pts.end(), [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (QPoint q : pts) plot(q.x(), q.y(), c);
    // One pixel of margin covers the rounding of y.
    const int ir = static_cast<int>(std::ceil(rx)) + 1;
    dirty(QRect(centre.x() - ir, centre.y() - ir, 2 * ir + 1, 2 * ir + 1).intersected(img_.rect()));
  } else {
    const int w = std::max(drawWidth, 1);
    const QRect bounds = QRect(QPoint(int(std::floor(centre.x() - rx)), int(std::floor(centre.y() - ry))),
                               QPoint(int(std::ceil(centre.x() + rx)), int(std::ceil(centre.y() + ry))))
                             .adjusted(-w, -w, w, w);
    const QRectF rect(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    const bool fill = fillSolid && !arc;
    const QRgb fc = fillColor;
    const DrawStyle style = drawStyle;
    paintFigure(bounds, [&](QPainter& p) {
      // A width-0 cosmetic pen draws exactly one pixel wide, and only that pen gets a dash
      // pattern.
      QPen pen(QColor::fromRgb(opaque(c)), w == 1 ? 0 : w);
      pen.setCapStyle(Qt::FlatCap);
      if (w == 1 && style != DrawStyle::Solid) pen.setDashPattern(dashesOf(style));
      p.setPen(pen);
      p.setBrush(fill ? QBrush(QColor::fromRgb(opaque(fc))) : QBrush(Qt::NoBrush));
      if (!arc) {
        p.drawEllipse(rect);
        return;
      }
      // Counter-clockwise on the screen from start to end; past angle 0 when
      // end is below start.
      double span = end - start;
      // A start of 3π/2 and an end of π/2 give a span of −π, which becomes π and runs through
      // angle 0.
      if (span < 0) span += 2 * std::numbers::pi;
      const double startDeg = start * 180.0 / std::numbers::pi;
      const double spanDeg = span * 180.0 / std::numbers::pi;
      QPainterPath path;
      // Qt measures angles in degrees, counter-clockwise; arcMoveTo places the path on the arc
      // without a line from the centre.
      path.arcMoveTo(rect, startDeg);
      path.arcTo(rect, startDeg, spanDeg);
      // Arcs are never filled, even when fillSolid is set.
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    });
  }
  PictureBox::circle(cx, cy, r, c, arc, start, end, aspect);
}

void ImagePictureBox::pset(double x, double y, QRgb c) {
  const QPoint p = pixelOf(x, y);
  plot(p.x(), p.y(), c);
  dirty(QRect(p, p).intersected(img_.rect()));
  PictureBox::pset(x, y, c);
}

void ImagePictureBox::polygon(const std::vector<QPointF>& pts, QRgb fill) {
  if (pts.empty()) return;
  QPolygon poly;
  for (const QPointF& q : pts) poly << pixelOf(q.x(), q.y());
  // One pixel of margin holds the outline pen.
  paintFigure(poly.boundingRect().adjusted(-1, -1, 1, 1), [&](QPainter& p) {
    // The outline uses the fill colour, so edge pixels match the inside.
    p.setPen(QPen(QColor::fromRgb(opaque(fill)), 0));
    p.setBrush(QColor::fromRgb(opaque(fill)));
    p.drawPolygon(poly);
  });
}

void ImagePictureBox::text(double x, double y, const QString& s, const QFont& font, QRgb c) {
  if (s.isEmpty()) return;
  QFont f(font);
  // Without antialiasing, glyph pixels are fully on or off, which the NotXor mask needs.
  f.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics fm(f);
  const QPoint at = pixelOf(x, y);
  // y is the top of the text, and the baseline sits ascent below it. maxWidth is added as a margin
  // for glyphs that reach past their advance.
  const QRect bounds(at, QSize(fm.horizontalAdvance(s) + fm.maxWidth(), fm.height()));
  paintFigure(bounds, [&](QPainter& p) {
    p.setFont(f);
    p.setPen(QColor::fromRgb(opaque(c)));
    p.drawText(QPoint(at.x(), at.y() + fm.ascent()), s);
  });
}

void ImagePictureBox::image(const QRectF& target, const QImage& img, QRgb transparent, bool useTransparent) {
  if (img.isNull()) return;
  // QRectF's right and bottom are left + width and top + height, so the pixel rectangle spans the
  // whole target.
  const QRect r = QRect(pixelOf(target.left(), target.top()), pixelOf(target.right(), target.bottom())).normalized();
  if (r.width() <= 0 || r.height() <= 0) return;
  // Nearest-pixel scaling, converted to ARGB32 so that keyed pixels can be made transparent.
  QImage scaled = img.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_ARGB32);
  if (useTransparent) {
    const QRgb key = transparent & 0x00FFFFFFu;
    for (int y = 0; y < scaled.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(scaled.scanLine(y));
      for (int x = 0; x < scaled.width(); ++x)
        if ((row[x] & 0x00FFFFFFu) == key) row[x] = 0;
    }
  }
  const DrawMode keep = drawMode;
  drawMode = DrawMode::Copy;  // pictures are always laid on plainly
  paintFigure(r, [&](QPainter& p) { p.drawImage(r.topLeft(), scaled); });
  drawMode = keep;
}

void ImagePictureBox::cls() {
  img_.fill(opaque(backColor));
  dirty(img_.rect());
  PictureBox::cls();
}

// Fills outward from a pixel with fillColor until pixels of the border colour, comparing colours
// without alpha; a start outside the image or on the border does nothing.
void ImagePictureBox::floodFill(int px, int py, QRgb border) {
  const int w = img_.width(), h = img_.height();
  if (px < 0 || py < 0 || px >= w || py >= h) return;
  const QRgb edge = border & 0x00FFFFFFu;
  auto at = [&](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(img_.scanLine(y))[x]; };
  if ((at(px, py) & 0x00FFFFFFu) == edge) return;
  const QRgb fill = opaque(fillColor);
  // seen stops filled pixels from being found open again; without it a fill colour other than the
  // border would be refilled for ever.
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  auto open = [&](int x, int y) {
    return !seen[static_cast<size_t>(y) * w + x] && (at(x, y) & 0x00FFFFFFu) != edge;
  };
  std::vector<QPoint> stack{{px, py}};
  QRect changed;
  while (!stack.empty()) {
    const QPoint s = stack.back();
    stack.pop_back();
    if (!open(s.x(), s.y())) continue;
    // Widens the seed to the whole open run on its row.
    int l = s.x(), r = s.x();
    while (l > 0 && open(l - 1, s.y())) --l;
    while (r < w - 1 && open(r + 1, s.y())) ++r;
    for (int x = l; x <= r; ++x) {
      seen[static_cast<size_t>(s.y()) * w + x] = 1;
      at(x, s.y()) = fill;
    }
    changed |= QRect(QPoint(l, s.y()), QPoint(r, s.y()));
    // Pushes one seed for each run of open pixels in the row above and in the row below.
    for (int ny : {s.y() - 1, s.y() + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int x = l; x <= r; ++x) {
        const bool o = open(x, ny);
        if (o && !inRun) stack.emplace_back(x, ny);
        inRun = o;
      }
    }
  }
  dirty(changed);
}

}  // namespace hx
