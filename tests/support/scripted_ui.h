// The UI port for tests: answers come from a script, and everything the code
// under test showed is recorded.
#pragma once

#include <QString>
#include <deque>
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
  // Each time long work lets the window system process its events.
  std::function<void()> onProcessEvents;
  void processEvents() override {
    if (onProcessEvents) onProcessEvents();
  }
};

}  // namespace hx::test
