// Our stand-in for the picture boxes the plan canvas, the previews and the
// dialogs draw on: a surface with a user scale, draw mode, draw style, line
// width, fill settings and a current drawing position. Two backends: an image
// (QImage) and a recorder that keeps every figure for tests.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

namespace hx {

// The 16-colour palette of the canvas and the previews.
QRgb paletteColor(int index);

enum class DrawMode {
  Copy,   // copy pen: the figure replaces what is there
  NotXor  // not-xor pen: NOT(pen XOR screen); drawing the same figure twice restores the screen
};

enum class DrawStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

class PictureBox {
 public:
  virtual ~PictureBox() = default;

  // Size of the surface in pixels. Resizing keeps what is drawn in the part
  // that remains and clears the new part to the back colour; the user scale
  // stays as it was set.
  virtual int widthPx() const = 0;
  virtual int heightPx() const = 0;
  virtual void resizePx(int w, int h) = 0;

  // The user scale: (x1, y1) is the top-left corner of the surface, (x2, y2)
  // the bottom-right one, in user units.
  void setScale(double x1, double y1, double x2, double y2);
  void setPixelScale() { setScale(0, 0, widthPx(), heightPx()); }
  double scaleLeft() const { return sx1_; }
  double scaleTop() const { return sy1_; }
  double scaleWidth() const { return sx2_ - sx1_; }
  double scaleHeight() const { return sy2_ - sy1_; }
  QPointF toPixel(double x, double y) const;
  QPointF toUser(double px, double py) const;
  // One mapping between user points and whole pixels, for drawing and for
  // the mouse alike: the mouse on a pixel reads its top-left corner, and a
  // point is drawn on the pixel that contains it (the last pixel whose corner
  // is not past it). What is drawn at a point reads back at or just before
  // it, never past it, so a snap that rounds forward lands on it.
  QPoint pixelOf(double x, double y) const;
  QPointF cornerOf(QPoint pixel) const { return toUser(pixel.x(), pixel.y()); }

  DrawMode drawMode = DrawMode::Copy;
  DrawStyle drawStyle = DrawStyle::Solid;
  int drawWidth = 1;
  bool fillSolid = false;  // the fill style: solid, or transparent
  QRgb fillColor = qRgb(0, 0, 0);
  QRgb backColor = qRgb(255, 255, 255);
  double currentX = 0, currentY = 0;

  // Figures in user units; each sets the current position as the system does.
  // Lines, boxes and circles use the draw mode; with the not-xor pen every
  // pixel of one figure is inverted once, so drawing it again restores the
  // surface exactly. Lines leave out their last pixel, so the edges of a
  // polyline never invert a shared corner twice. Draw styles apply to lines
  // and box outlines of width 1. With `fillSolid` a box outline or a circle
  // is filled with the fill colour first.
  virtual void line(double x1, double y1, double x2, double y2, QRgb c);
  void lineTo(double x, double y, QRgb c) { line(currentX, currentY, x, y, c); }
  virtual void box(double x1, double y1, double x2, double y2, QRgb c, bool filled);
  // A circle, or an arc from `start` to `end` (radians, counter-clockwise as
  // seen on the screen) when `arc` is set. The radius is in units of the x
  // axis; aspect scales the y radius.
  virtual void circle(double cx, double cy, double r, QRgb c, bool arc = false, double start = 0, double end = 0,
                      double aspect = 1.0);
  virtual void pset(double x, double y, QRgb c);
  // A filled polygon, border included (the room fills).
  virtual void polygon(const std::vector<QPointF>& pts, QRgb fill);
  // Text with its top-left corner at (x, y).
  virtual void text(double x, double y, const QString& s, const QFont& font, QRgb c);
  // A picture stretched into the rectangle; pixels of `transparent` are left
  // out when it is valid.
  virtual void image(const QRectF& target, const QImage& img, QRgb transparent, bool useTransparent);
  // Clears to the back colour.
  virtual void cls();
  // Border flood fill from the pixel (px, py) (device pixels, not user units):
  // paints with the fill colour outward until pixels of `border`.
  virtual void floodFill(int px, int py, QRgb border);

 protected:
  double sx1_ = 0, sy1_ = 0, sx2_ = 1, sy2_ = 1;
};

// One recorded figure, in user units, with the pen state it was drawn with.
struct Figure {
  enum Kind { Line, Box, BoxFilled, Circle, Arc, Point, Polygon, Text, Image, Clear, Fill } kind = Line;
  // Line ends, box corners, circle centre in x1/y1; a flood fill's start
  // pixel in x1/y1 with its border colour in `color`.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double r = 0, start = 0, end = 0, aspect = 1;
  QRgb color = 0;
  DrawMode mode = DrawMode::Copy;
  DrawStyle style = DrawStyle::Solid;
  int width = 1;
  bool fillSolid = false;
  QRgb fillColor = 0;
  std::vector<QPointF> points;
  QString text;
};

// Keeps every figure for tests to read.
class RecordingPictureBox : public PictureBox {
 public:
  RecordingPictureBox(int w = 1024, int h = 768) : w_(w), h_(h) { setPixelScale(); }
  int widthPx() const override { return w_; }
  int heightPx() const override { return h_; }
  void resizePx(int w, int h) override {
    w_ = w;
    h_ = h;
  }
  void line(double x1, double y1, double x2, double y2, QRgb c) override;
  void box(double x1, double y1, double x2, double y2, QRgb c, bool filled) override;
  void circle(double cx, double cy, double r, QRgb c, bool arc, double start, double end, double aspect) override;
  void pset(double x, double y, QRgb c) override;
  void polygon(const std::vector<QPointF>& pts, QRgb fill) override;
  void text(double x, double y, const QString& s, const QFont& font, QRgb c) override;
  void image(const QRectF& target, const QImage& img, QRgb transparent, bool useTransparent) override;
  void cls() override;
  void floodFill(int px, int py, QRgb border) override;

  std::vector<Figure> figures;

 private:
  Figure make(Figure::Kind k, QRgb c) const;
  int w_, h_;
};

}  // namespace hx
