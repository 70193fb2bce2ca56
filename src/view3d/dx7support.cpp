#include "view3d/dx7support.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "base/errbox.h"
#include "base/vb.h"
#include "view3d/scenebitmap.h"

namespace hx {

namespace {

constexpr int16_t ObjectNotSet = 91;
const float kTinyRadius = 0.00001f;
const double kTwoPi = 6.2831852;  // the angle step of the primitives, not 2*pi to full precision
const double kPi = 3.1415926;

bool knownGuid(const QString& g) {
  static const char* const known[] = {"IID_IDirect3DRGBDevice", "IID_IDirect3DHALDevice", "IID_IDirect3DMMXDevice",
                                      "IID_IDirect3DRampDevice", "IID_IDirect3DRefDevice",
                                      "IID_IDirect3DTnLHalDevice"};
  return std::any_of(std::begin(known), std::end(known), [&](const char* k) { return g.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; });
}

QString appTitle() {
  QString t = QGuiApplication::applicationDisplayName();
  return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

// cos and sin of the i-th of n steps round the circle, as floats.
void ring(int i, int n, float& c, float& s) {
  const double th = double(i) / double(n) * kTwoPi;
  c = float(std::cos(th));
  s = float(std::sin(th));
}

void checkIndex16(int64_t largest) {
  if (largest > 32767) raise(err::Overflow, "primitive too large");
}

}  // namespace

Dx7D3drmSupport::Dx7D3drmSupport(UiPort& ui) : ui_(ui) {}

Dx7D3drmSupport::~Dx7D3drmSupport() {
  if (timer_) timer_->stop();
}

void Dx7D3drmSupport::message(const QString& text) { ui_.msgBox(text, mb::OkOnly | mb::Exclamation, appTitle()); }

rm::FrameRef Dx7D3drmSupport::Camera() const { return mViewport ? mViewport->GetCamera() : nullptr; }

// ---- factories ----

rm::FrameRef Dx7D3drmSupport::CreateFrame() { return rm::Frame::create(mScene); }
rm::FrameRef Dx7D3drmSupport::CreateFrame(const rm::FrameRef& fm) { return rm::Frame::create(fm); }
rm::MeshBuilderRef Dx7D3drmSupport::CreateMeshBuilder() { return rm::CreateMeshBuilder(); }
rm::MaterialRef Dx7D3drmSupport::CreateMaterial(float v) { return std::make_shared<rm::Material>(v); }

rm::TextureRef Dx7D3drmSupport::LoadTexture(const QString& filename) {
  if (!mD3DRM) raise(ObjectNotSet, "3D support not set up");
  const QString file = mD3DRM->loader.resolve(filename);
  const QString key = file.isEmpty() ? filename : QFileInfo(file).canonicalFilePath();
  auto it = mD3DRM->loaded.find(key);
  if (it != mD3DRM->loaded.end()) return it->second;
  rm::TextureRef t = mD3DRM->loader.LoadTexture(filename);
  mD3DRM->loaded.emplace(key, t);
  return t;
}

rm::LightRef Dx7D3drmSupport::CreateLight(int lt, uint32_t color) { return std::make_shared<rm::Light>(lt, color); }
rm::LightRef Dx7D3drmSupport::CreateLightRGB(int lt, float r, float g, float b) {
  return std::make_shared<rm::Light>(lt, rm::packRgba(r, g, b, 1));
}

void Dx7D3drmSupport::AddSearchPath(const QString& pathName) {
  if (!mD3DRM) raise(ObjectNotSet, "3D support not set up");
  mD3DRM->loader.AddSearchPath(pathName);
}
void Dx7D3drmSupport::SetSearchPath(const QString& pathNames) {
  if (!mD3DRM) raise(ObjectNotSet, "3D support not set up");
  mD3DRM->loader.SetSearchPath(pathNames);
}
QString Dx7D3drmSupport::GetSearchPath() const {
  if (!mD3DRM) raise(ObjectNotSet, "3D support not set up");
  return mD3DRM->loader.GetSearchPath();
}

// ---- set-up ----

bool Dx7D3drmSupport::makeDeviceAndViewport(rm::Host* host, int w, int h, rm::DeviceRef& dev,
                                            rm::ViewportRef& vp) {
  if (!host || !host->glAvailable() || w <= 0 || h <= 0 || !knownGuid(mDeviceGuid)) return false;
  rm::FrameRef camera = Camera();
  if (!camera) return false;
  dev = std::make_shared<rm::Device>(host, mDeviceGuid, w, h);
  vp = std::make_shared<rm::Viewport>(dev, camera, 0, 0, w, h);
  return true;
}

bool Dx7D3drmSupport::Init(rm::Host* hwndOwner, const QString& deviceGuid) {
  bool ok = true;
  mD3DRM = std::make_shared<RmRoot>();
  mScene = rm::Frame::create();
  rm::FrameRef camera = rm::Frame::create(mScene);
  mFullScreen = false;
  mDeviceGuid = deviceGuid;
  mHwnd = hwndOwner;
  const QSize client = hwndOwner ? hwndOwner->clientSize() : QSize();
  mRect = {0, 0, client.width(), client.height()};
  mDD = hwndOwner;
  mClipper = hwndOwner;
  mPrimary.reset(), mBack.reset();
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  mViewport.reset();
  if (hwndOwner && hwndOwner->glAvailable() && knownGuid(deviceGuid) && mRect.right > 0 && mRect.bottom > 0) {
    dev = std::make_shared<rm::Device>(hwndOwner, deviceGuid, mRect.right, mRect.bottom);
    vp = std::make_shared<rm::Viewport>(dev, camera, 0, 0, mRect.right, mRect.bottom);
    dev->quality = 137;
    dev->textureQuality = 1;
  } else {
    ok = false;
  }
  mDevice = dev;
  mViewport = vp;
  if (!ok) {
    Quit();
    message(QStringLiteral("DirectXﾗﾝﾀｲﾑがｲﾝｽﾄｰﾙされていない可能性があります。"));
    return false;
  }
  mInitialized = true;
  return true;
}

void Dx7D3drmSupport::Quit() {
  KillTimer();
  mInitialized = false;
  mScene.reset();
  mViewport.reset();
  mDevice.reset();
  mClipper = nullptr;
  mD3DRM.reset();
  if (mFullScreen) {
    if (mDD) {
      mDD->setFullScreen(false);
      mDD->setWindowRect(QRect(mRect.left, mRect.top, mRect.right - mRect.left, mRect.bottom - mRect.top));
    }
    mBack.reset();
    mPrimary.reset();
    mHwnd = nullptr;
    mFullScreen = false;
  }
  if (mCursorHidden && mDD) mDD->setCursorHidden(false);
  mDD = nullptr;
  mCursorHidden = false;
}

void Dx7D3drmSupport::HostClosing(rm::Host* host) {
  if (!host) return;
  if (host == mHwnd || host == mClipper || host == mDD) {
    Quit();
    mHwnd = nullptr;
  }
}

void Dx7D3drmSupport::CopyDeviceSettings(const rm::DeviceRef& dev, const rm::ViewportRef& vp) {
  dev->appData = mDevice->appData;
  dev->bufferCount = mDevice->bufferCount;
  dev->dither = mDevice->dither;
  dev->quality = mDevice->quality;
  dev->renderMode = mDevice->renderMode;
  dev->shades = mDevice->shades;
  dev->textureQuality = mDevice->textureQuality;
  vp->appData = mViewport->appData;
  vp->back = mViewport->back;
  vp->field = mViewport->field;
  vp->front = mViewport->front;
  vp->projection = mViewport->projection;
  vp->uniformScaling = mViewport->uniformScaling;
  mViewport = vp;
  mDevice = dev;
}

bool Dx7D3drmSupport::ResizeDevice() {
  // After Quit nothing of the old set-up may be touched, window handle or not.
  if (!mHwnd || !mInitialized || !mDevice) return false;
  if (mFullScreen || mInSwitch) return true;
  const QSize client = mHwnd->clientSize();
  mRect = {0, 0, client.width(), client.height()};
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  if (!makeDeviceAndViewport(mClipper, mRect.right, mRect.bottom, dev, vp)) return false;
  CopyDeviceSettings(dev, vp);
  Render(0);
  return true;
}

bool Dx7D3drmSupport::SelectDevice(const QString& deviceGuid) {
  if (!mHwnd || !mInitialized || !mDevice) return false;
  const int w = mDevice->GetWidth(), h = mDevice->GetHeight();
  mDeviceGuid = deviceGuid;
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  rm::Host* on = mFullScreen ? (mBack ? mBack->host : nullptr) : mClipper;
  if (!makeDeviceAndViewport(on, w, h, dev, vp)) return false;
  CopyDeviceSettings(dev, vp);
  Render(0);
  return true;
}

void Dx7D3drmSupport::Render(int renderOptions) {
  if (!mHwnd || mInSwitch || !mInitialized || !mViewport || !mDevice) return;
  mViewport->Clear(3);
  mViewport->Render(mScene);
  if (renderOptions & 1)
    mViewport->ForceUpdate(mViewport->GetX(), mViewport->GetY(), mViewport->GetX() + mViewport->GetWidth(),
                           mViewport->GetY() + mViewport->GetHeight());
  mDevice->Update();
  if (mFullScreen && !(renderOptions & 2)) Flip();
}

void Dx7D3drmSupport::Tick(double delta) {
  if (!mInitialized || !mScene) return;
  mScene->Move(delta);
  Render(0);
}

// ---- timer ----

void Dx7D3drmSupport::SetTimer(AnimateCallback& cb, int32_t msec) {
  if (msec < 1) raise(err::DivByZero, "timer period below 1 ms");
  mTimerOn = true;
  callback_ = &cb;
  if (!timer_) {
    timer_ = std::make_unique<QTimer>();
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { timerFired(); });
  }
  // The first slot comes on the next pass of the event loop, then one per period.
  period_ = msec;
  timer_->start(0);
}

void Dx7D3drmSupport::timerFired() {
  if (!mTimerOn || !callback_) {
    timer_->stop();
    return;
  }
  if (timer_->interval() != period_) timer_->start(period_);
  int16_t code = 0;
  try {
    callback_->Animate();
    return;
  } catch (const VbError& e) {
    code = e.code();
  } catch (const std::bad_alloc&) {
    code = err::OutOfMemory;
  }
  // The motion stops; the timer stays marked on until KillTimer or Quit.
  timer_->stop();
  ErrBox(ui_, code);
}

void Dx7D3drmSupport::KillTimer() {
  mTimerOn = false;
  callback_ = nullptr;
  if (timer_) timer_->stop();
}

// ---- faces ----

int32_t Dx7D3drmSupport::AddFace(rm::MeshBuilder& mb, const std::vector<int32_t>& v) {
  const int32_t p = mb.AddNormal(0, 0, 0);
  rm::Face f = mb.CreateFace();
  for (int32_t i : v) f.AddVertexAndNormalIndexed(i, p);
  return mb.GetFaceCount() - 1;
}

int32_t Dx7D3drmSupport::AddFace2(rm::MeshBuilder& mb, const std::vector<int32_t>& v) {
  AddFace(mb, v);
  const int32_t p2 = mb.AddNormal(0, 0, 0);
  rm::Face f2 = mb.CreateFace();
  for (auto it = v.rbegin(); it != v.rend(); ++it) f2.AddVertexAndNormalIndexed(*it, p2);
  return mb.GetFaceCount() - 1;
}

int32_t Dx7D3drmSupport::AddCurvedFace(rm::MeshBuilder& mb, const std::vector<int32_t>& v) {
  rm::Face f = mb.CreateFace();
  for (int32_t i : v) f.AddVertexAndNormalIndexed(i, i);
  return mb.GetFaceCount() - 1;
}

int32_t Dx7D3drmSupport::AddCurvedFace2(rm::MeshBuilder& mb, const std::vector<int32_t>& v) {
  rm::Face f = mb.CreateFace();
  for (int32_t i : v) f.AddVertexAndNormalIndexed(i, 2 * i);
  rm::Face f2 = mb.CreateFace();
  for (auto it = v.rbegin(); it != v.rend(); ++it) f2.AddVertexAndNormalIndexed(*it, 2 * *it + 1);
  return mb.GetFaceCount() - 1;
}

// ---- primitives ----

void Dx7D3drmSupport::Cylinder(rm::MeshBuilder& mb, int16_t n, float r1, float r2, float h) {
  mb.Empty();
  if (r1 == 0 && r2 == 0) return;
  checkIndex16(2 * int64_t(n) + 1);
  float rt = std::abs(r1), rb = std::abs(r2);
  if (rt == 0) rt = kTinyRadius;
  if (rb == 0) rb = kTinyRadius;
  const float top = float(h / 2.0), bottom = float(-h / 2.0);
  for (int i = 0; i < n; ++i) {
    float c, s;
    ring(i, n, c, s);
    mb.AddVertex(rt * c, top, rt * s);
    mb.AddNormal(0, 0, 0);
    mb.AddVertex(rb * c, bottom, rb * s);
    mb.AddNormal(0, 0, 0);
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    AddCurvedFace(mb, {2 * i + 1, 2 * i, 2 * j, 2 * j + 1});
  }
  if (r1 > 0) {
    const int32_t p = mb.AddNormal(0, 0, 0);
    rm::Face f = mb.CreateFace();
    for (int i = n - 1; i >= 0; --i) f.AddVertexAndNormalIndexed(2 * i, p);
  }
  if (r2 > 0) {
    const int32_t p = mb.AddNormal(0, 0, 0);
    rm::Face f = mb.CreateFace();
    for (int i = 0; i < n; ++i) f.AddVertexAndNormalIndexed(2 * i + 1, p);
  }
  mb.GenerateNormals(0, 0);
}

void Dx7D3drmSupport::Cube(rm::MeshBuilder& mb, float r1) {
  float r2 = 0, r3 = 0;
  Cube(mb, r1, r2, r3);
}

void Dx7D3drmSupport::Cube(rm::MeshBuilder& mb, float r1, float& r2, float& r3) {
  mb.Empty();
  if (r2 == 0) r2 = r1;
  if (r3 == 0) r3 = r1;
  mb.AddVertex(r1, r2, -r3);
  mb.AddVertex(r1, -r2, -r3);
  mb.AddVertex(-r1, -r2, -r3);
  mb.AddVertex(-r1, r2, -r3);
  mb.AddVertex(r1, r2, r3);
  mb.AddVertex(r1, -r2, r3);
  mb.AddVertex(-r1, -r2, r3);
  mb.AddVertex(-r1, r2, r3);
  AddFace(mb, {0, 1, 2, 3});
  AddFace(mb, {3, 2, 6, 7});
  AddFace(mb, {7, 6, 5, 4});
  AddFace(mb, {4, 5, 1, 0});
  AddFace(mb, {0, 3, 7, 4});
  AddFace(mb, {1, 5, 6, 2});
  mb.GenerateNormals(0, 0);
}

void Dx7D3drmSupport::Prism(rm::MeshBuilder& mb, int16_t n, float r1, float r2, float h) {
  if (mb.GetVertexCount() > 0) {
    ui_.msgBox(QStringLiteral("このプロシージャはメッシュビルダが頂点を持たない空の状態で実行してください。"),
               mb::OkOnly | mb::Exclamation, QStringLiteral("d3dPrism"));
    return;
  }
  if (r1 == 0 && r2 == 0) return;
  checkIndex16(2 * int64_t(n) + 1);
  const float f = std::abs(r1), g = std::abs(r2);
  const float top = float(h / 2.0), bottom = float(-h / 2.0);
  if (f > 0 && g > 0) {
    for (int i = 0; i < n; ++i) {
      float c, s;
      ring(i, n, c, s);
      mb.AddVertex(f * c, top, f * s);
      mb.AddVertex(g * c, bottom, g * s);
    }
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      AddFace(mb, {2 * i + 1, 2 * i, 2 * j, 2 * j + 1});
    }
    if (r1 > 0) {
      const int32_t p = mb.AddNormal(0, 0, 0);
      rm::Face face = mb.CreateFace();
      for (int i = n - 1; i >= 0; --i) face.AddVertexAndNormalIndexed(2 * i, p);
    }
    if (r2 > 0) {
      const int32_t p = mb.AddNormal(0, 0, 0);
      rm::Face face = mb.CreateFace();
      for (int i = 0; i < n; ++i) face.AddVertexAndNormalIndexed(2 * i + 1, p);
    }
  } else {
    if (g > 0) {
      mb.AddVertex(0, top, 0);
      for (int i = 0; i < n; ++i) {
        float c, s;
        ring(i, n, c, s);
        mb.AddVertex(g * c, bottom, g * s);
      }
    } else {
      mb.AddVertex(0, bottom, 0);
      for (int i = 0; i < n; ++i) {
        float c, s;
        ring(i, n, c, s);
        mb.AddVertex(f * c, top, -f * s);
      }
    }
    for (int i = 0; i < n; ++i) {
      const int k = (i + 1) % n;
      AddFace(mb, {i + 1, 0, k + 1});
    }
    if (r1 > 0 || r2 > 0) {
      const int32_t p = mb.AddNormal(0, 0, 0);
      rm::Face face = mb.CreateFace();
      for (int i = 1; i <= n; ++i) face.AddVertexAndNormalIndexed(i, p);
    }
  }
  mb.GenerateNormals(0, 0);
}

