// A preview box of the picker: a small widget showing a picture box drawn
// into an image. Only the figures the previews use are painted (lines, boxes,
// circles and arcs, points).
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/picturebox.h"

namespace hx {

class PreviewSurface : public PictureBox {
 public:
  explicit PreviewSurface(QSize size);
  int widthPx() const override { return img_.width(); }
  int heightPx() const override { return img_.height(); }
  void resizePx(int w, int h) override {
    img_ = QImage(w, h, QImage::Format_RGB32);
    img_.fill(backColor);
  }
  void line(double x1, double y1, double x2, double y2, QRgb c) override;
  void box(double x1, double y1, double x2, double y2, QRgb c, bool filled) override;
  void circle(double cx, double cy, double r, QRgb c, bool arc, double start, double end, double aspect) override;
  void pset(double x, double y, QRgb c) override;
  void cls() override;
  const QImage& image() const { return img_; }

 private:
  QImage img_;
};

class PreviewBox : public QWidget {
  Q_OBJECT
 public:
  PreviewBox(QSize size, QWidget* parent);
  PictureBox& surface() { return surface_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PreviewSurface surface_;
};

}  // namespace hx
