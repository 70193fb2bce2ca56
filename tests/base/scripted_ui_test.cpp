// The scripted UI of the tests: a question it has no answer for fails the
// test at once and leaves, so a lasting fault cannot loop on Retry.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "base/errbox.h"
#include "support/scripted_ui.h"

using namespace hx;

TEST(ScriptedUi, AQuestionWithoutAnAnswerFailsAtOnceAndLeaves) {
  test::ScriptedUi ui;
  EXPECT_EQ(ui.msgBox(QStringLiteral("note"), mb::OkOnly, QStringLiteral("t")), mb::Ok);
  const struct {
    int buttons, leave;
  } cases[] = {{mb::OkCancel, mb::Cancel}, {mb::AbortRetryIgnore, mb::Abort}, {mb::YesNoCancel, mb::Cancel},
               {mb::YesNo, mb::No},        {mb::RetryCancel, mb::Cancel}};
  for (const auto& c : cases) {
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = ui.msgBox(QStringLiteral("q"), c.buttons, QStringLiteral("t")),
                            "no scripted answer");
    EXPECT_EQ(answer, c.leave) << c.buttons;
  }
  // A lasting disk-full fault is tried once, not until the time-out.
  int tries = 0;
  Step step = Step::Done;
  EXPECT_NONFATAL_FAILURE(step = runStep(ui, [&] {
                            ++tries;
                            raise(err::DiskFull);
                          }),
                          "no scripted answer");
  EXPECT_EQ(step, Step::Leave);
  EXPECT_EQ(tries, 1);
  // Scripted answers are taken first.
  ui.answers = {mb::Retry};
  tries = 0;
  EXPECT_NONFATAL_FAILURE(runStep(ui, [&] {
                            ++tries;
                            raise(err::DiskFull);
                          }),
                          "no scripted answer");
  EXPECT_EQ(tries, 2);
}