void Dx7D3drmSupport::Sphere(rm::MeshBuilder& mb, int16_t n, float r1, float& r2, float& r3, float spanAngle) {
  if (mb.GetVertexCount() > 0) {
    ui_.msgBox(QStringLiteral("このプロシージャはメッシュビルダが頂点を持たない空の状態で実行してください。"),
               mb::OkOnly | mb::Exclamation, QStringLiteral("d3dSphere"));
    return;
  }
  const int m = int(roundEven(n / 2.0));
  if (m == 0) raise(err::DivByZero, "sphere of fewer than 2 sides");
  checkIndex16(int64_t(n) * m + 2);
  if (r2 == 0) r2 = r1;
  if (r3 == 0) r3 = r1;
  const double span = spanAngle == 0 ? 4.0 : std::abs(double(spanAngle));
  mb.AddVertex(0, r2, 0);
  mb.AddVertex(0, 0, 0);
  int K = m - 1, e = m;
  for (int i = 1; i <= m - 1; ++i) {
    const float phi = float(i * kPi / m);
    const float y = r2 * float(std::cos(phi));
    const float s = float(std::sin(phi));
    for (int j = 0; j < n; ++j) {
      const float lambda = float(j * kPi / m);
      mb.AddVertex(s * r1 * float(std::cos(lambda)), y, s * r3 * float(std::sin(lambda)));
    }
    if (phi >= span) {
      K = i, e = i;
      break;
    }
  }
  mb.SetVertex(1, 0, r2 * float(std::cos(float(e * kPi / m))), 0);
  const int32_t vc = mb.GetVertexCount();
  for (int32_t i = 0; i < vc; ++i) mb.AddNormal(0, 0, 0);
  for (int w = 0; w < n; ++w) AddCurvedFace(mb, {0, ((w + 1) % n) + 2, w + 2});
  for (int j = 1; j <= K - 1; ++j)
    for (int w = 0; w < n; ++w) {
      const int a = n * j + w + 2, b = n * j + ((w + 1) % n) + 2;
      AddCurvedFace(mb, {a, a - n, b - n, b});
    }
  const int g = n * (K - 1);
  if (spanAngle > 0) {
    std::vector<int32_t> last;
    for (int v = g + 2; v <= g + n + 1; ++v) last.push_back(v);
    AddFace(mb, last);
  } else if (spanAngle == 0) {
    for (int v = 0; v < n; ++v) AddCurvedFace(mb, {g + v + 2, g + ((v + 1) % n) + 2, 1});
  }
  mb.GenerateNormals(0, 0);
}

