#include "platform/rm/ui/rmview.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include "platform/rm/offscreen.h"

namespace hx::rm {

RmView::RmView(QWidget* parent) : QOpenGLWidget(parent) {
  QSurfaceFormat fmt = format();
  fmt.setDepthBufferSize(24);
  setFormat(fmt);
}

RmView::~RmView() {
  if (closing) closing(this);
  makeCurrent();
  renderer_.release();
  doneCurrent();
}

QRect RmView::windowRect() const {
  return isWindow() ? frameGeometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
}

void RmView::setWindowRect(const QRect& r) {
  if (isWindow()) {
    setGeometry(r);
  } else {
    setGeometry(QRect(parentWidget()->mapFromGlobal(r.topLeft()), r.size()));
  }
}

namespace {

// The offscreen platform makes GL contexts (through the X server when there
// is one) but cannot put a GL widget into a window: showing one crashes inside
// Qt. Platforms without GL at all fail the context probe instead.
bool platformShowsGlWidgets() {
  return QGuiApplication::platformName().compare(QLatin1String("offscreen"), Qt::CaseInsensitive) != 0;
}

}  // namespace

void prepareWindowForViews(QWidget* window) {
  if (!platformShowsGlWidgets() || !openGlAvailable() || window->testAttribute(Qt::WA_WState_Created)) return;
  // A hidden OpenGL widget is enough: the window is then created with an
  // OpenGL surface from the start.
  auto* stub = new QOpenGLWidget(window);
  stub->setObjectName(QStringLiteral("GlSurface"));
  stub->setGeometry(0, 0, 1, 1);
  stub->hide();
}

bool RmView::glAvailable() const {
  if (!platformShowsGlWidgets()) return false;
  return context() ? context()->isValid() : openGlAvailable();
}

void RmView::present(Device& device) {
  device_ = device.shared_from_this();
  ++changes_;
  drawnAhead_ = false;
  update();
}

template <class Work>
bool RmView::stepWork(const std::function<void()>& between, Work work) {
  const DeviceRef dev = device_.lock();
  // A window never shown has no context yet: its first paint makes everything.
  if (!dev || stepping_ || !context() || !context()->isValid()) return false;
  stepping_ = true;
  const uint64_t changes = changes_;
  makeCurrent();
  work(*dev, [&] {
    if (!between) return;
    between();
    // A paint of another window may have made its own context current.
    if (QOpenGLContext::currentContext() != context()) makeCurrent();
  });
  doneCurrent();
  stepping_ = false;
  return changes == changes_;
}

void RmView::prepareBuffers(const std::function<void()>& between) {
  stepWork(between, [&](const Device& dev, const std::function<void()>& pump) { renderer_.prepare(dev, pump); });
  update();
}

void RmView::prepareDrawing(const std::function<void()>& between) {
  const bool kept = stepWork(between, [&](const Device& dev, const std::function<void()>& pump) {
    renderer_.prepare(dev, pump);
    drawPicture(dev, pump);
    // Done here, not when the window is next composed.
    context()->functions()->glFinish();
  });
  // Unless a pump changed the picture or the size, the next paint only shows
  // what was drawn (the window shows it then, or on an expose).
  drawnAhead_ = kept;
  update();
}

QImage RmView::grabDisplayed() {
  QImage img = grabFramebuffer();
  if (img.isNull()) return img;
  if (img.size() != size()) img = img.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return img.convertToFormat(QImage::Format_RGB32);
}

void RmView::setFullScreen(bool on) {
  if (on == full_) return;
  full_ = on;
  if (on) {
    savedParent_ = parentWidget();
    savedGeometry_ = geometry();
    if (savedParent_) setParent(nullptr, Qt::Window);
    showFullScreen();
  } else {
    showNormal();
    if (savedParent_) {
      setParent(savedParent_, Qt::Widget);
      setGeometry(savedGeometry_);
      show();
    }
    savedParent_ = nullptr;
  }
}

void RmView::setCursorHidden(bool hidden) {
  if (hidden)
    setCursor(Qt::BlankCursor);
  else
    unsetCursor();
}

void RmView::initializeGL() {
  ++changes_;
  drawnAhead_ = false;
  renderer_.initialize();
}

void RmView::resizeGL(int w, int h) {
  // The framebuffer is new.
  ++changes_;
  drawnAhead_ = false;
  QOpenGLWidget::resizeGL(w, h);
}

void RmView::paintEvent(QPaintEvent* e) {
  if (stepping_ || drawnAhead_) return;
  QOpenGLWidget::paintEvent(e);
}

void RmView::paintGL() {
  if (stepping_) return;
  ++paints_;
  const DeviceRef dev = device_.lock();
  if (!dev) {
    QOpenGLFunctions* f = context()->functions();
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  drawPicture(*dev, {});
}

void RmView::drawPicture(const Device& dev, const std::function<void()>& between) {
  const qreal dpr = devicePixelRatioF();
  const int w = int(width() * dpr), h = int(height() * dpr);
  renderer_.draw(dev, w, h, between);
  if (!dev.shownText.empty()) {
    QPainter p(this);
    for (const SurfaceText& t : dev.shownText) {
      p.setPen(t.colour);
      p.setFont(t.font);
      p.drawText(t.x, t.y + p.fontMetrics().ascent(), t.text);
    }
  }
}

}  // namespace hx::rm
