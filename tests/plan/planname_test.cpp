/*
 * Checks that checkPlanName sorts candidate plan names into PlanNameFault values, and that
 * acceptPlanName reports each refusal through the scripted UI. The first test runs a table of
 * names through the checker. The second feeds one good name and two bad ones to acceptPlanName,
 * then inspects the boxes and beeps the UI recorded.
 */
#include <gtest/gtest.h>

#include "plan/planname.h"
#include "support/scripted_ui.h"

namespace hx {
namespace {

TEST(PlanName, AdmitsOnlyHalfWidthLettersDigitsAndKana) {
  struct Case {
    const char16_t* name;
    PlanNameFault fault;
  } cases[] = {
      {u"AB", PlanNameFault::None},
      {u"abc123", PlanNameFault::None},          // lower case: older indexes hold such names
      {u"ｶﾞｲﾍｷ", PlanNameFault::None},            // half-width katakana and their marks
      {u"ｱｲｳｴｵｶ", PlanNameFault::None},
      {u"", PlanNameFault::Empty},
      {u"      ", PlanNameFault::Empty},
      {u"ABCDEFG", PlanNameFault::TooLong},
      {u"..", PlanNameFault::BadChar},
      {u"A.B", PlanNameFault::BadChar},
      {u"..\\A", PlanNameFault::BadChar},
      {u"A/B", PlanNameFault::BadChar},
      {u"A\\B", PlanNameFault::BadChar},
      {u"C:", PlanNameFault::BadChar},
      {u"AB ", PlanNameFault::BadChar},
      {u" AB", PlanNameFault::BadChar},
      {u"A\"B", PlanNameFault::BadChar},
      {u"ＡＢ", PlanNameFault::BadChar},        // full-width letters take two bytes
      {u"図面", PlanNameFault::BadChar},
      {u"A-B", PlanNameFault::BadChar},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf16(c.name);
    // Streaming the name labels a failing row with the input that broke it.
    EXPECT_EQ(checkPlanName(name), c.fault) << name.toStdString();
  }
  // The explicit length 3 keeps the embedded NUL; without a length, fromUtf16 would stop at the
  // NUL and test only "A".
  EXPECT_EQ(checkPlanName(QString::fromUtf16(u"A\u0000B", 3)), PlanNameFault::BadChar);
}

TEST(PlanName, RefusalTellsTheUser) {
  test::ScriptedUi ui;
  EXPECT_TRUE(acceptPlanName(ui, QStringLiteral("AB"), QStringLiteral("t")));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(acceptPlanName(ui, QStringLiteral("../x"), QStringLiteral("t")));
  EXPECT_FALSE(acceptPlanName(ui, QString(), QStringLiteral("t")));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_EQ(ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("t"));
  // The second box belongs to the empty QString, so it carries the length prompt.
  EXPECT_EQ(ui.boxes[1].text, QStringLiteral("ファイル名を6文字以内で入れて下さい。"));
}

}  // namespace
}  // namespace hx