void Dx7D3drmSupport::Rotator(rm::MeshBuilder& mb, int16_t n, const std::vector<float>& xyData, float creaseAngle,
                              const std::vector<uint32_t>* colorData) {
  mb.Empty();
  int c = int(xyData.size() / 2);
  bool closed = false;
  if (c < 1) raise(err::Subscript, "profile without points");
  if (xyData[size_t(2 * c - 2)] < 0) closed = true, --c;
  if (c >= 1 && xyData[0] == xyData[size_t(2 * c - 2)] && xyData[1] == xyData[size_t(2 * c - 1)] && c > 1)
    closed = true, --c;
  checkIndex16(int64_t(n) * c);
  for (int e = 0; e < c; ++e) {
    float r = xyData[size_t(2 * e)];
    if (r == 0) r = kTinyRadius;
    const float y = xyData[size_t(2 * e + 1)];
    for (int l = 0; l < n; ++l) {
      float cs, sn;
      ring(l, n, cs, sn);
      mb.AddVertex(r * cs, y, r * sn);
    }
  }
  const int bands = closed ? c : c - 1;
  for (int g = 0; g < bands; ++g) {
    const int o = (g + 1) % c;
    for (int l = 0; l < n; ++l) {
      const int t = (l + 1) % n;
      const int32_t face = AddFace(mb, {n * g + l, n * g + t, n * o + t, n * o + l});
      if (colorData) {
        if (size_t(g) >= colorData->size()) raise(err::Subscript, "colour list too short");
        mb.GetFace(face).SetColor((*colorData)[size_t(g)]);
      }
    }
  }
  mb.GenerateNormals(creaseAngle, 3);
}

