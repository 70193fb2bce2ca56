/*
 * Implements the user-scale mapping shared by all picture boxes, the 16-colour palette, base
 * figure methods that only move the current position, and the recording backend. The scale is
 * stored as two corner points. toPixel and toUser are linear inverses, while pixelOf snaps to
 * whole pixels so drawing and mouse reading agree. Each recorder call appends a Figure stamped
 * with the current pen state.
 */
#include "platform/picturebox.h"

#include <algorithm>
#include <cmath>

namespace hx {

namespace {

// The pixel along one axis of n pixels scaled from s1 to s2 whose leading
// edge, as toUser gives it, is the last one not past v.
int pixelAlong(double v, double s1, double s2, int n) {
  // f is the fractional pixel position. For example, with n=100 over 0..10, v=2.35 gives f=23.5
  // and pixel 23, because edge 2.3 is not past v but edge 2.4 is.
  const double f = (v - s1) * n / (s2 - s1);
  // Far off the surface a point only needs to stay far off.
  if (std::isnan(f)) return -100000000;
  // Clamping before the int cast keeps huge or infinite values from overflowing it; the result
  // keeps the sign. A zero-width scale gives an infinite or NaN f.
  if (std::abs(f) >= 1e8) return f < 0 ? -100000000 : 100000000;
  auto edge = [&](double p) { return s1 + p * (s2 - s1) / n; };
  // On a reversed axis (s2 < s1) edges decrease as p grows, so "not past" means the edge is at or
  // above v.
  auto notPast = [&](double p) { return s2 > s1 ? edge(p) <= v : edge(p) >= v; };
  double p = std::floor(f);
  // The division may land a hair beside an edge: the edge itself decides.
  if (notPast(p + 1)) ++p;
  else if (!notPast(p)) --p;
  return static_cast<int>(p);
}

}  // namespace

QRgb paletteColor(int index) {
  static const QRgb palette[16] = {qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),   qRgb(0, 128, 128),
                                   qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0), qRgb(192, 192, 192),
                                   qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),   qRgb(0, 255, 255),
                                   qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255)};
  // index & 15 folds any int into the table, so 16 maps to 0 and -1 maps to 15.
  return palette[index & 15];
}

void PictureBox::setScale(double x1, double y1, double x2, double y2) {
  sx1_ = x1;
  sy1_ = y1;
  sx2_ = x2;
  sy2_ = y2;
}

QPointF PictureBox::toPixel(double x, double y) const {
  return {(x - sx1_) * widthPx() / (sx2_ - sx1_), (y - sy1_) * heightPx() / (sy2_ - sy1_)};
}

QPointF PictureBox::toUser(double px, double py) const {
  return {sx1_ + px * (sx2_ - sx1_) / widthPx(), sy1_ + py * (sy2_ - sy1_) / heightPx()};
}

QPoint PictureBox::pixelOf(double x, double y) const {
  return {pixelAlong(x, sx1_, sx2_, widthPx()), pixelAlong(y, sy1_, sy2_, heightPx())};
}

// The base versions only keep the current position; backends draw.
void PictureBox::line(double, double, double x2, double y2, QRgb) {
  currentX = x2;
  currentY = y2;
}
void PictureBox::box(double, double, double x2, double y2, QRgb, bool) {
  currentX = x2;
  currentY = y2;
}
void PictureBox::circle(double cx, double cy, double, QRgb, bool, double, double, double) {
  currentX = cx;
  currentY = cy;
}
void PictureBox::pset(double x, double y, QRgb) {
  currentX = x;
  currentY = y;
}
void PictureBox::polygon(const std::vector<QPointF>&, QRgb) {}
void PictureBox::text(double, double, const QString&, const QFont&, QRgb) {}
void PictureBox::image(const QRectF&, const QImage&, QRgb, bool) {}
void PictureBox::floodFill(int, int, QRgb) {}
void PictureBox::cls() {
  currentX = 0;
  currentY = 0;
}

// Copies the pen state at call time, so later changes to drawMode, fillSolid and the rest leave
// recorded figures unchanged.
Figure RecordingPictureBox::make(Figure::Kind k, QRgb c) const {
  Figure f;
  f.kind = k;
  f.color = c;
  f.mode = drawMode;
  f.style = drawStyle;
  f.width = drawWidth;
  f.fillSolid = fillSolid;
  f.fillColor = fillColor;
  return f;
}

void RecordingPictureBox::line(double x1, double y1, double x2, double y2, QRgb c) {
  Figure f = make(Figure::Line, c);
  f.x1 = x1, f.y1 = y1, f.x2 = x2, f.y2 = y2;
  figures.push_back(f);
  PictureBox::line(x1, y1, x2, y2, c);
}

void RecordingPictureBox::box(double x1, double y1, double x2, double y2, QRgb c, bool filled) {
  Figure f = make(filled ? Figure::BoxFilled : Figure::Box, c);
  f.x1 = x1, f.y1 = y1, f.x2 = x2, f.y2 = y2;
  figures.push_back(f);
  PictureBox::box(x1, y1, x2, y2, c, filled);
}

void RecordingPictureBox::circle(double cx, double cy, double r, QRgb c, bool arc, double start, double end,
                                 double aspect) {
  Figure f = make(arc ? Figure::Arc : Figure::Circle, c);
  f.x1 = cx, f.y1 = cy, f.r = r, f.start = start, f.end = end, f.aspect = aspect;
  figures.push_back(f);
  PictureBox::circle(cx, cy, r, c, arc, start, end, aspect);
}

void RecordingPictureBox::pset(double x, double y, QRgb c) {
  Figure f = make(Figure::Point, c);
  f.x1 = x, f.y1 = y;
  figures.push_back(f);
  PictureBox::pset(x, y, c);
}

// polygon, text, image and floodFill record only and leave the current position as it was, as the
// base versions do.
void RecordingPictureBox::polygon(const std::vector<QPointF>& pts, QRgb fill) {
  Figure f = make(Figure::Polygon, fill);
  f.points = pts;
  figures.push_back(f);
}

void RecordingPictureBox::text(double x, double y, const QString& s, const QFont&, QRgb c) {
  Figure f = make(Figure::Text, c);
  f.x1 = x, f.y1 = y, f.text = s;
  figures.push_back(f);
}

void RecordingPictureBox::image(const QRectF& target, const QImage&, QRgb transparent, bool useTransparent) {
  // The transparent colour is stored in color, and fillSolid is overwritten with the
  // useTransparent flag in place of the pen's fill style.
  Figure f = make(Figure::Image, transparent);
  f.x1 = target.left(), f.y1 = target.top(), f.x2 = target.right(), f.y2 = target.bottom();
  f.fillSolid = useTransparent;
  figures.push_back(f);
}

void RecordingPictureBox::cls() {
  // Records the back colour in effect at this moment.
  figures.push_back(make(Figure::Clear, backColor));
  PictureBox::cls();
}

}  // namespace hx

namespace hx {

void RecordingPictureBox::floodFill(int px, int py, QRgb border) {
  // Here x1/y1 hold device pixels, not user units as in the other figures.
  Figure f = make(Figure::Fill, border);
  f.x1 = px, f.y1 = py;
  figures.push_back(f);
}

}  // namespace hx
