// Devices, viewports and the window they present into. A device is made on a
// host window (our counterpart of the clipper) or, in full-screen mode, on its
// back buffer; a viewport on a device looks through a camera frame. Render
// records what to draw; the host draws it with OpenGL when the device is
// updated. Nothing here needs a display.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rm/frame.h"

namespace hx::rm {

class Device;
class Viewport;
using DeviceRef = std::shared_ptr<Device>;
using ViewportRef = std::shared_ptr<Viewport>;

// Text drawn on the back buffer in full-screen mode, shown with the next flip.
struct SurfaceText {
  int x = 0, y = 0;
  QString text;
  QColor colour;
  QFont font;
};

// The window a device presents into.
class Host {
 public:
  virtual ~Host() = default;
  virtual QSize clientSize() const = 0;
  // The outer rectangle of the window on the screen.
  virtual QRect windowRect() const = 0;
  virtual void setWindowRect(const QRect& r) = 0;
  // False when the window cannot show OpenGL: no context can be made for it,
  // or the platform cannot put GL into a window.
  virtual bool glAvailable() const = 0;
  // Shows the picture the device's viewport last rendered (asynchronously
  // for a window; the next paint draws it).
  virtual void present(Device& device) = 0;
  // Draws the presented picture now (a window's GPU buffers and its frame),
  // so that the window's next paint only shows it, running `between` now and
  // then (a long step's pump); a window that draws at once has nothing to do.
  virtual void prepareDrawing(const std::function<void()>& between) { (void)between; }
  // The picture as the window shows it, exactly client size.
  virtual QImage grabDisplayed() = 0;
  virtual void setFullScreen(bool on) = 0;
  virtual void setCursorHidden(bool hidden) = 0;
};

class Device : public std::enable_shared_from_this<Device> {
 public:
  Device(Host* host, QString guid, int width, int height) : host_(host), guid_(std::move(guid)), w_(width), h_(height) {}
  Host* host() const { return host_; }
  const QString& GetGuid() const { return guid_; }
  int GetWidth() const { return w_; }
  int GetHeight() const { return h_; }

  // Settings copied between devices; quality 137 = Gouraud, lights on, solid.
  int appData = 0, bufferCount = 1, quality = 0, renderMode = 0, shades = 32, textureQuality = 0;
  bool dither = true;

  // Presents what the viewport last rendered.
  void Update();

  // What Render left to draw.
  std::weak_ptr<Viewport> drawnViewport;
  FrameRef drawnScene;
  bool cleared = false;
  std::vector<SurfaceText> backText;   // drawn since the last flip
  std::vector<SurfaceText> shownText;  // shown by the last flip

 private:
  Host* host_;
  QString guid_;
  int w_, h_;
};

// A viewport's screen vector: x, y in pixels and depth (0 front to 1 back),
// all multiplied by w (the distance in front of the camera).
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 1;
};

class Viewport : public std::enable_shared_from_this<Viewport> {
 public:
  Viewport(DeviceRef device, FrameRef camera, int x, int y, int w, int h)
      : device_(std::move(device)), camera_(std::move(camera)), x_(x), y_(y), w_(w), h_(h) {}
  DeviceRef device() const { return device_; }
  FrameRef GetCamera() const { return camera_; }
  void SetCamera(FrameRef c) { camera_ = std::move(c); }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  int GetWidth() const { return w_; }
  int GetHeight() const { return h_; }

  // Perspective: at distance d from the camera the longer side of the
  // viewport spans +-field*d; nothing nearer than front or beyond back shows.
  float field = 0.5f, front = 1.0f, back = 100.0f;
  int projection = 0;  // 0 perspective, 1 orthographic
  bool uniformScaling = true;
  int appData = 0;
  void SetField(float v) { field = v; }
  void SetFront(float v) { front = v; }
  void SetBack(float v) { back = v; }
  float GetField() const { return field; }
  float GetFront() const { return front; }
  float GetBack() const { return back; }

  void Clear(int flags);
  void Render(const FrameRef& frame);
  void ForceUpdate(int x1, int y1, int x2, int y2);

  // World point to screen vector and back.
  Vec4 Transform(const Vec3& world) const;
  Vec3 InverseTransform(const Vec4& screen) const;
  // Half extents of the view at unit distance, horizontally and vertically.
  void halfExtents(float& fx, float& fy) const;
  // The OpenGL projection (column-major) for this viewport.
  void projectionGl(float m[16]) const;

 private:
  DeviceRef device_;
  FrameRef camera_;
  int x_, y_, w_, h_;
};

}  // namespace hx::rm
