// The one way logic reaches the user: message boxes, questions, beeps, the
// mouse pointer, small modal input dialogs and the progress window. The
// program serves it with Qt (platform/ui/qtuiport.h); tests serve it with scripted
// answers.
#pragma once

#include <QString>
#include <functional>

class QObject;

namespace hx {

// Message box styles and answers, with the values of the system's flags.
namespace mb {
constexpr int OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
constexpr int buttonsOf(int style) { return style & 7; }
constexpr int iconOf(int style) { return style & 0x70; }
constexpr int defaultButtonOf(int style) { return (style >> 8) & 3; }  // 0 first, 1 second, 2 third
}  // namespace mb

enum class Pointer { Default, Hourglass, ArrowHourglass };

class UiPort {
 public:
  virtual ~UiPort() = default;
  // A modal message box; returns the answer (mb::Ok, mb::Yes...). The style is
  // the sum of buttons, icon and default button.
  virtual int msgBox(const QString& text, int style, const QString& title) = 0;
  virtual void beep() = 0;
  virtual Pointer pointer() const = 0;
  virtual void setPointer(Pointer p) = 0;
  // Enables or disables the main window for input.
  virtual void setMainEnabled(bool enabled) = 0;
  // The only ways a long step lets window events run. Its windows paint and
  // move, but user input (mouse, keys, wheel, shortcuts) meant for the
  // windows the program had when the pump began is dropped, and the user's
  // close of one of them is refused with no effect: no command runs inside
  // the step. A window opened during the pump (a box the program shows from
  // it) takes its input as usual, and a close the program asks for (a box's
  // answer) is done: nothing shown is left unanswerable. Nothing else pumps
  // for a step.
  virtual void letWindowsPaint() {}
  // The same, but the step's own window `own` (the window object of the ui
  // layer) still takes input: a step with a control of its own, such as a
  // 中止 button, is stopped through it.
  virtual void letOnlyThisWindowTakeInput(const QObject* own) { (void)own, letWindowsPaint(); }
  // A short pump that is no step (a blink, a panel settling): the windows
  // repaint, and the user's input made meanwhile waits and runs once after
  // it; none is lost.
  virtual void repaintWindows() {}
  // A notice that comes from the event loop (a timer, another process's end)
  // and may arrive while a step pumps: `tell` runs at once when no step
  // pumps, else once the event loop runs outside the step's pumps. The rule:
  // a step is never broken into by a notice, which shows after it.
  virtual void afterStep(std::function<void()> tell) { tell(); }
  // A small modal input dialog named by `key` (such as "FormKai" or
  // "FormDansu"); returns the text entered, or an empty text when cancelled.
  virtual QString inputDialog(const QString& key, const QString& prompt, const QString& initial) = 0;
  // The progress window of long work.
  virtual void progressShow(const QString& caption, int maximum) { (void)caption, (void)maximum; }
  virtual void progressSet(int value, const QString& text) { (void)value, (void)text; }
  virtual void progressHide() {}
};

}  // namespace hx
