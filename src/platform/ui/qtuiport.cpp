#include "platform/ui/qtuiport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

namespace hx {

namespace {
// Room for the caption bar's icon and buttons beside the caption.
constexpr int CaptionButtonsWidth = 120;

bool isUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// The user's input to `target`. A close is the user's when the window system
// sends it to a widget; the program's own close (a box's answer, `done()`)
// comes as an event that is not. A widget's native window passes its close
// on to the widget in the same kind, so it is judged there.
bool isUsersInput(const QObject* target, const QEvent* e) {
  if (!isUserInput(e->type())) return false;
  if (e->type() != QEvent::Close) return true;
  return e->spontaneous() && !target->inherits("QWidgetWindow");
}

// Drops user input to the windows there were when it was installed, but for
// `own` (none when null). A window opened meanwhile, such as a box shown from
// inside the pump, takes its input: no box is left unanswerable. A shortcut
// reaches an action, not a window: it is dropped too. A dropped close is
// ignored, so the window stays.
class StepInputFilter : public QObject {
 public:
  explicit StepInputFilter(const QObject* own) : own_(qobject_cast<const QWidget*>(own)) {
    for (QWidget* w : QApplication::topLevelWidgets()) widgets_.emplace_back(w);
    for (QWindow* w : QGuiApplication::topLevelWindows()) windows_.emplace_back(w);
    qApp->installEventFilter(this);
  }
  ~StepInputFilter() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* target, QEvent* e) override {
    if (!isUsersInput(target, e)) return false;
    if (takesInput(target)) return false;
    e->ignore();
    return true;
  }

 private:
  bool takesInput(QObject* target) const {
    if (auto* w = qobject_cast<QWidget*>(target)) {
      const QWidget* top = w->window();
      if (own_ && top == own_) return true;
      return std::find(widgets_.begin(), widgets_.end(), top) == widgets_.end();
    }
    if (auto* win = qobject_cast<QWindow*>(target)) {
      while (win->parent()) win = win->parent();
      if (own_ && win == own_->windowHandle()) return true;
      if (std::find(windows_.begin(), windows_.end(), win) != windows_.end()) return false;
      // A window made for a widget that was there, shown only since.
      for (const QPointer<QWidget>& w : widgets_)
        if (w && w->windowHandle() == win) return false;
      return true;
    }
    return false;
  }

  const QWidget* own_;
  std::vector<QPointer<QWidget>> widgets_;
  std::vector<QPointer<QWindow>> windows_;
};

// Holds the user's input that reaches a window while it is installed; it is
// sent again, in order, when the holder goes.
class InputHolder : public QObject {
 public:
  InputHolder() { qApp->installEventFilter(this); }
  ~InputHolder() override {
    qApp->removeEventFilter(this);
    for (Held& h : held_)
      if (h.target) QCoreApplication::postEvent(h.target, h.event.release());
  }
  InputHolder(const InputHolder&) = delete;
  InputHolder& operator=(const InputHolder&) = delete;

  bool eventFilter(QObject* target, QEvent* e) override {
    // A close is let through: the window system's waits in its queue, and
    // the program's is done.
    if (e->type() == QEvent::Close || !isUsersInput(target, e)) return false;
    // No shortcut now: the key press held brings it again when it is sent.
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
    held_.push_back({target, std::unique_ptr<QEvent>(e->clone())});
    return true;
  }

 private:
  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> held_;
};
}  // namespace

