// The window a retained-mode device presents into: an OpenGL widget that
// draws the scene its device last rendered, with the text of the full-screen
// back buffer on top.
#pragma once

#include <QOpenGLWidget>
#include <functional>
#include <memory>

#include "platform/rm/glrenderer.h"
#include "platform/rm/viewport.h"

namespace hx::rm {

class RmView : public QOpenGLWidget, public Host {
 public:
  explicit RmView(QWidget* parent = nullptr);
  ~RmView() override;

  // Called once when the widget goes away, so the owner of the device can
  // stop using it.
  std::function<void(Host*)> closing;

  QSize clientSize() const override { return size(); }
  QRect windowRect() const override;
  void setWindowRect(const QRect& r) override;
  bool glAvailable() const override;
  void present(Device& device) override;
  // Makes the buffers of the presented picture, then draws it into the
  // window's framebuffer: the window's next paint only shows it.
  void prepareDrawing(const std::function<void()>& between) override;
  // Only makes the buffers; the next paint draws.
  void prepareBuffers(const std::function<void()>& between);
  QImage grabDisplayed() override;
  void setFullScreen(bool on) override;
  void setCursorHidden(bool hidden) override;

  const GlRenderer& renderer() const { return renderer_; }
  // The frames drawn by paintGL.
  int paints() const { return paints_; }

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // Makes `between` safe to call from the GL work of a step.
  template <class Work>
  bool stepWork(const std::function<void()>& between, Work work);
  void drawPicture(const Device& device, const std::function<void()>& between);

  GlRenderer renderer_;
  std::weak_ptr<Device> device_;
  int paints_ = 0;
  // While a step works between pumps, a paint leaves the picture as it is.
  bool stepping_ = false;
  // The framebuffer holds the presented picture, drawn by a step: a paint
  // only shows it, until the picture, the size or the context changes.
  bool drawnAhead_ = false;
  uint64_t changes_ = 0;
  // Where the widget was before it covered the screen.
  QWidget* savedParent_ = nullptr;
  QRect savedGeometry_;
  bool full_ = false;
};

// Makes `window`, before it is first shown, the kind of native window an
// OpenGL widget needs. Otherwise the first such widget in a shown window
// makes Qt create the window's native window anew, and the window system
// forgets what it knew of the old one: maximised, and the normal place behind.
void prepareWindowForViews(QWidget* window);

}  // namespace hx::rm
