/*
 * Decides whether a plan name is acceptable and tells the user when it is not. checkPlanName
 * returns the first fault it finds, planNameMessage turns that fault into the user's text, and
 * acceptPlanName joins the two with a beep and a box.
 */
#include "plan/planname.h"

namespace hx {

PlanNameFault checkPlanName(const QString& name) {
  if (name.trimmed().isEmpty()) return PlanNameFault::Empty;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                    (u >= 0xFF61 && u <= 0xFF9F);
    if (!ok) return PlanNameFault::BadChar;
  }
  // Length is tested only after every character has passed, so a long name with a bad character
  // reports BadChar; Empty and TooLong share one message.
  if (name.size() > PlanNameMax) return PlanNameFault::TooLong;
  return PlanNameFault::None;
}

QString planNameMessage(PlanNameFault fault) {
  switch (fault) {
    case PlanNameFault::None:
      return {};
    case PlanNameFault::Empty:
    case PlanNameFault::TooLong:
      return QStringLiteral("ファイル名を6文字以内で入れて下さい。");
    case PlanNameFault::BadChar:
    default:
      return QStringLiteral("ファイル名に使えない文字があります。半角の英数字とカナで6文字以内にして下さい。");
  }
}

bool acceptPlanName(UiPort& ui, const QString& name, const QString& title) {
  const PlanNameFault fault = checkPlanName(name);
  if (fault == PlanNameFault::None) return true;
  ui.beep();
  ui.msgBox(planNameMessage(fault), mb::Exclamation + mb::OkOnly, title);
  return false;
}

}  // namespace hx
