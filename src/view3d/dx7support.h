// The one object through which the program reaches 3D: set-up on a window,
// rendering, device resizing, the animation timer, factories of frames, mesh
// builders, materials, lights and textures, the mesh primitives and colour
// values, the scene bitmap and the full-screen members. The scene objects are
// those of platform/rm; the window is an rm::Host (the 3D window, or an
// offscreen one).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "base/uiport.h"
#include "platform/rm/frame.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/objects.h"
#include "platform/rm/primitives.h"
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

class Dx7D3drmSupport {
 public:
  static constexpr const char* DefaultGuid = "IID_IDirect3DRGBDevice";

  explicit Dx7D3drmSupport(UiPort& ui);
  ~Dx7D3drmSupport();
  Dx7D3drmSupport(const Dx7D3drmSupport&) = delete;
  Dx7D3drmSupport& operator=(const Dx7D3drmSupport&) = delete;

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

  // ---- factories ----
  // A child of the scene frame; with an argument a child of `fm`, or a frame
  // without parent when `fm` is empty.
  rm::FrameRef CreateFrame();
  rm::FrameRef CreateFrame(const rm::FrameRef& fm);
  rm::MeshBuilderRef CreateMeshBuilder();
  rm::MaterialRef CreateMaterial(float v = 0);
  // Looks the file up along the search path; each file is loaded once per
  // set-up. Before Init, failure 91.
  rm::TextureRef LoadTexture(const QString& filename);
  rm::LightRef CreateLight(int lt, uint32_t color);
  rm::LightRef CreateLightRGB(int lt, float r, float g, float b);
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

  // ---- mesh primitives (platform/rm/primitives.h; no device needed) ----
  int32_t AddFace(rm::MeshBuilder& mb, const std::vector<int32_t>& v) { return rm::AddFace(mb, v); }
  int32_t AddFace(rm::MeshBuilder& mb, std::initializer_list<int32_t> v) { return rm::AddFace(mb, v); }
  int32_t AddFace2(rm::MeshBuilder& mb, const std::vector<int32_t>& v) { return rm::AddFace2(mb, v); }
  int32_t AddFace2(rm::MeshBuilder& mb, std::initializer_list<int32_t> v) { return rm::AddFace2(mb, v); }
  int32_t AddCurvedFace(rm::MeshBuilder& mb, const std::vector<int32_t>& v) { return rm::AddCurvedFace(mb, v); }
  int32_t AddCurvedFace2(rm::MeshBuilder& mb, const std::vector<int32_t>& v) { return rm::AddCurvedFace2(mb, v); }
  void Cylinder(rm::MeshBuilder& mb, int16_t n, float r1, float r2, float h) { rm::Cylinder(mb, n, r1, r2, h); }
  void Cube(rm::MeshBuilder& mb, float r1, float& r2, float& r3) { rm::Cube(mb, r1, r2, r3); }
  void Cube(rm::MeshBuilder& mb, float r1) { rm::Cube(mb, r1); }
  // A builder that is not empty is reported in a message box.
  void Prism(rm::MeshBuilder& mb, int16_t n, float r1, float r2, float h);
  void Sphere(rm::MeshBuilder& mb, int16_t n, float r1, float& r2, float& r3, float spanAngle = 0);
  void Rotator(rm::MeshBuilder& mb, int16_t n, const std::vector<float>& xyData, float creaseAngle = 0,
               const std::vector<uint32_t>* colorData = nullptr) {
    rm::Rotator(mb, n, xyData, creaseAngle, colorData);
  }
  void FreeColumn(rm::MeshBuilder& mb, const std::vector<float>* xzData1, const std::vector<float>* xzData2,
                  float h, float creaseAngle) {
    rm::FreeColumn(mb, xzData1, xzData2, h, creaseAngle);
  }
  void Plot(rm::MeshBuilder& mb, const std::vector<std::vector<float>>& d, int32_t iXOrg = 0, int32_t iYOrg = 0,
            bool bCurved = false, bool bOneSide = false) {
    rm::Plot(mb, d, iXOrg, iYOrg, bCurved, bOneSide);
  }
  std::vector<float> Spline(const std::vector<float>& aData, int16_t n) { return rm::Spline(aData, n); }

  // ---- colour values ----
  static uint32_t RGB(float r, float g, float b) { return rm::packRgba(r, g, b, 1); }
  static uint32_t RGBA(float r, float g, float b, float a) { return rm::packRgba(r, g, b, a); }
  static float GetRed(uint32_t c) { return rm::redOf(c); }
  static float GetGreen(uint32_t c) { return rm::greenOf(c); }
  static float GetBlue(uint32_t c) { return rm::blueOf(c); }
  static float GetAlpha(uint32_t c) { return rm::alphaOf(c); }
  static void GetRGB(uint32_t c, float& r, float& g, float& b);
  static void GetRGBA(uint32_t c, float& r, float& g, float& b, float& a);
  static uint32_t VBColor(uint32_t color);
  static uint32_t QBColor(int16_t nIndex);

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
  void Rotate(rm::MeshBuilder& mb, float ax, float ay, float az, float theta) { rm::Rotate(mb, ax, ay, az, theta); }
  void HideCursor();
  void ShowCursor();

 private:
  bool makeDeviceAndViewport(rm::Host* host, int w, int h, rm::DeviceRef& dev, rm::ViewportRef& vp);
  void CopyDeviceSettings(const rm::DeviceRef& dev, const rm::ViewportRef& vp);
  void timerFired();
  void message(const QString& text);
  rm::Report reporter();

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
  int period_ = 0;
  QColor foreColor_{Qt::white};
  QFont font_;
  int textX_ = 0, textY_ = 0;
};

}  // namespace hx
