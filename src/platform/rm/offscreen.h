// Drawing a retained-mode scene without a window: an offscreen OpenGL
// context and framebuffer give the picture as an image (the scene bitmap at
// other sizes, printing, tests and benchmarks). Needs a QGuiApplication on a
// platform with OpenGL (xcb under Xvfb with Mesa will do).
#pragma once

#include <QImage>
#include <QSize>
#include <memory>

#include "platform/rm/viewport.h"

namespace hx::rm {

// True when an OpenGL context can be made here (checked once).
bool openGlAvailable();

class GlRenderer;

class OffscreenRenderer {
 public:
  OffscreenRenderer();
  ~OffscreenRenderer();
  bool ok() const { return ok_; }
  // The device's rendered picture at the given size (black when nothing was rendered).
  QImage render(const Device& device, QSize size);
  // Draws without reading the picture back (benchmarks); returns after the
  // drawing has finished.
  void renderOnly(const Device& device, QSize size);
  GlRenderer& renderer();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  bool ok_ = false;
};

// A window without a screen: presenting draws at once into an image.
class OffscreenHost : public Host {
 public:
  explicit OffscreenHost(QSize size) : size_(size) {}
  void resize(QSize s) { size_ = s; }
  QSize clientSize() const override { return size_; }
  QRect windowRect() const override { return rect_; }
  void setWindowRect(const QRect& r) override { rect_ = r; }
  bool glAvailable() const override { return openGlAvailable(); }
  void present(Device& device) override;
  QImage grabDisplayed() override { return shown_; }
  void setFullScreen(bool on) override { full_ = on; }
  void setCursorHidden(bool) override {}
  bool fullScreen() const { return full_; }
  int presents() const { return presents_; }
  OffscreenRenderer& renderer() { return r_; }

 private:
  QSize size_;
  QRect rect_{0, 0, 640, 480};
  bool full_ = false;
  int presents_ = 0;
  QImage shown_;
  OffscreenRenderer r_;
};

}  // namespace hx::rm
