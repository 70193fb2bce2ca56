// A failing comparison of texts shows the texts themselves.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Each case pairs a QString with the exact text gtest's PrintToString gives it: quoted, non-ASCII
// kept as it is, line breaks, tabs, backslashes and quotes escaped, a control character as hex,
// and a null QString as two quotes.
TEST(TestPrinters, QStringPrintsAsQuotedText) {
  const struct {
    QString text;
    const char* shown;
  } cases[] = {
      {QStringLiteral("和室 6帖"), "\"和室 6帖\""},
      {QStringLiteral("3DFACE\r\n  8\r\n"), "\"3DFACE\\r\\n  8\\r\\n\""},
      {QStringLiteral("\\CG部品\\\"a\".bmp"), "\"\\\\CG部品\\\\\\\"a\\\".bmp\""},
      // A pair of surrogates stays one character.
      {QString::fromUtf16(u"\U0001F3E0\u0001\t"), "\"\U0001F3E0\\x01\\t\""},
      {QString(), "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(::testing::PrintToString(c.text), c.shown);
  // A QStringList prints as gtest prints any container: braces around its elements, each quoted,
  // separated by commas.
  EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("屋根"), QStringLiteral("壁")}),
            "{ \"屋根\", \"壁\" }");
}

TEST(TestPrinters, AFailedComparisonNamesBothTexts) {
  // EXPECT_NONFATAL_FAILURE passes only when the inner comparison fails with a message holding the
  // given text, so the two lines check each side's quoted text on its own.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("2枚引違"), QStringLiteral("片引")), "\"2枚引違\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("2枚引違"), QStringLiteral("片引")), "\"片引\"");
}

}  // namespace
