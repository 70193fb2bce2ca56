// The 3D session of a window: the retained-mode root with its search path and
// loaded textures, the scene frame and camera, device and viewport, set-up,
// rendering and resizing, the animation timer, the scene bitmap, full-screen
// mode with its surfaces, the transforms and the cursor. The window is an
// rm::Host (the 3D window, or an offscreen one). Geometry needs none of this:
// it is platform/rm/primitives.h.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>

#include "base/uiport.h"
#include "platform/rm/frame.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/objects.h"
#include "platform/rm/viewport.h"

class QTimer;

namespace hx {

// What SetTimer calls once per slot of its period.
class AnimateCallback {
 public:
  virtual ~AnimateCallback() = default;
  virtual void Animate() = 0;
};

// The retained-mode root: the texture search path and the textures loaded
// through it (each file once).
struct RmRoot {
  rm::TextureLoader loader;
  std::map<QString, rm::TextureRef> loaded;
};

// A drawing surface of full-screen mode.
struct RmSurface {
  rm::Host* host = nullptr;
  bool back = false;
};

class RmSession {
 public:
  static constexpr const char* DefaultGuid = "IID_IDirect3DRGBDevice";

  explicit RmSession(UiPort& ui);
  ~RmSession();
  RmSession(const RmSession&) = delete;
  RmSession& operator=(const RmSession&) = delete;

  // ---- properties ----
  std::shared_ptr<RmRoot> Direct3DRM() const { return mD3DRM; }
  rm::FrameRef Scene() const { return mScene; }
  rm::FrameRef Camera() const;
  rm::ViewportRef Viewport() const { return mViewport; }
  rm::DeviceRef Device() const { return mDevice; }
  bool IsFullScreen() const { return mFullScreen; }
  bool Initialized() const { return mInitialized; }
  std::shared_ptr<RmSurface> BackSurface() const { return mBack; }
  std::shared_ptr<RmSurface> PrimarySurface() const { return mPrimary; }

  // ---- frames and textures ----
  // A child of the scene frame; with an argument a child of `fm`, or a frame
  // without parent when `fm` is empty.
  rm::FrameRef CreateFrame();
  rm::FrameRef CreateFrame(const rm::FrameRef& fm);
  // Looks the file up along the search path; each file is loaded once per
  // set-up. Before Init, failure 91.
  rm::TextureRef LoadTexture(const QString& filename);
  void AddSearchPath(const QString& pathName);
  void SetSearchPath(const QString& pathNames);
  QString GetSearchPath() const;

  // ---- set-up, rendering, timer ----
  bool Init(rm::Host* hwndOwner, const QString& deviceGuid = DefaultGuid);
  void Quit();
  bool SelectDevice(const QString& deviceGuid);
  bool ResizeDevice();
  void Render(int renderOptions = 0);
  // Moves every frame by `delta` ticks and renders.
  void Tick(double delta);
  // Calls cb.Animate once per `msec` slot from a timer of the event loop
  // until KillTimer or Quit; returns at once. A second SetTimer replaces the
  // first. msec below 1 is failure 11.
  void SetTimer(AnimateCallback& cb, int32_t msec);
  void KillTimer();
  bool timerOn() const { return mTimerOn; }
  // The slots of the timer that called Animate: what a caller waits for
  // instead of a span of time.
  int64_t timerTicks() const { return ticks_; }

  // ---- scene bitmap ----
  // The picture the window shows as a 24-bit bitmap file; a failure shows its
  // text and returns.
  void SaveScene(const QString& filename);

  // ---- full screen, surfaces, transforms ----
  // There is no display-mode change here: full screen is the window made
  // full-screen on the desktop's mode; the mode asked for only sizes the
  // viewport.
  bool InitFull(rm::Host* hwndOwner, int32_t nWidth, int32_t nHeight, int32_t nBitDepth,
                const QString& deviceGuid = DefaultGuid);
  bool SwitchToFull(int32_t nWidth, int32_t nHeight, int32_t nBitDepth);
  bool SwitchToNormal();
  void Flip();
  void DrawText(int32_t x, int32_t y, const QString& text, bool bUpdatePos = false);
  void SetForeColor(uint32_t color);
  void SetFont(const QFont& font);
  // The window is going away: nothing may use it any more.
  void HostClosing(rm::Host* host);
  rm::TextureRef CreateTexture(const QImage& bitmap);
  void SceneToViewport(rm::Vec3& v) const;
  void ViewportToScene(rm::Vec3& v) const;
  void FrameToScene(const rm::FrameRef& fm, rm::Vec3& vec) const;
  void SceneToFrame(const rm::FrameRef& fm, rm::Vec3& vec) const;
  void HideCursor();
  void ShowCursor();

 private:
  bool makeDeviceAndViewport(rm::Host* host, int w, int h, rm::DeviceRef& dev, rm::ViewportRef& vp);
  void CopyDeviceSettings(const rm::DeviceRef& dev, const rm::ViewportRef& vp);
  void timerFired();
  void message(const QString& text);

  UiPort& ui_;
  std::shared_ptr<RmRoot> mD3DRM;
  rm::FrameRef mScene;
  rm::ViewportRef mViewport;
  rm::DeviceRef mDevice;
  rm::Host* mClipper = nullptr;  // the window devices are made on in window mode
  rm::Host* mDD = nullptr;       // the window of the display object
  std::shared_ptr<RmSurface> mPrimary, mBack;
  // left, top, right, bottom as in the window system (right = width in window mode)
  struct {
    int left = 0, top = 0, right = 0, bottom = 0;
  } mRect;
  bool mTimerOn = false;
  rm::Host* mHwnd = nullptr;
  QString mDeviceGuid;
  bool mFullScreen = false;
  bool mInSwitch = false;
  bool mCursorHidden = false;
  bool mInitialized = false;

  std::unique_ptr<QTimer> timer_;
  AnimateCallback* callback_ = nullptr;
  int64_t ticks_ = 0;
  int period_ = 0;
  QColor foreColor_{Qt::white};
  QFont font_;
  int textX_ = 0, textY_ = 0;
};

}  // namespace hx