int QtUiPort::msgBox(const QString& text, int style, const QString& title) {
  // Over the dialog that asks, when one is open, else over the main window.
  QWidget* modal = QApplication::activeModalWidget();
  QMessageBox box(modal ? modal : main_.data());
  box.setWindowTitle(title);
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setText(shown);
  switch (mb::iconOf(style)) {
    case mb::Critical: box.setIcon(QMessageBox::Critical); break;
    case mb::Question: box.setIcon(QMessageBox::Question); break;
    case mb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case mb::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct Button {
    QString caption;
    QMessageBox::ButtonRole role;
    int answer;
  };
  std::vector<Button> buttons;
  const QString ok = QStringLiteral("OK"), cancel = QStringLiteral("キャンセル");
  switch (mb::buttonsOf(style)) {
    case mb::OkCancel: buttons = {{ok, QMessageBox::AcceptRole, mb::Ok}, {cancel, QMessageBox::RejectRole, mb::Cancel}}; break;
    case mb::AbortRetryIgnore:
      buttons = {{QStringLiteral("中止(&A)"), QMessageBox::RejectRole, mb::Abort},
                 {QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole, mb::Retry},
                 {QStringLiteral("無視(&I)"), QMessageBox::AcceptRole, mb::Ignore}};
      break;
    case mb::YesNoCancel:
      buttons = {{QStringLiteral("はい(&Y)"), QMessageBox::YesRole, mb::Yes},
                 {QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, mb::No},
                 {cancel, QMessageBox::RejectRole, mb::Cancel}};
      break;
    case mb::YesNo:
      buttons = {{QStringLiteral("はい(&Y)"), QMessageBox::YesRole, mb::Yes},
                 {QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, mb::No}};
      break;
    case mb::RetryCancel:
      buttons = {{QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole, mb::Retry},
                 {cancel, QMessageBox::RejectRole, mb::Cancel}};
      break;
    default: buttons = {{ok, QMessageBox::AcceptRole, mb::Ok}}; break;
  }
  std::vector<QPushButton*> made;
  for (const Button& b : buttons) made.push_back(box.addButton(b.caption, b.role));
  const size_t def = static_cast<size_t>(mb::defaultButtonOf(style));
  if (def < made.size()) box.setDefaultButton(made[def]);
  // Esc answers Cancel where there is one, as the system box does.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].answer == mb::Cancel || buttons.size() == 1) box.setEscapeButton(made[i]);
  // A short text makes a narrow box whose caption the window system cuts
  // ("入力…認"): the box is at least as wide as its caption and the caption
  // bar's buttons. Qt wraps a text wider than half the screen at that width,
  // leaving a sentence's last word alone on a line: the box is as wide as its
  // text unbroken (measured before the room is added). Qt still keeps the box
  // on the screen and wraps a text wider than that.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->activate();
    const QMargins margins = grid->contentsMargins();
    const int text = grid->totalMinimumSize().width() - margins.left() - margins.right();
    const int caption = QFontMetrics(box.font()).horizontalAdvance(title) + CaptionButtonsWidth;
    const int need = std::max(caption, text);
    grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
  for (size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return buttons[i].answer;
  // Closed without a button: the answer of the escape button, else Cancel.
  return mb::buttonsOf(style) == mb::YesNo ? mb::No : mb::buttonsOf(style) == mb::OkOnly ? mb::Ok : mb::Cancel;
}

void QtUiPort::beep() { QApplication::beep(); }

void QtUiPort::setPointer(Pointer p) {
  if (pointer_ != Pointer::Default) QApplication::restoreOverrideCursor();
  pointer_ = p;
  if (p == Pointer::Hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (p == Pointer::ArrowHourglass) QApplication::setOverrideCursor(Qt::BusyCursor);
}

void QtUiPort::setMainEnabled(bool enabled) {
  if (main_) main_->setEnabled(enabled);
}

void QtUiPort::letWindowsPaint() { pumpTakingInputOnlyFor(nullptr); }

void QtUiPort::letOnlyThisWindowTakeInput(const QObject* own) { pumpTakingInputOnlyFor(own); }

void QtUiPort::pumpTakingInputOnlyFor(const QObject* own) {
  // Installed for the pump alone: a box the step shows between pumps takes
  // its answer as usual.
  {
    const StepInputFilter filter(own);
    ++pumping_;
    QApplication::processEvents();
    --pumping_;
  }
  if (pumping_ == 0 && !notices_.empty()) tellNoticesLater();
}

void QtUiPort::repaintWindows() {
  // The window system's input stays in its queue; input already on its way
  // to a window waits in the holder.
  const InputHolder holder;
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUiPort::afterStep(std::function<void()> tell) {
  if (pumping_ == 0) {
    tell();
    return;
  }
  notices_.push_back(std::move(tell));
}

void QtUiPort::tellNoticesLater() {
  if (noticesDue_) return;
  noticesDue_ = true;
  // The next pass of the event loop; when that is still a step's pump, the
  // pump's end comes here again.
  QTimer::singleShot(0, &noticesContext_, [this] {
    noticesDue_ = false;
    if (pumping_ > 0) return;
    std::vector<std::function<void()>> now;
    now.swap(notices_);
    for (const std::function<void()>& tell : now) tell();
  });
}

QString QtUiPort::inputDialog(const QString& key, const QString& prompt, const QString& initial) {
  auto it = dialogs_.find(key);
  if (it != dialogs_.end()) return it->second(main_, prompt, initial);
  bool ok = false;
  const QString text = QInputDialog::getText(main_, key, prompt, QLineEdit::Normal, initial, &ok);
  return ok ? text : QString();
}

void QtUiPort::progressShow(const QString& caption, int maximum) {
  if (!progress_) progress_ = new QProgressDialog(main_);
  progress_->setWindowTitle(caption);
  progress_->setCancelButton(nullptr);
  progress_->setRange(0, maximum);
  progress_->setValue(0);
  progress_->show();
}

void QtUiPort::progressSet(int value, const QString& text) {
  if (!progress_) return;
  progress_->setValue(value);
  if (!text.isEmpty()) progress_->setLabelText(text);
  letWindowsPaint();
}

void QtUiPort::progressHide() {
  if (progress_) progress_->hide();
}

}  // namespace hx