void Dx7D3drmSupport::FreeColumn(rm::MeshBuilder& mb, const std::vector<float>* xzData1,
                                 const std::vector<float>* xzData2, float h, float creaseAngle) {
  if (!xzData1 && !xzData2) raise(err::Subscript, "no outline");
  const std::vector<float>& a = xzData1 ? *xzData1 : *xzData2;
  const std::vector<float>& b = xzData2 ? *xzData2 : *xzData1;
  // Points, without a last point that repeats the first.
  auto count = [](const std::vector<float>& d) {
    int c = int(d.size() / 2);
    if (c >= 2 && d[0] == d[size_t(2 * c - 2)] && d[1] == d[size_t(2 * c - 1)]) --c;
    return c;
  };
  const int c1 = count(a), c2 = count(b);
  mb.Empty();
  if (h == 0) return;
  const float top = float(h / 2.0), bottom = float(-h / 2.0);
  auto x = [](const std::vector<float>& d, int i) {
    if (size_t(2 * i + 1) >= d.size()) raise(err::Subscript, "outline too short");
    return d[size_t(2 * i)];
  };
  auto z = [](const std::vector<float>& d, int i) {
    if (size_t(2 * i + 1) >= d.size()) raise(err::Subscript, "outline too short");
    return d[size_t(2 * i + 1)];
  };
  if (c1 == 1) {
    checkIndex16(c2);
    mb.AddVertex(x(a, 0), top, z(a, 0));
    for (int i = 0; i < c2; ++i) mb.AddVertex(x(b, i), bottom, z(b, i));
    for (int i = 0; i < c2; ++i) AddFace(mb, {i + 1, (i + 1) % c2 + 1, 0});
    std::vector<int32_t> base;
    for (int i = c2; i >= 1; --i) base.push_back(i);
    AddFace(mb, base);
  } else if (c2 == 1) {
    checkIndex16(c1);
    mb.AddVertex(x(b, 0), bottom, z(b, 0));
    for (int i = 0; i < c1; ++i) mb.AddVertex(x(a, i), top, z(a, i));
    for (int i = 0; i < c1; ++i) AddFace(mb, {(i + 1) % c1 + 1, i + 1, 0});
    std::vector<int32_t> cap;
    for (int i = 1; i <= c1; ++i) cap.push_back(i);
    AddFace(mb, cap);
  } else {
    checkIndex16(2 * int64_t(c1) + 1);
    for (int i = 0; i < c1; ++i) {
      mb.AddVertex(x(a, i), top, z(a, i));
      mb.AddVertex(x(b, i), bottom, z(b, i));
    }
    for (int i = 0; i < c1; ++i) {
      const int k = (i + 1) % c1;
      AddFace(mb, {2 * i, 2 * i + 1, 2 * k + 1, 2 * k});
    }
    std::vector<int32_t> cap, base;
    for (int i = 0; i < c1; ++i) cap.push_back(2 * i);
    for (int i = c1 - 1; i >= 0; --i) base.push_back(2 * i + 1);
    AddFace(mb, cap);
    AddFace(mb, base);
  }
  mb.GenerateNormals(creaseAngle, 3);
}

