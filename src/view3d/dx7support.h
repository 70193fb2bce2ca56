// The one object through which the program reaches 3D, under the names its
// callers use: the session of the window (set-up, rendering, device, timer,
// frames and textures, the scene bitmap, full screen; view3d/rmsession.h),
// the mesh primitives (platform/rm/primitives.h), the stateless factories and
// the colour values.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "base/uiport.h"
#include "platform/rm/animation.h"
#include "platform/rm/frame.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/objects.h"
#include "platform/rm/primitives.h"
#include "platform/rm/viewport.h"
#include "platform/rm/visuals.h"
#include "view3d/rmsession.h"

namespace hx {

// Forwards most calls to the one RmSession it owns. The factories that use make_shared and the
// static colour helpers never touch the session, so they work before Init. Copying is deleted, so
// each instance keeps its own session.
class Dx7D3drmSupport {
 public:
  // Init and InitFull default to the device named by RmSession.
  static constexpr const char* DefaultGuid = RmSession::DefaultGuid;

  // Members are initialised in declaration order, so ui_ is set before session_, and the session
  // receives the same port.
  explicit Dx7D3drmSupport(UiPort& ui) : ui_(ui), session_(ui) {}
  Dx7D3drmSupport(const Dx7D3drmSupport&) = delete;
  Dx7D3drmSupport& operator=(const Dx7D3drmSupport&) = delete;

  // Direct access for session calls that this class does not forward.
  RmSession& session() { return session_; }
  const RmSession& session() const { return session_; }

  // ---- properties ----
  std::shared_ptr<RmRoot> Direct3DRM() const { return session_.Direct3DRM(); }
  // Nothing is cached here: each property asks the session anew on every read.
  rm::FrameRef Scene() const { return session_.Scene(); }
  rm::FrameRef Camera() const { return session_.Camera(); }
  rm::ViewportRef Viewport() const { return session_.Viewport(); }
  rm::DeviceRef Device() const { return session_.Device(); }
  bool IsFullScreen() const { return session_.IsFullScreen(); }
  bool Initialized() const { return session_.Initialized(); }
  std::shared_ptr<RmSurface> BackSurface() const { return session_.BackSurface(); }
  std::shared_ptr<RmSurface> PrimarySurface() const { return session_.PrimarySurface(); }

  // ---- factories ----
  rm::FrameRef CreateFrame() { return session_.CreateFrame(); }
  // The overload with fm hands that frame to the session; the one without lets the session choose.
  rm::FrameRef CreateFrame(const rm::FrameRef& fm) { return session_.CreateFrame(fm); }
  // From here on, each factory that does not go through session_ returns a new shared object on
  // every call.
  rm::MeshBuilderRef CreateMeshBuilder() { return rm::CreateMeshBuilder(); }
  // v defaults to 0 and goes straight to the Material constructor.
  rm::MaterialRef CreateMaterial(float v = 0) { return std::make_shared<rm::Material>(v); }
  rm::TextureRef LoadTexture(const QString& filename) { return session_.LoadTexture(filename); }
  rm::LightRef CreateLight(int lt, uint32_t color) { return std::make_shared<rm::Light>(lt, color); }
  // The colour is packed with alpha 1 by RGB before CreateLight receives it.
  rm::LightRef CreateLightRGB(int lt, float r, float g, float b) { return CreateLight(lt, RGB(r, g, b)); }
  rm::FreeFaceRef CreateFace() { return std::make_shared<rm::FreeFace>(); }
  rm::MeshRef CreateMesh() { return std::make_shared<rm::Mesh>(); }
  rm::ProgressiveMeshRef CreateProgressiveMesh() { return std::make_shared<rm::ProgressiveMesh>(); }
  rm::AnimationRef CreateAnimation() { return std::make_shared<rm::Animation>(); }
  rm::AnimationSetRef CreateAnimationSet() { return std::make_shared<rm::AnimationSet>(); }
  std::shared_ptr<rm::FrameInterpolator> CreateInterpolatorFrame() { return std::make_shared<rm::FrameInterpolator>(); }
  std::shared_ptr<rm::MeshInterpolator> CreateInterpolatorMesh() { return std::make_shared<rm::MeshInterpolator>(); }
  std::shared_ptr<rm::LightInterpolator> CreateInterpolatorLight() { return std::make_shared<rm::LightInterpolator>(); }
  std::shared_ptr<rm::MaterialInterpolator> CreateInterpolatorMaterial() {
    return std::make_shared<rm::MaterialInterpolator>();
  }
  std::shared_ptr<rm::TextureInterpolator> CreateInterpolatorTexture() {
    return std::make_shared<rm::TextureInterpolator>();
  }
  std::shared_ptr<rm::ViewportInterpolator> CreateInterpolatorViewport() {
    return std::make_shared<rm::ViewportInterpolator>();
  }
  // The shadow of `visual` cast by `lt` on the plane through (px, py, pz)
  // with normal (nx, ny, nz); add it to the visual's frame.
  rm::ShadowRef CreateShadow(const rm::MeshBuilderRef& visual, const rm::LightRef& lt, float px, float py, float pz,
                             float nx, float ny, float nz) {
    return std::make_shared<rm::Shadow>(visual, lt, rm::Vec3{px, py, pz}, rm::Vec3{nx, ny, nz});
  }
  // The reference frame: `fmRef` when given (an empty one: none), else the scene.
  rm::WrapRef CreateWrap(int wp, float ax, float ay, float az, float dx, float dy, float dz, float ux, float uy,
                         float uz, float au, float av, float su, float sv,
                         std::optional<rm::FrameRef> fmRef = std::nullopt) {
    // The scene frame is read only when fmRef is absent, at the moment of the call.
    return std::make_shared<rm::Wrap>(wp, rm::Vec3{ax, ay, az}, rm::Vec3{dx, dy, dz}, rm::Vec3{ux, uy, uz}, au, av, su,
                                      sv, fmRef ? *fmRef : Scene());
  }
  // The scene's frame, visual or light of that name; null when there is
  // none. Before Init, failure 91.
  rm::ObjectRef GetNamedObject(const QString& objectName) const;
  // Search-path calls pass straight to the session, which holds the paths.
  void AddSearchPath(const QString& pathName) { session_.AddSearchPath(pathName); }
  void SetSearchPath(const QString& pathNames) { session_.SetSearchPath(pathNames); }
  QString GetSearchPath() const { return session_.GetSearchPath(); }

