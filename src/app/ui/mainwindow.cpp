/*
 * Runs the main window: a menu bar, a top status bar, a grey work area and a bottom message line,
 * all mirroring a MainFrame model. Menus are built once from frame_.menus.items(). After that, the
 * frame's onChange and onStatusChange callbacks push each model change into the widgets, and the
 * destructor clears both callbacks. load() restores the placement from QZCG.siz, fitted to the
 * screen, and sets the no-plan menu and status state. exitProgram() writes the placement back and
 * quits, and closeEvent routes through it. Resizes keep minimum sizes that depend on CurStage,
 * then call fitChildren.
 */
#include "app/ui/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/placement.h"
#include "app/shell.h"
#include "base/errbox.h"
#include "base/paths.h"
#include "base/twips.h"
#include "platform/rm/ui/rmview.h"
#include "platform/ui/formlook.h"

namespace hx {

// Menus and bars are built before the callbacks are set; buildMenus syncs every item itself, so no
// model change is needed to show the first state.
MainWindow::MainWindow(AppState& st, MainFrame& frame, UiPort& ui) : st_(st), frame_(frame), ui_(ui) {
  setObjectName(QStringLiteral("MDIHForm"));
  resize(px(8985), px(6780));
  buildMenus();
  buildStatusBars();
  // The 3D view puts an OpenGL window into the work area.
  rm::prepareWindowForViews(this);
  frame_.menus.onChange = [this](const QString& name) { syncMenu(name); };
  frame_.onStatusChange = [this] { syncStatus(); };
}

MainWindow::~MainWindow() {
  // The frame may outlive the window.
  frame_.menus.onChange = nullptr;
  frame_.onStatusChange = nullptr;
}

// Leaf actions are looked up first, then submenus through their menuAction, so a name with
// children can still be enabled or hidden. Unknown names give nullptr.
QAction* MainWindow::action(const QString& name) const {
  auto it = actions_.find(name);
  if (it != actions_.end()) return it->second;
  auto m = menus_.find(name);
  return m != menus_.end() ? m->second->menuAction() : nullptr;
}

// Each parent must come before its children in items(). If it does not, menus_[item.parent]
// inserts and returns nullptr at that moment, and the child lands on the menu bar.
void MainWindow::buildMenus() {
  for (const MenuItem& item : frame_.menus.items()) {
    QMenu* parent = item.parent.isEmpty() ? nullptr : menus_[item.parent];
    // An item becomes a submenu exactly when some other item names it as parent, whatever its
    // caption. This scans the whole list for each item.
    const bool hasChildren = [&] {
      for (const MenuItem& c : frame_.menus.items())
        if (c.parent == item.name) return true;
      return false;
    }();
    if (hasChildren) {
      QMenu* m = parent ? parent->addMenu(item.caption) : menuBar()->addMenu(item.caption);
      m->setObjectName(item.name);
      menus_[item.name] = m;
      continue;
    }
    QAction* a = nullptr;
    // A "-" caption makes a separator; it is stored under its name but gets no handler.
    if (item.caption == QStringLiteral("-")) {
      a = parent->addSeparator();
    } else {
      a = parent ? parent->addAction(item.caption) : menuBar()->addAction(item.caption);
      const QString name = item.name;
      // The handler is looked up by name only when the action fires, so setHandler can be called
      // after the menus exist. A missing or empty handler does nothing.
      connect(a, &QAction::triggered, this, [this, name] {
        auto it = handlers_.find(name);
        if (it != handlers_.end() && it->second) it->second();
      });
    }
    a->setObjectName(item.name);
    actions_[item.name] = a;
  }
  setHandler(QStringLiteral("Fmenu14"), [this] { exitProgram(); });
  for (const MenuItem& item : frame_.menus.items()) syncMenu(item.name);
}

// Checkability is only ever added, never removed: with m.checked true on a plain action it becomes
// checkable and checked; a later false unchecks it, and it stays checkable.
void MainWindow::syncMenu(const QString& name) {
  QAction* a = action(name);
  if (!a) return;
  const MenuItem& m = frame_.menus.item(name);
  a->setEnabled(m.enabled);
  a->setVisible(m.visible);
  if (m.checked != a->isChecked()) {
    a->setCheckable(m.checked || a->isCheckable());
    a->setChecked(m.checked);
  }
}

// Stacks three rows in a vertical layout. The top bar's children are placed absolutely, the work
// area takes all the stretch (factor 1), and the bottom line holds the message box.
void MainWindow::buildStatusBars() {
  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  top_ = new QWidget(central);
  top_->setObjectName(QStringLiteral("TopBar"));
  top_->setFixedHeight(24);
  // The bar's places are laid out in twips for a small system font; a smaller
  // font keeps the values clear of their captions.
  top_->setFont(formFont(8));
  // Every top-bar widget sits at y 2 and is 20 high inside the 24-high bar; only left and width
  // come from the table values.
  auto place = [this](QWidget* w, int leftTwips, int widthTwips) {
    w->setParent(top_);
    w->setGeometry(px(leftTwips), 2, px(widthTwips), 20);
  };
  label2_[0] = new QLabel;
  label2_[0]->setFrameShape(QFrame::Box);
  label2_[0]->setAlignment(Qt::AlignCenter);
  place(label2_[0], 0, 900);
  // label2_[5] and label5_ share one place; syncStatus raises label5_ whenever it is shown, so it
  // covers the other.
  label2_[5] = new QLabel;
  place(label2_[5], 960, 1200);
  label5_ = new QLabel;
  label5_->setObjectName(QStringLiteral("Label5"));
  place(label5_, 960, 1200);
  // The 3D view's heights run past the place of the fields it hides; the
  // line covers them instead of being cut.
  label5_->setAutoFillBackground(true);
  label1_[9] = new QLabel(QStringLiteral("ﾋﾟｯﾁ"));
  place(label1_[9], 2160, 400);
  combo1_ = new QComboBox;
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->addItems({QStringLiteral("1/1"), QStringLiteral("1/2"), QStringLiteral("1/4"), QStringLiteral("1/6"),
                     QStringLiteral("1/12"), QStringLiteral("1/24"), QStringLiteral("ﾌﾘｰ")});
  place(combo1_, 2560, 780);
  // The combo index is stored straight into ScaleIdx: 0 is 1/1 through 6 for ﾌﾘｰ.
  connect(combo1_, qOverload<int>(&QComboBox::activated), this,
          [this](int i) { st_.ScaleIdx = static_cast<int16_t>(i); });
  const struct {
    int index, left, width;
    const char16_t* caption;
  } fixed[] = {{1, 3360, 600, u"ﾓｼﾞｭｰﾙ"}, {2, 4500, 300, u"mm"}, {3, 4800, 200, u"X"}, {4, 5760, 300, u"mm"},
               {5, 6060, 200, u"Y"},      {6, 7020, 300, u"mm"}, {7, 7320, 200, u"T"}, {8, 8280, 300, u"mm"}};
  for (const auto& f : fixed) {
    label1_[f.index] = new QLabel(QString::fromUtf16(f.caption));
    label1_[f.index]->setAlignment(Qt::AlignCenter);
    place(label1_[f.index], f.left, f.width);
  }
  const struct {
    int index, left, width;
  } values[] = {{1, 3960, 540}, {2, 5000, 760}, {3, 6260, 760}, {4, 7520, 760}};
  for (const auto& f : values) {
    label2_[f.index] = new QLabel;
    label2_[f.index]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(label2_[f.index], f.left, f.width);
  }
  // By now every label2_ slot from 0 to 5 exists: 0 and 5 above, and 1 to 4 from the values table.
  for (int i = 0; i < 6; ++i) label2_[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
  v->addWidget(top_);

  work_ = new QWidget(central);
  work_->setObjectName(QStringLiteral("WorkArea"));
  work_->setAutoFillBackground(true);
  QPalette pal = work_->palette();
  pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  work_->setPalette(pal);
  v->addWidget(work_, 1);

  auto* bottom = new QWidget(central);
  bottom->setFixedHeight(22);
  auto* h = new QHBoxLayout(bottom);
  h->setContentsMargins(2, 0, 2, 0);
  h->addWidget(new QLabel(QStringLiteral("操作：")));
  msg_ = new QLineEdit;
  msg_->setObjectName(QStringLiteral("Msg"));
  msg_->setReadOnly(true);
  msg_->setFrame(false);
  h->addWidget(msg_, 1);
  v->addWidget(bottom);
  setCentralWidget(central);
}

// Copies the frame's texts and visibility into the widgets. Slots never created are skipped, which
// is why label1_ starts at 1.
void MainWindow::syncStatus() {
  for (int i = 0; i < 6; ++i) {
    if (!label2_[i]) continue;
    label2_[i]->setText(frame_.Label2[static_cast<size_t>(i)].text);
    label2_[i]->setVisible(frame_.Label2[static_cast<size_t>(i)].visible);
  }
  for (int i = 1; i < 10; ++i)
    if (label1_[i]) label1_[i]->setVisible(frame_.Label1[static_cast<size_t>(i)].visible);
  // The width is reset only when the text changes, and it never drops below px(1200), the width
  // placed at build time.
  if (label5_->text() != frame_.Label5.text) {
    label5_->setText(frame_.Label5.text);
    label5_->resize(std::max(px(1200), label5_->sizeHint().width()), label5_->height());
  }
  label5_->setVisible(frame_.Label5.visible);
  if (frame_.Label5.visible) label5_->raise();
  combo1_->setVisible(frame_.comboVisible);
  // Out-of-range indexes such as -1 or 7 leave the combo as it is.
  if (combo1_->currentIndex() != st_.ScaleIdx && st_.ScaleIdx >= 0 && st_.ScaleIdx < combo1_->count())
    combo1_->setCurrentIndex(st_.ScaleIdx);
  if (msg_->text() != frame_.Msg) msg_->setText(frame_.Msg);
}

// Measured on the frame geometry, so the window frame counts toward the minimums in onResize.
int MainWindow::heightTwips() const { return twips(frameGeometry().height()); }
int MainWindow::widthTwips() const { return twips(frameGeometry().width()); }

namespace {

// The window's place with its frame kept inside the available area of the
// screen it is on (the primary one when it is on none): never a title bar
// above the top nor a bottom below the edge.
QRect fittedOnScreen(QRect r, const QMargins& frame) {
  // Worked case: a 1920-wide available area starting at 0, with an outer width of 2000, is cut to
  // 1920. The left clamp range then becomes [0, 1919 - 1920 + 1] = [0, 0], so the window moves to
  // 0. The +1 is needed because QRect::right() is left + width - 1.
  const QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return r;
  const QRect avail = screen->availableGeometry();
  QRect outer = r.marginsAdded(frame);
  outer.setWidth(std::min(outer.width(), avail.width()));
  outer.setHeight(std::min(outer.height(), avail.height()));
  outer.moveLeft(std::clamp(outer.left(), avail.left(), avail.right() - outer.width() + 1));
  outer.moveTop(std::clamp(outer.top(), avail.top(), avail.bottom() - outer.height() + 1));
  return outer.marginsRemoved(frame);
}

}  // namespace

// The window handle's margins stay null until the window system frames the window. The fallback
// reserves only a title bar at the top.
QMargins MainWindow::frameMargins() const {
  const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  if (!m.isNull()) return m;
  // Before the window system has framed the window: room for a title bar.
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return QMargins(0, title, 0, 0);
}

// Minimised, maximised and full-screen windows are left alone, since their geometry is not the
// normal place. The geometry is set only when it changes.
void MainWindow::fitOnScreen() {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QRect r = fittedOnScreen(geometry(), frameMargins());
  if (r != geometry()) setGeometry(r);
}

// Placement fields are optional: left and top default to 0, and the geometry is set only when both
// height and width are given. State 1 means minimised, 2 maximised, and any other value normal.
// The rest sets the no-plan state: Emenu and Vmenu disabled, Fmenu12, Fmenu13 and AA hidden, every
// status field hidden, ScaleIdx 1 (1/2) and CurFloor 1. A single notify follows all the changes.
void MainWindow::load() {
  const Placement p = readPlacement(st_.AppDir + QStringLiteral("QZCG.siz"), ui_);
  const int state = p.state.value_or(0);
  // The file keeps the normal place in every state: a maximised window goes
  // back to it when the user restores it.
  if (p.height && p.width)
    setGeometry(fittedOnScreen(QRect(px(p.left.value_or(0)), px(p.top.value_or(0)), px(*p.width), px(*p.height)),
                               frameMargins()));
  if (state == 1) setWindowState(Qt::WindowMinimized);
  if (state == 2) setWindowState(Qt::WindowMaximized);
  MenuModel& m = frame_.menus;
  m.setEnabled(QStringLiteral("Emenu"), false);
  m.setEnabled(QStringLiteral("Vmenu"), false);
  m.setVisible(QStringLiteral("Fmenu12"), false);
  m.setVisible(QStringLiteral("Fmenu13"), false);
  for (int i = 1; i <= 5; ++i) frame_.Label2[static_cast<size_t>(i)].visible = false;
  for (int i = 1; i <= 9; ++i) frame_.Label1[static_cast<size_t>(i)].visible = false;
  frame_.Label5.visible = false;
  frame_.comboVisible = false;
  m.setVisible(QStringLiteral("AA"), false);
  setWindowTitle(mainCaption(HALVEX_VERSION_MAJOR, HALVEX_VERSION_MINOR));
  st_.ScaleIdx = 1;
  frame_.Label2[5].text.clear();
  frame_.Label5.text.clear();
  st_.CurFloor = 1;
  frame_.notify();
}

// exiting_ stops a second run when the close() below comes back through closeEvent. The state code
// mirrors load(). writePlacement takes top, left, height, width in that order, and an invalid
// normal geometry falls back to the default size at the current top-left.
void MainWindow::exitProgram() {
  if (exiting_) return;
  exiting_ = true;
  QDir::setCurrent(hostPath(st_.AppDir));
  const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  // A minimised or maximised window keeps its normal place for the next run.
  QRect g = state == 0 ? geometry() : normalGeometry();
  if (!g.isValid()) g = QRect(geometry().topLeft(), QSize(px(8985), px(6780)));
  try {
    writePlacement(st_.AppDir + QStringLiteral("QZCG.siz"), state, twips(g.top()), twips(g.left()), twips(g.height()),
                   twips(g.width()));
  } catch (const VbError&) {
    // The placement is lost for this exit; the next start uses what it finds.
  }
  st_.UnloadOk = 1;
  close();
  QApplication::quit();
}

// While UnloadOk is 0, a close the program did not start asks confirmClose first, and a refusal
// keeps the window open. An accepted close goes through exitProgram so the placement is saved.
void MainWindow::closeEvent(QCloseEvent* e) {
  if (!exiting_ && st_.UnloadOk == 0 && !confirmClose(ui_, st_.UnloadOk)) {
    e->ignore();
    return;
  }
  e->accept();
  if (!exiting_) exitProgram();
}

// Spontaneous shows come from the window system. Only the program's own show schedules a fit, and
// the zero-delay timer runs it after framing, when frameMargins is real.
void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Once the window system has framed the window, its frame is known.
  if (!e->spontaneous()) QTimer::singleShot(0, this, [this] { fitOnScreen(); });
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  onResize();
}

// A state change such as minimising or restoring needs the same size checks as a resize.
void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) onResize();
}

// inResize_ blocks re-entry from the resize() calls below. In stage 7 the window, unless
// minimised, grows to at least px(5000) by px(4500) whenever its frame measures under 5000 by 4500
// twips. In other stages a minimised window is restored at once, and the 6000 by 5000 minimum
// applies only while a panel or the drawing is shown. fitChildren runs only when set.
void MainWindow::onResize() {
  if (inResize_) return;
  inResize_ = true;
  if (st_.CurStage == 7) {
    if (!isMinimized()) {
      if (widthTwips() < 5000 || heightTwips() < 4500)
        resize(std::max(width(), px(5000)), std::max(height(), px(4500)));
      if (fitChildren) fitChildren();
    }
  } else {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    if (st_.PanelNo != 0 || st_.SakuzShown != 0) {
      if (heightTwips() < 5000 || widthTwips() < 6000)
        resize(std::max(width(), px(6000)), std::max(height(), px(5000)));
    }
    if (fitChildren) fitChildren();
  }
  inResize_ = false;
}

}  // namespace hx
