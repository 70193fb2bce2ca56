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

  // Each time a short pump repaints.
  std::function<void()> onRepaint;
  int repaints = 0;

  // The user's input, as the window system would queue it for a window (null:
  // the program's main windows, its menus and panels). A pump delivers it by
  // the program port's rule: input to the step's own window runs, the rest is
  // dropped and counted. A repaint leaves it queued. What no pump took stays
  // queued (`runInput` runs it when the test has the event loop return).
  void sendInput(std::function<void()> command, const QObject* window = nullptr) {
    input_.push_back({window, std::move(command)});
  }
  int droppedInput = 0;
  // The event loop's turn outside any step: the input queued, then the
  // notices held.
  void runInput() {
    deliver(nullptr, true);
    std::vector<std::function<void()>> now;
    now.swap(notices_);
    for (const std::function<void()>& tell : now) tell();
  }

  void letWindowsPaint() override { pump(nullptr); }
  void letOnlyThisWindowTakeInput(const QObject* own) override { pump(own); }
  void repaintWindows() override {
    ++repaints;
    if (onRepaint) onRepaint();
  }
  // Held while a step pumps, as the program's port does, until `runInput`.
  void afterStep(std::function<void()> tell) override {
    if (pumping_) notices_.push_back(std::move(tell));
    else tell();
  }
  size_t heldNotices() const { return notices_.size(); }

 private:
  struct Input {
    const QObject* window;
    std::function<void()> command;
  };
  void pump(const QObject* own) {
    ++pumps;
    ++pumping_;
    if (onPump) onPump();
    deliver(own, false);
    --pumping_;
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
  int pumping_ = 0;
  std::vector<std::function<void()>> notices_;
};

}  // namespace hx::test