void Dx7D3drmSupport::Plot(rm::MeshBuilder& mb, const std::vector<std::vector<float>>& d, int32_t iXOrg,
                           int32_t iYOrg, bool bCurved, bool bOneSide) {
  mb.Empty();
  const int w = int(d.size());
  const int rows = w ? int(d[0].size()) : 0;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < w; ++i) {
      if (size_t(j) >= d[size_t(i)].size()) raise(err::Subscript, "height table not rectangular");
      mb.AddVertex(float(i - iXOrg), d[size_t(i)][size_t(j)], float(j - iYOrg));
      if (bCurved) {
        mb.AddNormal(0, 0, 0);
        if (!bOneSide) mb.AddNormal(0, 0, 0);
      }
    }
  for (int j = 0; j < rows - 1; ++j)
    for (int i = 0; i < w - 1; ++i) {
      const int k = i + w * j;
      const std::vector<int32_t> q{k, k + w, k + w + 1, k + 1};
      if (bCurved)
        bOneSide ? AddCurvedFace(mb, q) : AddCurvedFace2(mb, q);
      else
        bOneSide ? AddFace(mb, q) : AddFace2(mb, q);
    }
  mb.GenerateNormals(0, 0);
}

namespace {

std::vector<float> splineTable(const std::vector<float>& t, const std::vector<float>& y, int L) {
  const size_t sl = static_cast<size_t>(L) + 1;
  std::vector<float> h(sl), w(sl), d(sl), z(sl);
  for (int i = 0; i <= L - 1; ++i) {
    h[i] = t[i + 1] - t[i];
    if (h[i] == 0) raise(err::DivByZero, "two equal points in a spline");
    w[i] = (y[i + 1] - y[i]) / h[i];
  }
  w[L] = w[0];
  for (int i = 1; i <= L - 1; ++i) d[i] = 2 * (t[i + 1] - t[i - 1]);
  d[L] = 2 * (h[L - 1] + h[0]);
  for (int i = 1; i <= L; ++i) z[i] = w[i] - w[i - 1];
  w[1] = h[0];
  w[L - 1] = h[L - 1];
  w[L] = d[L];
  for (int i = 2; i <= L - 2; ++i) w[i] = 0;
  for (int i = 1; i <= L - 1; ++i) {
    const float q = h[i] / d[i];
    z[i + 1] -= z[i] * q;
    d[i + 1] -= h[i] * q;
    w[i + 1] -= w[i] * q;
  }
  w[0] = w[L];
  z[0] = z[L];
  for (int i = L - 2; i >= 0; --i) {
    const float q = h[i] / d[i + 1];
    z[i] -= z[i + 1] * q;
    w[i] -= w[i + 1] * q;
  }
  const float q = z[0] / w[0];
  z[0] = q;
  z[L] = q;
  for (int i = 1; i <= L - 1; ++i) z[i] = (z[i] - w[i] * q) / d[i];
  return z;
}

float splineValue(const std::vector<float>& t, const std::vector<float>& y, const std::vector<float>& z, int L,
                  float s) {
  int i = 0, j = L;
  while (i < j) {
    const int k = (i + j) / 2;
    if (t[k] < s)
      i = k + 1;
    else
      j = k;
  }
  if (i > 0) --i;
  const float h = t[i + 1] - t[i];
  const float e = s - t[i];
  return e * (((z[i + 1] - z[i]) * e / h + 3 * z[i]) * e + (y[i + 1] - y[i]) / h - (2 * z[i] + z[i + 1]) * h) +
         y[i];
}

}  // namespace

