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
  void prepareDrawing(const std::function<void()>& between) override;
  QImage grabDisplayed() override;
  void setFullScreen(bool on) override;
  void setCursorHidden(bool hidden) override;

  const GlRenderer& renderer() const { return renderer_; }
  int paints() const { return paints_; }

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  GlRenderer renderer_;
  std::weak_ptr<Device> device_;
  int paints_ = 0;
  // While the buffers are made between pumps, a paint leaves the picture as it is.
  bool preparing_ = false;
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
