#include "platform/ui/qtuiport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>
#include <algorithm>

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

// Drops user input to every window but `own` (none when null) while it is
// installed. A shortcut reaches an action, not a window: it is dropped too.
// A dropped close is ignored, so the window stays.
class StepInputFilter : public QObject {
 public:
  explicit StepInputFilter(const QObject* own) : own_(qobject_cast<const QWidget*>(own)) {
    qApp->installEventFilter(this);
  }
  ~StepInputFilter() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* target, QEvent* e) override {
    if (!isUserInput(e->type())) return false;
    if (own_ && belongsToOwn(target)) return false;
    e->ignore();
    return true;
  }

 private:
  bool belongsToOwn(QObject* target) const {
    if (auto* w = qobject_cast<QWidget*>(target)) return w->window() == own_;
    if (auto* win = qobject_cast<QWindow*>(target)) return win == own_->windowHandle();
    return false;
  }

  const QWidget* own_;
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
  const StepInputFilter filter(own);
  QApplication::processEvents();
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