std::vector<float> Dx7D3drmSupport::Spline(const std::vector<float>& aData, int16_t n) {
  const int N = int(aData.size() / 2);
  if (N < 2) raise(err::Subscript, "a spline needs two points");
  const size_t sn = static_cast<size_t>(N);
  std::vector<float> x(sn), y(sn), t(sn);
  for (int i = 0; i < N; ++i) x[i] = aData[size_t(2 * i)], y[i] = aData[size_t(2 * i + 1)];
  t[0] = 0;
  for (int i = 1; i < N; ++i)
    t[i] = t[i - 1] + std::sqrt((x[i] - x[i - 1]) * (x[i] - x[i - 1]) + (y[i] - y[i - 1]) * (y[i] - y[i - 1]));
  const int np = std::max<int>(n, 2);
  const float step = t[N - 1] / float(np - 1);
  const std::vector<float> zx = splineTable(t, x, N - 1), zy = splineTable(t, y, N - 1);
  std::vector<float> out(size_t(2 * np));
  for (int i = 0; i < np; ++i) {
    const float s = float(i) * step;
    out[size_t(2 * i)] = splineValue(t, x, zx, N - 1, s);
    out[size_t(2 * i + 1)] = splineValue(t, y, zy, N - 1, s);
  }
  return out;
}

