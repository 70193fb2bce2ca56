#include "catalogue/ui/previewbox.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace hx {

namespace {

Qt::PenStyle penStyle(DrawStyle s) {
  switch (s) {
    case DrawStyle::Dash: return Qt::DashLine;
    case DrawStyle::Dot: return Qt::DotLine;
    case DrawStyle::DashDot: return Qt::DashDotLine;
    case DrawStyle::DashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

}  // namespace

PreviewSurface::PreviewSurface(QSize size) : img_(size, QImage::Format_RGB32) {
  setPixelScale();
  img_.fill(backColor);
}

void PreviewSurface::line(double x1, double y1, double x2, double y2, QRgb c) {
  QPainter p(&img_);
  p.setPen(QPen(QColor(c), drawWidth, penStyle(drawStyle)));
  p.drawLine(toPixel(x1, y1), toPixel(x2, y2));
  PictureBox::line(x1, y1, x2, y2, c);
}

void PreviewSurface::box(double x1, double y1, double x2, double y2, QRgb c, bool filled) {
  QPainter p(&img_);
  const QRectF r = QRectF(toPixel(x1, y1), toPixel(x2, y2)).normalized();
  if (filled) {
    p.fillRect(r.adjusted(0, 0, 1, 1), QColor(c));
  } else {
    p.setPen(QPen(QColor(c), drawWidth, penStyle(drawStyle)));
    p.drawRect(r);
  }
  PictureBox::box(x1, y1, x2, y2, c, filled);
}

void PreviewSurface::circle(double cx, double cy, double r, QRgb c, bool arc, double start, double end,
                            double aspect) {
  QPainter p(&img_);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor(c), drawWidth, penStyle(drawStyle)));
  const QPointF centre = toPixel(cx, cy);
  const double rx = std::fabs(r * widthPx() / scaleWidth());
  const double ry = rx * aspect;
  const QRectF rect(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
  if (!arc) {
    p.setBrush(fillSolid ? QBrush(QColor(fillColor)) : Qt::NoBrush);
    p.drawEllipse(rect);
  } else {
    // Counter-clockwise on the screen from start to end, in 1/16 degrees.
    const double deg = 180 / std::numbers::pi;
    double span = std::fmod(end - start, 2 * std::numbers::pi);
    if (span <= 0) span += 2 * std::numbers::pi;
    p.drawArc(rect, static_cast<int>(std::lround(start * deg * 16)), static_cast<int>(std::lround(span * deg * 16)));
  }
  PictureBox::circle(cx, cy, r, c, arc, start, end, aspect);
}

void PreviewSurface::pset(double x, double y, QRgb c) {
  const QPointF px = toPixel(x, y);
  const int ix = static_cast<int>(std::floor(px.x())), iy = static_cast<int>(std::floor(px.y()));
  if (img_.rect().contains(ix, iy)) img_.setPixel(ix, iy, c);
  PictureBox::pset(x, y, c);
}

void PreviewSurface::cls() {
  img_.fill(backColor);
  PictureBox::cls();
}

PreviewBox::PreviewBox(QSize size, QWidget* parent) : QWidget(parent), surface_(size) {
  setFixedSize(size);
  surface_.backColor = palette().color(QPalette::Window).rgb();
  surface_.cls();
}

void PreviewBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, surface_.image());
}

}  // namespace hx
