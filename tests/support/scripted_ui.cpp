#include "support/scripted_ui.h"

namespace hx::test {

int ScriptedUi::msgBox(const QString& text, int style, const QString& title) {
  boxes.push_back({text, style, title});
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  static const int byButtons[6][3] = {{mb::Ok, 0, 0},
                                      {mb::Ok, mb::Cancel, 0},
                                      {mb::Abort, mb::Retry, mb::Ignore},
                                      {mb::Yes, mb::No, mb::Cancel},
                                      {mb::Yes, mb::No, 0},
                                      {mb::Retry, mb::Cancel, 0}};
  const int buttons = mb::buttonsOf(style);
  const int def = mb::defaultButtonOf(style);
  if (buttons > 5) return mb::Ok;
  const int a = byButtons[buttons][def];
  return a ? a : byButtons[buttons][0];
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
