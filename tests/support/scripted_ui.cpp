#include "support/scripted_ui.h"

#include <gtest/gtest.h>

namespace hx::test {

int ScriptedUi::msgBox(const QString& text, int style, const QString& title) {
  boxes.push_back({text, style, title});
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  // A box with only OK needs no answer. A question without a scripted answer
  // fails the test at once and is answered with the button that leaves (a
  // default Retry would loop on a lasting fault until the suite's time-out).
  const int buttons = mb::buttonsOf(style);
  if (buttons == mb::OkOnly || buttons > 5) return mb::Ok;
  ADD_FAILURE() << "no scripted answer for the box \"" << title.toStdString() << "\": " << text.toStdString();
  static const int leave[6] = {mb::Ok, mb::Cancel, mb::Abort, mb::Cancel, mb::No, mb::Cancel};
  return leave[buttons];
}

QString ScriptedUi::inputDialog(const QString& key, const QString& prompt, const QString& initial) {
  (void)prompt, (void)initial;
  dialogs.push_back(key);
  auto it = inputs.find(key);
  if (it == inputs.end() || it->second.empty()) return {};
  QString a = it->second.front();
  it->second.pop_front();
  return a;
}

}  // namespace hx::test
