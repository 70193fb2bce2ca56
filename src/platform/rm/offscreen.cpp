/*
 * Renders a device into an offscreen framebuffer. The constructor makes the context current and
 * initializes the renderer, recording success in ok_. Each render makes the context current, keeps
 * or remakes a framebuffer of the asked size, draws and waits. OffscreenHost::present renders,
 * paints the device's shown text over the picture and keeps it for grabDisplayed.
 */
#include "platform/rm/offscreen.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>

#include "platform/rm/glrenderer.h"

namespace hx::rm {

bool openGlAvailable() {
  // The probe runs once, on the first call; its surface and context are destroyed after it.
  static const bool available = [] {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext ctx;
    return surface.isValid() && ctx.create() && ctx.makeCurrent(&surface);
  }();
  return available;
}

struct OffscreenRenderer::Impl {
  QOffscreenSurface surface;
  QOpenGLContext ctx;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  GlRenderer renderer;
};

OffscreenRenderer::OffscreenRenderer() : d_(std::make_unique<Impl>()) {
  QSurfaceFormat fmt;
  fmt.setDepthBufferSize(24);
  d_->surface.setFormat(fmt);
  d_->surface.create();
  d_->ctx.setFormat(fmt);
  // Each step runs only when the one before succeeded; initialize needs the context current.
  ok_ = d_->surface.isValid() && d_->ctx.create() && d_->ctx.makeCurrent(&d_->surface) && d_->renderer.initialize();
}

OffscreenRenderer::~OffscreenRenderer() {
  if (d_->ctx.makeCurrent(&d_->surface)) {
    d_->renderer.release();
    d_->fbo.reset();
    d_->ctx.doneCurrent();
  }
}

GlRenderer& OffscreenRenderer::renderer() { return d_->renderer; }

void OffscreenRenderer::renderOnly(const Device& device, QSize size) {
  if (!ok_ || size.isEmpty() || !d_->ctx.makeCurrent(&d_->surface)) return;
  // The framebuffer is kept between calls and remade only when the size changes.
  if (!d_->fbo || d_->fbo->size() != size) {
    d_->fbo = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::CombinedDepthStencil);
  }
  d_->fbo->bind();
  d_->renderer.draw(device, size.width(), size.height());
  d_->ctx.functions()->glFinish();
}

QImage OffscreenRenderer::render(const Device& device, QSize size) {
  renderOnly(device, size);
  if (!d_->fbo) return {};
  // GL rows run bottom-up; toImage(true) turns them so row 0 is the top.
  QImage img = d_->fbo->toImage(true);
  return img.convertToFormat(QImage::Format_RGB32);
}

void OffscreenHost::present(Device& device) {
  ++presents_;
  QImage img = r_.render(device, size_);
  if (!device.shownText.empty() && !img.isNull()) {
    QPainter p(&img);
    for (const SurfaceText& t : device.shownText) {
      p.setPen(t.colour);
      p.setFont(t.font);
      // drawText takes a baseline, so adding the ascent puts the top of the text at t.y.
      p.drawText(t.x, t.y + p.fontMetrics().ascent(), t.text);
    }
  }
  shown_ = img;
}

}  // namespace hx::rm
