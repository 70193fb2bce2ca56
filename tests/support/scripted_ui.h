// The UI port for tests: answers come from a script, and everything the code
// under test showed is recorded.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "base/uiport.h"

namespace hx::test {

struct ShownBox {
  QString text;
  int style;
  QString title;
};

class ScriptedUi : public UiPort {
 public:
  // Answers for the next message boxes, in order. A box with only OK needs
  // none; any other box without a scripted answer fails the test and is
  // answered with the button that leaves (Cancel, Abort or No).
  std::deque<int> answers;
  // Answers for input dialogs by key, in order; none gives an empty text.
  std::map<QString, std::deque<QString>> inputs;

  std::vector<ShownBox> boxes;
  std::vector<QString> dialogs;  // keys of the input dialogs shown
  int beeps = 0;
  bool mainEnabled = true;
  Pointer current = Pointer::Default;
  std::vector<std::pair<int, QString>> progress;

  int msgBox(const QString& text, int style, const QString& title) override;
  void beep() override { ++beeps; }
  Pointer pointer() const override { return current; }
  void setPointer(Pointer p) override { current = p; }
  void setMainEnabled(bool enabled) override { mainEnabled = enabled; }
  QString inputDialog(const QString& key, const QString& prompt, const QString& initial) override;
  void progressSet(int value, const QString& text) override { progress.emplace_back(value, text); }
  // Each time a long step lets its windows paint.
  std::function<void()> onPump;
  int pumps = 0;

  // The user's input, as the window system would queue it for a window (null:
  // the program's main windows, its menus and panels). A pump delivers it by
  // the program port's rule: input to the step's own window runs, the rest is
  // dropped and counted. What no pump took stays queued (`runInput` runs it
  // when the test has the event loop return).
  void sendInput(std::function<void()> command, const QObject* window = nullptr) {
    input_.push_back({window, std::move(command)});
  }
  int droppedInput = 0;
  void runInput() { deliver(nullptr, true); }

  void letWindowsPaint() override { pump(nullptr); }
  void letOnlyThisWindowTakeInput(const QObject* own) override { pump(own); }

 private:
  struct Input {
    const QObject* window;
    std::function<void()> command;
  };
  void pump(const QObject* own) {
    ++pumps;
    if (onPump) onPump();
    deliver(own, false);
  }
  void deliver(const QObject* own, bool all) {
    std::deque<Input> now;
    now.swap(input_);
    for (Input& i : now) {
      if (all || (own && i.window == own)) i.command();
      else ++droppedInput;
    }
  }
  std::deque<Input> input_;
};

}  // namespace hx::test
