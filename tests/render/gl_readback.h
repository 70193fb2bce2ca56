// What an OpenGL widget holds and what the screen shows of it, read without
// making it draw.
#pragma once

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QScreen>

namespace hx::test {

// The widget's framebuffer as it stands.
inline QImage framebufferOf(QOpenGLWidget& view) {
  view.makeCurrent();
  const qreal dpr = view.devicePixelRatioF();
  QImage img(int(view.width() * dpr), int(view.height() * dpr), QImage::Format_RGBA8888);
  view.context()->functions()->glReadPixels(0, 0, img.width(), img.height(), GL_RGBA, GL_UNSIGNED_BYTE, img.bits());
  view.doneCurrent();
  return img.mirrored().scaled(view.size()).convertToFormat(QImage::Format_RGB32);
}

// The screen where the widget is.
inline QImage onScreen(QWidget& view) {
  const QPoint at = view.mapToGlobal(QPoint(0, 0));
  return view.screen()->grabWindow(0, at.x(), at.y(), view.width(), view.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of pixels two pictures differ in (all of them at different sizes).
inline double differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1;
  int64_t n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return double(n) / double(a.width() * a.height());
}

}  // namespace hx::test
