// The picture box backend that draws into a persistent image: what a window
// shows and keeps between repaints. No antialiasing anywhere, so figures keep
// the exact palette colours and the not-xor pen stays self-inverse.
#pragma once

#include <QImage>
#include <QRect>
#include <functional>

#include "platform/picturebox.h"

namespace hx {

class ImagePictureBox : public PictureBox {
 public:
  explicit ImagePictureBox(int w = 1, int h = 1);

  int widthPx() const override { return img_.width(); }
  int heightPx() const override { return img_.height(); }
  void resizePx(int w, int h) override;

  void line(double x1, double y1, double x2, double y2, QRgb c) override;
  void box(double x1, double y1, double x2, double y2, QRgb c, bool filled) override;
  void circle(double cx, double cy, double r, QRgb c, bool arc = false, double start = 0, double end = 0,
              double aspect = 1.0) override;
  void pset(double x, double y, QRgb c) override;
  void polygon(const std::vector<QPointF>& pts, QRgb fill) override;
  void text(double x, double y, const QString& s, const QFont& font, QRgb c) override;
  void image(const QRectF& target, const QImage& img, QRgb transparent, bool useTransparent) override;
  void cls() override;
  void floodFill(int px, int py, QRgb border) override;

  // The persistent image (RGB32).
  const QImage& surface() const { return img_; }
  // Told the pixel rectangle of every change, for a window to repaint.
  std::function<void(const QRect&)> onDirty;

 private:
  void plot(int x, int y, QRgb c);
  void spanH(int x1, int x2, int y, QRgb c);
  void rasterLine(QPoint a, QPoint b, QRgb c, int& phase);
  bool patternOn(int& phase) const;
  void fillRectPx(QRect r, QRgb c);
  // Paints a figure with QPainter; with the not-xor pen it is painted into a
  // mask first so that every pixel is inverted exactly once.
  void paintFigure(QRect bounds, const std::function<void(class QPainter&)>& paint);
  void dirty(const QRect& r);

  QImage img_;
};

}  // namespace hx