  // ---- set-up, rendering, timer ----
  bool Init(rm::Host* hwndOwner, const QString& deviceGuid = DefaultGuid) {
    // Returns the session's result. GetNamedObject raises 91 until the root and the scene exist.
    return session_.Init(hwndOwner, deviceGuid);
  }
  void Quit() { session_.Quit(); }
  bool SelectDevice(const QString& deviceGuid) { return session_.SelectDevice(deviceGuid); }
  bool ResizeDevice() { return session_.ResizeDevice(); }
  void Render(int renderOptions = 0) { session_.Render(renderOptions); }
  void Tick(double delta) { session_.Tick(delta); }
  void SetTimer(AnimateCallback& cb, int32_t msec) { session_.SetTimer(cb, msec); }
  void KillTimer() { session_.KillTimer(); }
  bool timerOn() const { return session_.timerOn(); }
  int64_t timerTicks() const { return session_.timerTicks(); }

  // ---- mesh primitives ----
  int32_t AddFace(rm::MeshBuilder& mb, const std::vector<int32_t>& v) { return rm::AddFace(mb, v); }
  // The initializer_list overloads allow literal vertex lists such as {0, 1, 2}. They forward to
  // the same rm functions as the vector forms.
  int32_t AddFace(rm::MeshBuilder& mb, std::initializer_list<int32_t> v) { return rm::AddFace(mb, v); }
  int32_t AddFace2(rm::MeshBuilder& mb, const std::vector<int32_t>& v) { return rm::AddFace2(mb, v); }
  int32_t AddFace2(rm::MeshBuilder& mb, std::initializer_list<int32_t> v) { return rm::AddFace2(mb, v); }
  int32_t AddCurvedFace(rm::MeshBuilder& mb, const std::vector<int32_t>& v) { return rm::AddCurvedFace(mb, v); }
  int32_t AddCurvedFace2(rm::MeshBuilder& mb, const std::vector<int32_t>& v) { return rm::AddCurvedFace2(mb, v); }
  void Cylinder(rm::MeshBuilder& mb, int16_t n, float r1, float r2, float h) { rm::Cylinder(mb, n, r1, r2, h); }
  // r2 and r3 are taken by non-const reference and handed on to rm::Cube as such.
  void Cube(rm::MeshBuilder& mb, float r1, float& r2, float& r3) { rm::Cube(mb, r1, r2, r3); }
  void Cube(rm::MeshBuilder& mb, float r1) { rm::Cube(mb, r1); }
  // A builder that is not empty is reported in a message box.
  void Prism(rm::MeshBuilder& mb, int16_t n, float r1, float r2, float h) { rm::Prism(mb, n, r1, r2, h, reporter()); }
  // spanAngle defaults to 0. r2 and r3 are passed by reference, as in Cube.
  void Sphere(rm::MeshBuilder& mb, int16_t n, float r1, float& r2, float& r3, float spanAngle = 0) {
    rm::Sphere(mb, n, r1, r2, r3, spanAngle, reporter());
  }
  void Rotator(rm::MeshBuilder& mb, int16_t n, const std::vector<float>& xyData, float creaseAngle = 0,
               const std::vector<uint32_t>* colorData = nullptr) {
    // colorData may be null, which is the default.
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
  // Returns a new vector; aData is taken by const reference and left unchanged.
  std::vector<float> Spline(const std::vector<float>& aData, int16_t n) { return rm::Spline(aData, n); }
  void Rotate(rm::MeshBuilder& mb, float ax, float ay, float az, float theta) { rm::Rotate(mb, ax, ay, az, theta); }

  // ---- colour values ----
  static uint32_t RGB(float r, float g, float b) { return rm::packRgba(r, g, b, 1); }
  static uint32_t RGBA(float r, float g, float b, float a) { return rm::packRgba(r, g, b, a); }
  static float GetRed(uint32_t c) { return rm::redOf(c); }
  static float GetGreen(uint32_t c) { return rm::greenOf(c); }
  static float GetBlue(uint32_t c) { return rm::blueOf(c); }
  static float GetAlpha(uint32_t c) { return rm::alphaOf(c); }
  // Splits a packed colour into floats with the channel readers above. GetRGBA adds alpha to
  // GetRGB's three channels.
  static void GetRGB(uint32_t c, float& r, float& g, float& b);
  static void GetRGBA(uint32_t c, float& r, float& g, float& b, float& a);
  // Both return a value packed by RGB, so the channels come back as 0..1 floats through the Get
  // readers.
  static uint32_t VBColor(uint32_t color);
  static uint32_t QBColor(int16_t nIndex);

  // ---- scene bitmap ----
  void SaveScene(const QString& filename) { session_.SaveScene(filename); }

  // ---- full screen, surfaces, transforms, cursor ----
  bool InitFull(rm::Host* hwndOwner, int32_t nWidth, int32_t nHeight, int32_t nBitDepth,
                const QString& deviceGuid = DefaultGuid) {
    // Uses the same default device as Init.
    return session_.InitFull(hwndOwner, nWidth, nHeight, nBitDepth, deviceGuid);
  }
  bool SwitchToFull(int32_t nWidth, int32_t nHeight, int32_t nBitDepth) {
    return session_.SwitchToFull(nWidth, nHeight, nBitDepth);
  }
  bool SwitchToNormal() { return session_.SwitchToNormal(); }
  void Flip() { session_.Flip(); }
  void DrawText(int32_t x, int32_t y, const QString& text, bool bUpdatePos = false) {
    session_.DrawText(x, y, text, bUpdatePos);
  }
  void SetForeColor(uint32_t color) { session_.SetForeColor(color); }
  void SetFont(const QFont& font) { session_.SetFont(font); }
  void HostClosing(rm::Host* host) { session_.HostClosing(host); }
  rm::TextureRef CreateTexture(const QImage& bitmap) { return session_.CreateTexture(bitmap); }
  // The transform helpers change the vector in place.
  void SceneToViewport(rm::Vec3& v) const { session_.SceneToViewport(v); }
  void ViewportToScene(rm::Vec3& v) const { session_.ViewportToScene(v); }
  void FrameToScene(const rm::FrameRef& fm, rm::Vec3& vec) const { session_.FrameToScene(fm, vec); }
  void SceneToFrame(const rm::FrameRef& fm, rm::Vec3& vec) const { session_.SceneToFrame(fm, vec); }
  void HideCursor() { session_.HideCursor(); }
  void ShowCursor() { session_.ShowCursor(); }

 private:
  // Wraps ui_ in a callback that shows text in an OK-only exclamation box.
  rm::Report reporter();

  // A reference, so the port must outlive this object; session_ is held by value.
  UiPort& ui_;
  RmSession session_;
};

}  // namespace hx
