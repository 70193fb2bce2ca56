/*
 * Runs one window's retained-mode 3D session. Init or InitFull builds the root, scene frame,
 * camera, device and viewport on an rm::Host, and Quit tears them all down again. Resizing, device
 * changes and mode switches go through makeDeviceAndViewport and CopyDeviceSettings, which build a
 * new device and viewport on the current camera and carry the old settings over. mInitialized,
 * mFullScreen and mInSwitch gate the entry points, and mRect holds the client size in window mode
 * but the window's screen rectangle while full screen, which SwitchToNormal and Quit restore. A
 * QTimer on the event loop drives the AnimateCallback, and errors reach the user through the
 * UiPort.
 */
#include "view3d/rmsession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

#include "base/errbox.h"
#include "base/vb.h"
#include "view3d/scenebitmap.h"

namespace hx {

namespace {

// The failure raised when the root, a frame, a viewport or the display window a call needs is
// absent.
constexpr int16_t ObjectNotSet = 91;

// True only for one of these six device names, compared without regard to case; every device
// set-up here refuses any other name.
bool knownGuid(const QString& g) {
  static const char* const known[] = {"IID_IDirect3DRGBDevice", "IID_IDirect3DHALDevice", "IID_IDirect3DMMXDevice",
                                      "IID_IDirect3DRampDevice", "IID_IDirect3DRefDevice",
                                      "IID_IDirect3DTnLHalDevice"};
  return std::any_of(std::begin(known), std::end(known), [&](const char* k) { return g.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; });
}

// The message box title: the display name when one is set, otherwise the application name.
QString appTitle() {
  QString t = QGuiApplication::applicationDisplayName();
  return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

}  // namespace

RmSession::RmSession(UiPort& ui) : ui_(ui) {}

// Stops a running timer so no timeout slot fires into a session being destroyed.
RmSession::~RmSession() {
  if (timer_) timer_->stop();
}

void RmSession::message(const QString& text) { ui_.msgBox(text, mb::OkOnly | mb::Exclamation, appTitle()); }

// The camera is the viewport's, so before Init and after Quit or a failed set-up there is none.
rm::FrameRef RmSession::Camera() const { return mViewport ? mViewport->GetCamera() : nullptr; }

// ---- frames and textures ----

rm::FrameRef RmSession::CreateFrame() { return rm::Frame::create(mScene); }
rm::FrameRef RmSession::CreateFrame(const rm::FrameRef& fm) { return rm::Frame::create(fm); }

// The cache key is the canonical path of the resolved file, or the name as given when the search
// path finds nothing, so two spellings of one found file share an entry. A load that raises caches
// nothing.
rm::TextureRef RmSession::LoadTexture(const QString& filename) {
  if (!mD3DRM) raise(ObjectNotSet, "3D support not set up");
  const QString file = mD3DRM->loader.resolve(filename);
  const QString key = file.isEmpty() ? filename : QFileInfo(file).canonicalFilePath();
  auto it = mD3DRM->loaded.find(key);
  if (it != mD3DRM->loaded.end()) return it->second;
  rm::TextureRef t = mD3DRM->loader.LoadTexture(filename);
  mD3DRM->loaded.emplace(key, t);
  return t;
}


void RmSession::AddSearchPath(const QString& pathName) {
  if (!mD3DRM) raise(ObjectNotSet, "3D support not set up");
  mD3DRM->loader.AddSearchPath(pathName);
}
void RmSession::SetSearchPath(const QString& pathNames) {
  if (!mD3DRM) raise(ObjectNotSet, "3D support not set up");
  mD3DRM->loader.SetSearchPath(pathNames);
}
QString RmSession::GetSearchPath() const {
  if (!mD3DRM) raise(ObjectNotSet, "3D support not set up");
  return mD3DRM->loader.GetSearchPath();
}

// ---- set-up ----

bool RmSession::makeDeviceAndViewport(rm::Host* host, int w, int h, rm::DeviceRef& dev,
                                            rm::ViewportRef& vp) {
  // Needs a host with GL, a positive size, a known device name and an existing camera; the camera
  // comes from the current viewport, so this only replaces a set-up and cannot make the first one.
  // On false, dev and vp are left untouched.
  if (!host || !host->glAvailable() || w <= 0 || h <= 0 || !knownGuid(mDeviceGuid)) return false;
  rm::FrameRef camera = Camera();
  if (!camera) return false;
  dev = std::make_shared<rm::Device>(host, mDeviceGuid, w, h);
  vp = std::make_shared<rm::Viewport>(dev, camera, 0, 0, w, h);
  return true;
}

bool RmSession::Init(rm::Host* hwndOwner, const QString& deviceGuid) {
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
  // Built directly instead of through makeDeviceAndViewport, which would fail here because no
  // viewport, and so no camera, exists yet. An empty client area counts as failure.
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
    // Quit also drops the root, so LoadTexture and the search path calls raise 91 after a failed
    // Init.
    Quit();
    message(QStringLiteral("DirectXﾗﾝﾀｲﾑがｲﾝｽﾄｰﾙされていない可能性があります。"));
    return false;
  }
  mInitialized = true;
  return true;
}

void RmSession::Quit() {
  // The timer goes first so no Animate slot runs on the scene being torn down.
  KillTimer();
  mInitialized = false;
  mScene.reset();
  mViewport.reset();
  mDevice.reset();
  mClipper = nullptr;
  mD3DRM.reset();
  // While full screen, mRect holds the window's screen rectangle from before the switch, which is
  // put back here.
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
  // The cursor is shown again through mDD before mDD is cleared.
  if (mCursorHidden && mDD) mDD->setCursorHidden(false);
  mDD = nullptr;
  mCursorHidden = false;
}

void RmSession::HostClosing(rm::Host* host) {
  if (!host) return;
  // Any of the three windows the session keeps counts; mHwnd is cleared here too because Quit
  // clears it only in full-screen mode.
  if (host == mHwnd || host == mClipper || host == mDD) {
    Quit();
    mHwnd = nullptr;
  }
}

// Precondition: mDevice and mViewport exist. The new pair takes over the old pair's settings and
// then replaces it as the session's device and viewport.
void RmSession::CopyDeviceSettings(const rm::DeviceRef& dev, const rm::ViewportRef& vp) {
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

bool RmSession::ResizeDevice() {
  // After Quit nothing of the old set-up may be touched, window handle or not.
  if (!mHwnd || !mInitialized || !mDevice) return false;
  // While full screen, or while a switch is changing the window's size, a resize keeps the current
  // device and counts as success.
  if (mFullScreen || mInSwitch) return true;
  const QSize client = mHwnd->clientSize();
  mRect = {0, 0, client.width(), client.height()};
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  // mDevice is set here, and the camera check inside also guarantees the viewport
  // CopyDeviceSettings reads.
  if (!makeDeviceAndViewport(mClipper, mRect.right, mRect.bottom, dev, vp)) return false;
  CopyDeviceSettings(dev, vp);
  Render(0);
  return true;
}

bool RmSession::SelectDevice(const QString& deviceGuid) {
  if (!mHwnd || !mInitialized || !mDevice) return false;
  // The new device keeps the current size.
  const int w = mDevice->GetWidth(), h = mDevice->GetHeight();
  // The name is stored before the attempt, so it stays stored even when the new device is refused.
  mDeviceGuid = deviceGuid;
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  // Full screen builds on the back surface's host, window mode on mClipper.
  rm::Host* on = mFullScreen ? (mBack ? mBack->host : nullptr) : mClipper;
  if (!makeDeviceAndViewport(on, w, h, dev, vp)) return false;
  CopyDeviceSettings(dev, vp);
  Render(0);
  return true;
}

void RmSession::Render(int renderOptions) {
  // Nothing is drawn mid-switch or without a complete set-up.
  if (!mHwnd || mInSwitch || !mInitialized || !mViewport || !mDevice) return;
  mViewport->Clear(3);
  mViewport->Render(mScene);
  // Bit 1 forces an update of the whole viewport area; bit 2 keeps a full-screen frame from being
  // flipped.
  if (renderOptions & 1)
    mViewport->ForceUpdate(mViewport->GetX(), mViewport->GetY(), mViewport->GetX() + mViewport->GetWidth(),
                           mViewport->GetY() + mViewport->GetHeight());
  mDevice->Update();
  if (mFullScreen && !(renderOptions & 2)) Flip();
}

void RmSession::Tick(double delta) {
  // The scene moves even without a window; Render then decides whether anything is drawn.
  if (!mInitialized || !mScene) return;
  mScene->Move(delta);
  Render(0);
}

// ---- timer ----

void RmSession::SetTimer(AnimateCallback& cb, int32_t msec) {
  // A period below 1 ms raises before anything changes, so an earlier timer keeps running as it
  // was.
  if (msec < 1) raise(err::DivByZero, "timer period below 1 ms");
  mTimerOn = true;
  // Only a pointer is kept: cb has to outlive the timer or be removed by KillTimer first.
  callback_ = &cb;
  if (!timer_) {
    timer_ = std::make_unique<QTimer>();
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { timerFired(); });
  }
  // The first slot comes on the next pass of the event loop, then one per period.
  period_ = msec;
  // Restarting also replaces a timer already running, so a second SetTimer begins its own sequence
  // at the next pass.
  timer_->start(0);
}

void RmSession::timerFired() {
  // A slot that arrives after KillTimer stops the timer and does nothing else.
  if (!mTimerOn || !callback_) {
    timer_->stop();
    return;
  }
  // The first slot ran at interval 0; from then on the timer runs at period_, e.g. 0 and then
  // every 40 ms for SetTimer(cb, 40).
  if (timer_->interval() != period_) timer_->start(period_);
  int16_t code = 0;
  // Counted before Animate, so a slot whose Animate raises still counts.
  ++ticks_;
  try {
    callback_->Animate();
    return;
  } catch (const VbError& e) {
    // Only these two kinds are caught here; any other exception propagates out of the slot.
    code = e.code();
  } catch (const std::bad_alloc&) {
    code = err::OutOfMemory;
  }
  // The motion stops; the timer stays marked on until KillTimer or Quit.
  timer_->stop();
  // A tick may come inside a step's pump: the box waits for the step.
  ui_.afterStep([&ui = ui_, code] { ErrBox(ui, code); });
}

void RmSession::KillTimer() {
  // Clearing the flag and callback makes a slot already queued stop itself in timerFired.
  mTimerOn = false;
  callback_ = nullptr;
  if (timer_) timer_->stop();
}

// ---- scene bitmap ----

void RmSession::SaveScene(const QString& filename) {
  try {
    // Lets pending paints run first so the grabbed picture is the current one.
    ui_.letWindowsPaint();
    if (!mDevice || !mInitialized) raise(ObjectNotSet, "no 3D device");
    // Full screen grabs from the back surface's host, window mode from the 3D window.
    rm::Host* host = mFullScreen ? (mBack ? mBack->host : nullptr) : mHwnd;
    if (!host) raise(ObjectNotSet, "no 3D window");
    QImage shown = host->grabDisplayed();
    if (shown.isNull()) raise(err::OutOfMemory, "the picture cannot be taken");
    // The file is sized by the device, not by the grab: the grab's top-left part is written,
    // padded with black where the grab is smaller.
    writeSceneBitmap(shown, mDevice->GetWidth(), mDevice->GetHeight(), filename);
  } catch (const VbError& e) {
    QString text = errMessage(e.code());
    // errMessage is tried first; the exception's own text is used only when it gives none.
    if (text.isEmpty()) text = QString::fromStdString(e.what());
    message(text);
  }
}

// ---- full screen ----

bool RmSession::InitFull(rm::Host* hwndOwner, int32_t nWidth, int32_t nHeight, int32_t nBitDepth,
                               const QString& deviceGuid) {
  (void)nBitDepth;
  // Validity is judged before any state changes, but the assignments below run either way so Quit
  // starts from a known state.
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
    // Stored as left, top, right, bottom: an 800 x 600 window at (100, 50) gives {100, 50, 900,
    // 650}, which Quit puts back.
    mRect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  mDD = hwndOwner;
  if (ok) {
    hwndOwner->setFullScreen(true);
    mPrimary = std::make_shared<RmSurface>(RmSurface{hwndOwner, false});
    mBack = std::make_shared<RmSurface>(RmSurface{hwndOwner, true});
    // The device takes the asked size, whatever size the window has once full screen.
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

bool RmSession::SwitchToFull(int32_t nWidth, int32_t nHeight, int32_t nBitDepth) {
  (void)nBitDepth;
  // Needs the window from Init; being full screen already is success without change.
  if (!mHwnd) return false;
  if (mFullScreen) return true;
  bool ok = mInitialized && mDevice && mViewport && nWidth > 0 && nHeight > 0;
  // mInSwitch keeps Render and ResizeDevice out while the window changes size below.
  mInSwitch = true;
  mFullScreen = true;
  const QRect r = mHwnd->windowRect();
  // Saved before the window covers the screen, for SwitchToNormal and Quit to restore.
  mRect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  mDD = mHwnd;
  // A window without GL gets no device; covering the screen with it would
  // only show an empty window (or, on some platforms, crash in the toolkit).
  if (mHwnd->glAvailable()) mHwnd->setFullScreen(true);
  mPrimary = std::make_shared<RmSurface>(RmSurface{mHwnd, false});
  mBack = std::make_shared<RmSurface>(RmSurface{mHwnd, true});
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  // bufferCount is set on the new device, since CopyDeviceSettings has already made it mDevice.
  if (ok && makeDeviceAndViewport(mBack->host, nWidth, nHeight, dev, vp)) {
    CopyDeviceSettings(dev, vp);
    mDevice->bufferCount = 2;
  } else {
    ok = false;
  }
  mInSwitch = false;
  if (!ok) {
    // mFullScreen is already true and mInSwitch false, so SwitchToNormal runs its whole way back
    // and quits with its own message if that fails too.
    SwitchToNormal();
    message(QStringLiteral("フルスクリーン・モードへの切り替えに失敗しました"));
    return false;
  }
  Render(0);
  ui_.letWindowsPaint();
  return true;
}

bool RmSession::SwitchToNormal() {
  if (!mHwnd) return false;
  // Being in window mode already is success without change.
  if (!mFullScreen) return true;
  bool ok = mInitialized && mDevice && mViewport;
  mInSwitch = true;
  mFullScreen = false;
  if (mDD) mDD->setFullScreen(false);
  mBack.reset();
  mPrimary.reset();
  // The pre-switch rectangle goes back first, then paints and resizes run so the client size read
  // next is the restored one.
  mHwnd->setWindowRect(QRect(mRect.left, mRect.top, mRect.right - mRect.left, mRect.bottom - mRect.top));
  ui_.letWindowsPaint();
  const QSize client = mHwnd->clientSize();
  mRect = {0, 0, client.width(), client.height()};
  rm::DeviceRef dev;
  rm::ViewportRef vp;
  // After InitFull mClipper is null, so this fails and the session quits.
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
  ui_.letWindowsPaint();
  return true;
}

void RmSession::Flip() {
  if (!mFullScreen || !mDevice) return;
  // The text drawn since the last flip becomes the shown text.
  mDevice->shownText = mDevice->backText;
  mDevice->Update();
}

void RmSession::DrawText(int32_t x, int32_t y, const QString& text, bool bUpdatePos) {
  if (!mFullScreen || !mDevice) return;
  // Queued on the back text with the colour and font current now; it appears at the next Flip.
  mDevice->backText.push_back({x, y, text, foreColor_, font_});
  if (bUpdatePos) textX_ = x, textY_ = y;
}

void RmSession::SetForeColor(uint32_t color) {
  if (!mFullScreen) return;
  // Red sits in the low byte: 0x0000FF gives red 255, 0xFF0000 gives blue 255.
  foreColor_ = QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void RmSession::SetFont(const QFont& font) {
  if (!mFullScreen) return;
  font_ = font;
}

rm::TextureRef RmSession::CreateTexture(const QImage& bitmap) {
  // mDD is set by Init and InitFull and cleared by Quit.
  if (!mDD) raise(ObjectNotSet, "no display object");
  if (bitmap.isNull()) raise(481, "no picture");
  // Converted to 24-bit RGB; the texture gets an empty file name.
  return std::make_shared<rm::Texture>(bitmap.convertToFormat(QImage::Format_RGB888), QString());
}

void RmSession::SceneToViewport(rm::Vec3& v) const {
  if (!mViewport) raise(ObjectNotSet, "no viewport");
  const rm::Vec4 s = mViewport->Transform(v);
  // The viewport transform yields homogeneous coordinates; dividing by w gives the viewport point.
  v = {s.x / s.w, s.y / s.w, s.z / s.w};
}

void RmSession::ViewportToScene(rm::Vec3& v) const {
  if (!mViewport) raise(ObjectNotSet, "no viewport");
  v = mViewport->InverseTransform({v.x, v.y, v.z, 1});
}

void RmSession::FrameToScene(const rm::FrameRef& fm, rm::Vec3& vec) const {
  if (!fm) raise(ObjectNotSet, "no frame");
  // The frame's world transform maps frame coordinates into scene coordinates; SceneToFrame
  // applies its inverse.
  vec = fm->world().apply(vec);
}

void RmSession::SceneToFrame(const rm::FrameRef& fm, rm::Vec3& vec) const {
  if (!fm) raise(ObjectNotSet, "no frame");
  vec = fm->world().inverseApply(vec);
}

void RmSession::HideCursor() {
  if (mCursorHidden) return;
  // The 3D window first, the display window as fallback; the flag is set even without either, so
  // ShowCursor and Quit stay balanced.
  if (rm::Host* h = mHwnd ? mHwnd : mDD) h->setCursorHidden(true);
  mCursorHidden = true;
}

void RmSession::ShowCursor() {
  if (!mCursorHidden) return;
  if (rm::Host* h = mHwnd ? mHwnd : mDD) h->setCursorHidden(false);
  mCursorHidden = false;
}

}  // namespace hx
