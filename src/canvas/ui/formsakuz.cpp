/*
 * Builds the plan canvas window from Qt widgets and forwards all input to PlanCanvas. Button
 * clicks, scroll values and mouse input go to the canvas's handlers. The canvas calls back through
 * onLayout, onEnable and the image's onDirty hook to place the widgets, enable the window and
 * repaint changed rectangles. CanvasView copies the ImagePictureBox surface to the screen and
 * converts pixel positions to canvas units. The hooks capture the widgets, so they are set only
 * after every child exists and are cleared in the destructor, because the canvas outlives the
 * window.
 */
#include "canvas/ui/formsakuz.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <cmath>

#include "base/twips.h"
#include "platform/imagepicturebox.h"
#include "platform/ui/mainarea.h"

namespace hx {

namespace {

// Floors rather than rounds, so a position just short of a pixel boundary stays in the pixel
// before it.
int pxOf(double twips) { return static_cast<int>(std::floor(twips / TwipsPerPixel)); }

}  // namespace

CanvasView::CanvasView(PlanCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  setObjectName(QStringLiteral("Picture3"));
  setMouseTracking(true);
  // The paint event fills its whole rectangle itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

void CanvasView::paintEvent(QPaintEvent* e) {
  auto* img = dynamic_cast<ImagePictureBox*>(&canvas_.pic());
  QPainter p(this);
  // Without an image surface there is nothing to copy, so the exposed area is painted white.
  if (!img) {
    p.fillRect(e->rect(), Qt::white);
    return;
  }
  // Copies only the exposed rectangle, at the same coordinates, from the persistent image.
  p.drawImage(e->rect(), img->surface(), e->rect());
}

void CanvasView::mouseMoveEvent(QMouseEvent* e) {
  // The canvas receives the corner of the floored pixel, not the exact pointer position.
  const QPoint pixel(static_cast<int>(std::floor(e->position().x())), static_cast<int>(std::floor(e->position().y())));
  const QPointF u = canvas_.pic().cornerOf(pixel);
  canvas_.Picture3MouseMove(static_cast<float>(u.x()), static_cast<float>(u.y()));
}

void CanvasView::mousePressEvent(QMouseEvent* e) {
  // Left maps to 1, right to 2, and any other button to 4.
  const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
  canvas_.Picture3MouseDown(button);
}

FormSakuz::FormSakuz(PlanCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  setObjectName(QStringLiteral("FormSakuz"));
  setWindowTitle(QStringLiteral("平面図作成"));
  setAutoFillBackground(true);

  view_ = new CanvasView(canvas_, this);
  // Each change the canvas draws schedules a repaint of just that rectangle.
  if (auto* img = dynamic_cast<ImagePictureBox*>(&canvas_.pic()))
    img->onDirty = [v = view_](const QRect& r) { v->update(r); };

  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("Picture2"));
  bar_->setAutoFillBackground(true);
  const char16_t* captions[3] = {u"全  体", u"拡  大", u"再表示"};
  for (int i = 0; i < 3; ++i) {
    commands_[i] = new QPushButton(QString::fromUtf16(captions[i]), bar_);
    commands_[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    // The buttons sit side by side, each 960 twips wide and 250 twips high.
    commands_[i]->setGeometry(px(960 * i), 0, px(960), px(250));
    commands_[i]->setCursor(Qt::ArrowCursor);
    // With no focus policy, a click leaves keyboard focus where it was.
    commands_[i]->setFocusPolicy(Qt::NoFocus);
  }
  connect(commands_[0], &QPushButton::clicked, this, [this] { canvas_.Command1Click(); });
  connect(commands_[1], &QPushButton::clicked, this, [this] { canvas_.Command2Click(); });
  connect(commands_[2], &QPushButton::clicked, this, [this] { canvas_.Command3Click(); });
  hscroll_ = new QScrollBar(Qt::Horizontal, bar_);
  hscroll_->setObjectName(QStringLiteral("HScroll1"));
  hscroll_->setCursor(Qt::ArrowCursor);
  connect(hscroll_, &QScrollBar::valueChanged, this, [this](int v) { canvas_.HScroll1Change(v); });

  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("Picture4"));
  strip_->setAutoFillBackground(true);
  vscroll_ = new QScrollBar(Qt::Vertical, strip_);
  vscroll_->setObjectName(QStringLiteral("VScroll1"));
  vscroll_->setCursor(Qt::ArrowCursor);
  connect(vscroll_, &QScrollBar::valueChanged, this, [this](int v) { canvas_.VScroll1Change(v); });

  // The hooks are installed after every child widget exists, since syncLayout touches all of them.
  // The explicit syncLayout after formLoad places the controls whether or not formLoad raised
  // onLayout.
  canvas_.onLayout = [this] { syncLayout(); };
  canvas_.onEnable = [this](bool on) { setEnabled(on); };
  canvas_.formLoad();
  syncLayout();
}

FormSakuz::~FormSakuz() {
  // The canvas outlives the window, so callbacks that capture this and view_ must be cleared
  // before the widgets are destroyed.
  canvas_.onLayout = nullptr;
  canvas_.onEnable = nullptr;
  if (auto* img = dynamic_cast<ImagePictureBox*>(&canvas_.pic())) img->onDirty = nullptr;
}

FormSakuz* FormSakuz::SakuzOpen(PlanCanvas& canvas, const MainArea& main) {
  auto* f = new FormSakuz(canvas, main.workArea());
  // The window deletes itself on close, so the returned pointer is not valid after the window
  // closes.
  f->setAttribute(Qt::WA_DeleteOnClose);
  // The canvas receives the main window's size in twips before the window is shown.
  canvas.SakuzOpen(main.widthTwips(), main.heightTwips());
  f->show();
  return f;
}

void FormSakuz::fitToMain(const MainArea& main) { canvas_.fitToMain(main.widthTwips(), main.heightTwips()); }

void FormSakuz::syncLayout() {
  const CanvasLayout& l = canvas_.layout();
  // Beside the tool panel's frame, which grows by its scroll bar when the
  // panel scrolls.
  int extra = 0;
  // Example: if the panel frame ends at pixel 199 and formLeft is 150 pixels, extra is 50. The
  // window then starts at 200 and is 50 pixels narrower, but never less than 1 pixel wide.
  if (parentWidget())
    if (auto* frame = parentWidget()->findChild<QScrollArea*>(QStringLiteral("PanelFrame"), Qt::FindDirectChildrenOnly))
      extra = std::max(0, frame->geometry().right() + 1 - px(l.formLeft));
  setGeometry(px(l.formLeft) + extra, px(l.formTop), std::max(px(l.formWidth) - extra, 1), std::max(px(l.formHeight), 1));
  const int bar = px(CanvasLayout::barHeight), strip = px(CanvasLayout::stripWidth);
  bar_->setGeometry(0, 0, width(), bar);
  strip_->setGeometry(width() - strip, bar, strip, std::max(height() - bar, 1));
  hscroll_->setGeometry(px(2880), 0, std::max(px(l.hscrollWidth()), 1), px(250));
  vscroll_->setGeometry(0, 0, px(250), std::max(px(l.vscrollHeight()), 1));
  {
    // Without the blockers, setting range and value would emit valueChanged and call
    // HScroll1Change or VScroll1Change back into the canvas that supplied these values.
    const QSignalBlocker bh(hscroll_), bv(vscroll_);
    hscroll_->setRange(l.hscroll.min, l.hscroll.max);
    hscroll_->setPageStep(l.hscroll.largeChange);
    hscroll_->setValue(l.hscroll.value);
    vscroll_->setRange(l.vscroll.min, l.vscroll.max);
    vscroll_->setPageStep(l.vscroll.largeChange);
    vscroll_->setValue(l.vscroll.value);
  }
  // The view takes the image's own pixel size, so it may reach under the bar and the strip.
  view_->setGeometry(pxOf(l.picLeft), pxOf(l.picTop), canvas_.pic().widthPx(), canvas_.pic().heightPx());
  // Raised so that the bar and strip stay above the view where they overlap it.
  bar_->raise();
  strip_->raise();
  view_->update();
}

void FormSakuz::closeEvent(QCloseEvent* e) {
  // The canvas may veto the close, and ignoring the event keeps the window open.
  if (!canvas_.queryUnload()) {
    e->ignore();
    return;
  }
  e->accept();
}

}  // namespace hx