// ---- colours ----

void Dx7D3drmSupport::GetRGB(uint32_t c, float& r, float& g, float& b) {
  r = GetRed(c), g = GetGreen(c), b = GetBlue(c);
}

void Dx7D3drmSupport::GetRGBA(uint32_t c, float& r, float& g, float& b, float& a) {
  GetRGB(c, r, g, b);
  a = GetAlpha(c);
}

namespace {
// The window system's colour of a system colour index, as 0x00BBGGRR.
uint32_t sysColour(int index) {
  QPalette p = QGuiApplication::palette();
  QPalette::ColorRole role = QPalette::Window;
  switch (index) {
    case 4: case 15: role = QPalette::Button; break;
    case 5: role = QPalette::Base; break;
    case 7: case 8: role = QPalette::WindowText; break;
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 16: role = QPalette::Dark; break;
    case 17: role = QPalette::PlaceholderText; break;
    case 18: role = QPalette::ButtonText; break;
    case 20: role = QPalette::Light; break;
    default: break;
  }
  const QColor c = p.color(role);
  return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}
}  // namespace

uint32_t Dx7D3drmSupport::VBColor(uint32_t color) {
  if ((color >> 24) == 0x80) color = sysColour(int(color & 0xFF));
  return RGB(float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f);
}

uint32_t Dx7D3drmSupport::QBColor(int16_t nIndex) {
  static const uint8_t pal[16][3] = {{0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                     {128, 0, 0},   {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                     {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
                                     {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  if (nIndex < 0 || nIndex > 15) raise(5, "colour index out of range");
  const uint8_t* c = pal[nIndex];
  return VBColor(uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16));
}

// ---- scene bitmap ----

void Dx7D3drmSupport::SaveScene(const QString& filename) {
  try {
    ui_.processEvents();
    if (!mDevice || !mInitialized) raise(ObjectNotSet, "no 3D device");
    rm::Host* host = mFullScreen ? (mBack ? mBack->host : nullptr) : mHwnd;
    if (!host) raise(ObjectNotSet, "no 3D window");
    QImage shown = host->grabDisplayed();
    if (shown.isNull()) raise(err::OutOfMemory, "the picture cannot be taken");
    writeSceneBitmap(shown, mDevice->GetWidth(), mDevice->GetHeight(), filename);
  } catch (const VbError& e) {
    QString text = errMessage(e.code());
    if (text.isEmpty()) text = QString::fromStdString(e.what());
    message(text);
  }
}

// ---- full screen ----

bool Dx7D3drmSupport::InitFull(rm::Host* hwndOwner, int32_t nWidth, int32_t nHeight, int32_t nBitDepth,
                               const QString& deviceGuid) {
  (void)nBitDepth;
  bool ok = hwndOwner && hwndOwner->glAvailable() && knownGuid(deviceGuid) && nWidth > 0 && nHeight > 0;
  mD3DRM = std::make_shared<RmRoot>();
  mScene = rm::Frame::create();
  rm::FrameRef camera = rm::Frame::create(mScene);
  mFullScreen = true;
  mDeviceGuid = deviceGuid;
  mHwnd = hwndOwner;
  mClipper = nullptr;  // no way back to window mode
  mViewport.reset();
  mDevice.reset();
  if (hwndOwner) {
    const QRect r = hwndOwner->windowRect();
    mRect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  mDD = hwndOwner;
  if (ok) {
    hwndOwner->setFullScreen(true);
    mPrimary = std::make_shared<RmSurface>(RmSurface{hwndOwner, false});
    mBack = std::make_shared<RmSurface>(RmSurface{hwndOwner, true});
    mDevice = std::make_shared<rm::Device>(hwndOwner, deviceGuid, nWidth, nHeight);
    mViewport = std::make_shared<rm::Viewport>(mDevice, camera, 0, 0, nWidth, nHeight);
    mDevice->bufferCount = 2;
    mDevice->quality = 137;
    mDevice->textureQuality = 3;
  }
  if (!ok) {
    Quit();
    message(QStringLiteral("Direct3Dを初期化できません。"));
    return false;
  }
  mInitialized = true;
  return true;
}

bool Dx7D3drmSupport::SwitchToFull(int32_t nWidth, int32_t nHeight, int32_t nBitDepth) {
  (void)nBitDepth;
  if (!mHwnd) return false;
  if (mFullScreen) return true;
  bool ok = mInitialized && mDevice && mViewport && nWidth > 0 && nHeight > 0;
  mInSwitch = true;
  mFullScreen = true;
  const QRect r = mHwnd->windowRect();
  mRect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  mDD = mHwnd;
  mHwnd->setFullScreen(true);
  mPrimary = std::make_shared<RmSurface>(RmSurface{mHwnd, false});
  mBack = std::make_shared<RmSurface>(RmSurface{mHwnd, true});
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  if (ok && makeDeviceAndViewport(mBack->host, nWidth, nHeight, dev, vp)) {
    CopyDeviceSettings(dev, vp);
    mDevice->bufferCount = 2;
  } else {
    ok = false;
  }
  mInSwitch = false;
  if (!ok) {
    SwitchToNormal();
    message(QStringLiteral("フルスクリーン・モードへの切り替えに失敗しました"));
    return false;
  }
  Render(0);
  ui_.processEvents();
  return true;
}

bool Dx7D3drmSupport::SwitchToNormal() {
  if (!mHwnd) return false;
  if (!mFullScreen) return true;
  bool ok = mInitialized && mDevice && mViewport;
  mInSwitch = true;
  mFullScreen = false;
  if (mDD) mDD->setFullScreen(false);
  mBack.reset();
  mPrimary.reset();
  mHwnd->setWindowRect(QRect(mRect.left, mRect.top, mRect.right - mRect.left, mRect.bottom - mRect.top));
  ui_.processEvents();
  const QSize client = mHwnd->clientSize();
  mRect = {0, 0, client.width(), client.height()};
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  if (ok && makeDeviceAndViewport(mClipper, mRect.right, mRect.bottom, dev, vp)) {
    CopyDeviceSettings(dev, vp);
    mDevice->bufferCount = 1;
  } else {
    ok = false;
  }
  mInSwitch = false;
  if (!ok) {
    Quit();
    message(QStringLiteral("ノーマル・ウィンドウ・モードへの切り替えに失敗しました。"));
    return false;
  }
  Render(0);
  ui_.processEvents();
  return true;
}

void Dx7D3drmSupport::Flip() {
  if (!mFullScreen || !mDevice) return;
  mDevice->shownText = mDevice->backText;
  mDevice->Update();
}

void Dx7D3drmSupport::DrawText(int32_t x, int32_t y, const QString& text, bool bUpdatePos) {
  if (!mFullScreen || !mDevice) return;
  mDevice->backText.push_back({x, y, text, foreColor_, font_});
  if (bUpdatePos) textX_ = x, textY_ = y;
}

void Dx7D3drmSupport::SetForeColor(uint32_t color) {
  if (!mFullScreen) return;
  foreColor_ = QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void Dx7D3drmSupport::SetFont(const QFont& font) {
  if (!mFullScreen) return;
  font_ = font;
}

rm::TextureRef Dx7D3drmSupport::CreateTexture(const QImage& bitmap) {
  if (!mDD) raise(ObjectNotSet, "no display object");
  if (bitmap.isNull()) raise(481, "no picture");
  return std::make_shared<rm::Texture>(bitmap.convertToFormat(QImage::Format_RGB888), QString());
}

void Dx7D3drmSupport::SceneToViewport(rm::Vec3& v) const {
  if (!mViewport) raise(ObjectNotSet, "no viewport");
  const rm::Vec4 s = mViewport->Transform(v);
  v = {s.x / s.w, s.y / s.w, s.z / s.w};
}

void Dx7D3drmSupport::ViewportToScene(rm::Vec3& v) const {
  if (!mViewport) raise(ObjectNotSet, "no viewport");
  v = mViewport->InverseTransform({v.x, v.y, v.z, 1});
}

void Dx7D3drmSupport::FrameToScene(const rm::FrameRef& fm, rm::Vec3& vec) const {
  if (!fm) raise(ObjectNotSet, "no frame");
  vec = fm->world().apply(vec);
}

void Dx7D3drmSupport::SceneToFrame(const rm::FrameRef& fm, rm::Vec3& vec) const {
  if (!fm) raise(ObjectNotSet, "no frame");
  vec = fm->world().inverseApply(vec);
}

void Dx7D3drmSupport::Rotate(rm::MeshBuilder& mb, float ax, float ay, float az, float theta) {
  const rm::Vec3 k = rm::normalized({ax, ay, az});
  if (rm::length(k) == 0) return;
  for (int32_t i = 0; i < mb.GetVertexCount(); ++i) {
    const rm::Vec3 p = rm::rotateAbout(mb.GetVertex(i), k, theta);
    mb.SetVertex(i, p.x, p.y, p.z);
  }
  for (int32_t i = 0; i < mb.GetNormalCount(); ++i) {
    const rm::Vec3 p = rm::rotateAbout(mb.GetNormal(i), k, theta);
    mb.SetNormal(i, p.x, p.y, p.z);
  }
}

void Dx7D3drmSupport::HideCursor() {
  if (mCursorHidden) return;
  if (rm::Host* h = mHwnd ? mHwnd : mDD) h->setCursorHidden(true);
  mCursorHidden = true;
}

void Dx7D3drmSupport::ShowCursor() {
  if (!mCursorHidden) return;
  if (rm::Host* h = mHwnd ? mHwnd : mDD) h->setCursorHidden(false);
  mCursorHidden = false;
}

}  // namespace hx
