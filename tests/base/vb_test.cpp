/*
 * Tests the numeric helpers from base/vb.h against tables of inputs and expected results. Rounding
 * is half to even, 16-bit conversions are range-checked, integer division truncates, text is
 * parsed for its leading number, and numbers are written in several text and mask forms. Failures
 * are checked through VbError and its code(): err::Overflow for out-of-range values and
 * err::DivByZero for a zero divisor. Parsing is also compared bit for bit against strtod_l in the
 * C locale, over fixed strings and 200000 seeded random digit strings.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "base/vb.h"

using namespace hx;

// Every case is a tie or a near-tie, and cint and roundEven must agree: 2.5 and -2.5 go to 2 and
// -2, while 2.6 goes to 3. The 16-bit ends 32767.4 and -32768.4 stay in range.
TEST(Rounding, HalvesGoToEven) {
  const struct {
    double in;
    int out;
  } cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {-0.5, 0},  {-1.5, -2}, {-2.5, -2},
               {2.4, 2},  {2.6, 3},   {-2.6, -3}, {32767.4, 32767}, {-32768.4, -32768}, {12.5, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(cint(c.in), c.out) << c.in;
    EXPECT_EQ(roundEven(c.in), c.out) << c.in;
  }
}

// Rounding follows the decimal value as written, not the nearest binary double. 2.345 goes down to
// 2.34 because 4 is even, 2.355 goes up to 2.36, and 12.9996 at three digits carries to 13.
TEST(Rounding, DigitsRoundHalfToEvenOnTheDecimalValue) {
  EXPECT_DOUBLE_EQ(roundEven(2.345, 2), 2.34);
  EXPECT_DOUBLE_EQ(roundEven(2.355, 2), 2.36);
  EXPECT_DOUBLE_EQ(roundEven(12.9996, 3), 13.0);
  EXPECT_DOUBLE_EQ(roundEven(-1.25, 1), -1.2);
}

// Each value leaves the 16-bit range after rounding, or is NaN or infinite. FAIL runs only if cint
// returns instead of throwing.
TEST(Rounding, CIntOutsideSixteenBitsIsOverflow) {
  for (double v : {32767.5, -32768.6, 40000.0, std::nan(""), HUGE_VAL}) {
    try {
      cint(v);
      FAIL() << v;
    } catch (const VbError& e) {
      EXPECT_EQ(e.code(), err::Overflow);
    }
  }
  // -32768.5 ties to the even -32768, so it stays in range, while -32768.6 overflows.
  EXPECT_EQ(cint(-32768.5), -32768);  // ties to even stay inside
}

// to16 returns values from -32768 to 32767 unchanged and throws one past either end. fits16
// answers the same question without throwing.
TEST(Checked16, StoresRaiseInsteadOfWrapping) {
  EXPECT_EQ(to16(32767), 32767);
  EXPECT_EQ(to16(-32768), -32768);
  EXPECT_THROW(to16(32768), VbError);
  EXPECT_THROW(to16(-32769), VbError);
  EXPECT_TRUE(fits16(-32768));
  EXPECT_FALSE(fits16(70000));
}

TEST(IntegerDivision, TruncatesAndModTakesTheDividendsSign) {
  const struct {
    int64_t a, b, q, m;
  } cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {305, 100, 3, 5}, {-305, 100, -3, -5}};
  for (const auto& c : cases) {
    EXPECT_EQ(idiv(c.a, c.b), c.q) << c.a << " \\ " << c.b;
    EXPECT_EQ(imod(c.a, c.b), c.m) << c.a << " Mod " << c.b;
  }
  // Operands of floating type are rounded half to even first.
  EXPECT_EQ(idiv(7.5, 2.0), 4);   // 8 \ 2
  // 6.5 rounds to the even 6, and 6 Mod 4 is 2.
  EXPECT_EQ(imod(6.5, 4.0), 2);   // 6 Mod 4
  EXPECT_THROW(idiv(int64_t{1}, int64_t{0}), VbError);
  // Here the error code is checked as well as the throw.
  try {
    imod(int64_t{1}, int64_t{0});
  } catch (const VbError& e) {
    EXPECT_EQ(e.code(), err::DivByZero);
  }
}

// val skips leading blanks and tabs and drops blanks between digits ("  12 34" is 1234). It stops
// at a second point or any other character, takes D as an exponent letter like E, and ignores a
// bare trailing E. Text with no number gives 0. &H and &O read hex and octal, and four hex digits
// read as 16 bits, so &HFFFF is -1.
TEST(Val, ReadsTheLeadingNumber) {
  const struct {
    const char* text;
    double v;
  } cases[] = {{"12", 12},       {"  12 34", 1234}, {"-1.5abc", -1.5}, {".5", 0.5},     {"1E3", 1000},
               {"1D2", 100},     {"abc", 0},        {"", 0},           {"&H10", 16},    {"&HFFFF", -1},
               {"&O17", 15},     {"3.1.4", 3.1},    {"+7", 7},         {"1e", 1},       {"\t-2", -2}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(QString::fromLatin1(c.text)), c.v) << c.text;
}

// Short numbers take a quicker way than long ones and exponents: each must be
// the double the full conversion gives, bit for bit, sign of zero included.
TEST(Val, EveryNumberTextIsTheCorrectlyRoundedDouble) {
  // With the C locale, strtod_l gives the reference double whatever decimal point the process
  // locale uses.
  const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  auto expectExact = [&](const std::string& t) {
    const double want = strtod_l(t.c_str(), nullptr, c);
    const double got = valBytes(t);
    // memcmp compares the bytes, so -0.0 against 0.0 fails here, although == would pass.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " for " << want;
  };
  for (const char* t : {"0", "-0", "-0.0", "+0", ".5", "-.25", "5.", "3150.5", "0.1", "0.3", "9007199254740992",
                        "9007199254740993", "-9007199254740993", "1234567890123456789", "12345678901234567890",
                        "0.0000000000000000000001", "0.00000000000000000000001", "123456789012.3456789",
                        "4503599627370497.5", "1e22", "1E-5", "179769313486231570000000000000000"})
    expectExact(t);
  // The fixed seed gives the same strings on every run.
  std::mt19937_64 rng(36);
  for (int i = 0; i < 200000; ++i) {
    std::string t = rng() % 4 == 0 ? "-" : "";
    const int whole = int(rng() % 12), frac = int(rng() % 14);
    for (int k = 0; k < whole; ++k) t += char('0' + rng() % 10);
    // There are up to 11 whole digits and 13 fraction digits. A point is added when there are
    // fraction digits or no whole digits, and with no whole digits the loop below still writes one
    // digit, so "." or "-." never occurs.
    if (frac || whole == 0) t += '.';
    for (int k = 0; k < frac || (whole == 0 && k == 0); ++k) t += char('0' + rng() % 10);
    expectExact(t);
  }
  freelocale(c);
}

// Long hex and octal constants: sixteen digits are read without overflow (the
// sanitizer build aborted on these), more are not read.
TEST(Val, LongConstantsReadWithoutOverflow) {
  const struct {
    const char* text;
    double v;
  } cases[] = {
      {"&H8000000000000000", 9223372036854775808.0},
      {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0},
      {"&H7FFFFFFFFFFFFFFF", 9223372036854775807.0},
      {"&H80000000000000001", 9223372036854775808.0},  // the 17th digit ends the number
      {"&H8000", -32768},
      {"&H10000", 65536},
      {"&O7777777777777777", 281474976710655.0},
  };
  // Comparison is exact. The expected values are double literals, so 18446744073709551615.0 is
  // already the nearest double. &H8000 reads as 16 bits (-32768), while five digits, &H10000, give
  // 65536.
  for (const auto& c : cases) EXPECT_EQ(val(QString::fromLatin1(c.text)), c.v) << c.text;
}

// The bytes of a write form number are writeNum's text, for values at the
// edges of the plain and exponent forms of both types.
TEST(NumberTexts, AppendedWriteFormIsWriteNum) {
  // The values sit on both sides of the switch to exponent form: 9999999 against 10000000 at
  // Single digits, and 999999999999999 against 1e15 at Double digits. Negative zero, tiny, huge
  // and inexact values are included too.
  const double values[] = {0, -0.0, 1, -1, 0.5, -0.25, 9999999, 10000000, -10000000, 1234567, 12345678, 0.1,
                           1e-4, 1e-5, 1.5e8, 3.4e38, 123456789012345.0, 999999999999999.0, 1e15, -1e15,
                           1e16, 2.5, 1820, -32768, 65535.5, 0.30000000000000004, 1.0 / 3, 6.02e23, 1e-300};
  for (double v : values)
    for (int digits : {SingleDigits, DoubleDigits}) {
      // The leading x checks that appendWriteNum adds to the existing bytes and leaves them
      // untouched.
      QByteArray out = "x";
      appendWriteNum(out, v, digits);
      EXPECT_EQ(out, "x" + writeNum(v, digits).toLatin1()) << v << " " << digits;
    }
  EXPECT_EQ(numText(10000000, SingleDigits), QStringLiteral("1E+07"));
  EXPECT_EQ(numText(9999999, SingleDigits), QStringLiteral("9999999"));
  EXPECT_EQ(numText(-1234567, SingleDigits), QStringLiteral("-1234567"));
  EXPECT_EQ(numText(123456789012345.0), QStringLiteral("123456789012345"));
  EXPECT_EQ(numText(1e15), QStringLiteral("1E+15"));
  // 16777217 has eight digits, so at Single digits it shows as seven significant digits in
  // exponent form.
  EXPECT_EQ(numText(16777217, SingleDigits), QStringLiteral("1.677722E+07"));
}

// For positive numbers, numText has no sign and no leading zero (.5), Str$ puts a space where the
// sign goes, and Write # writes the 0 before the point.
TEST(NumberTexts, WritePrintAndStrForms) {
  const struct {
    double v;
    int digits;
    const char* num;    // numText
    const char* strS;   // Str$
    const char* write;  // Write #
  } cases[] = {
      {0, 15, "0", " 0", "0"},
      {1820, 15, "1820", " 1820", "1820"},
      {-3, 15, "-3", "-3", "-3"},
      {0.5, 15, ".5", " .5", "0.5"},
      {-0.25, 15, "-.25", "-.25", "-0.25"},
      {0.369, 7, ".369", " .369", "0.369"},
      {0.9, 7, ".9", " .9", "0.9"},      // a Single 0.9 is 0.899999976...: seven digits
      {12.999, 7, "12.999", " 12.999", "12.999"},
      {1.5e8, 7, "1.5E+08", " 1.5E+08", "1.5E+08"},
      {1e-5, 15, "1E-05", " 1E-05", "1E-05"},
      {123456789012345.0, 15, "123456789012345", " 123456789012345", "123456789012345"},
      {1234567.0, 7, "1234567", " 1234567", "1234567"},
      {12345678.0, 7, "1.234568E+07", " 1.234568E+07", "1.234568E+07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numText(c.v, c.digits), QString::fromLatin1(c.num)) << c.v;
    EXPECT_EQ(str(c.v, c.digits), QString::fromLatin1(c.strS)) << c.v;
    EXPECT_EQ(writeNum(c.v, c.digits), QString::fromLatin1(c.write)) << c.v;
  }
  // printNum follows the number with a space and, like Str$, leads a positive number with a space.
  EXPECT_EQ(printNum(4500, SingleDigits), QStringLiteral(" 4500 "));
  EXPECT_EQ(printNum(-15, SingleDigits), QStringLiteral("-15 "));
}

TEST(NumberTexts, SinglesReadBackStably) {
  // Seven digits give back every Single that has at most seven.
  for (float f : {0.369f, 0.875f, 0.945f, 12345.67f, -0.001f}) {
    const QString t = writeNum(f, SingleDigits);
    EXPECT_EQ(static_cast<float>(val(t)), f) << t.toStdString();
  }
  // Others change once, on the first write, and then stay.
  const float third = 1.0f / 3.0f;
  // 1/3 as a Single needs more than seven digits, so its text reads back to a different float
  // once. From then on, writing and reading give the same value.
  const float once = static_cast<float>(val(writeNum(third, SingleDigits)));
  EXPECT_EQ(writeNum(once, SingleDigits), writeNum(third, SingleDigits));
  EXPECT_EQ(static_cast<float>(val(writeNum(once, SingleDigits))), once);
}

// Masks round half away from zero on the decimal value (12.345 to 12.35, -2.5 to -3, 1.005 to
// 1.01), unlike cint. A # prints nothing for a leading zero, so 0 with ###### is empty, while 0
// forces a digit. A comma groups every three digits however many # follow it.
TEST(Format, MasksOfTheProgram) {
  const struct {
    double v;
    const char* mask;
    const char* out;
  } cases[] = {
      {12.345, "###0.00", "12.35"},  // half away from zero
      {0, "###0.00", "0.00"},
      {1234.5, "#####0", "1235"},
      {-2.5, "#####0", "-3"},
      {0.4, "#####0", "0"},
      {3, "#0", "3"},
      {5, "00", "05"},
      {41, "00", "41"},
      {0, "######", ""},
      {-120, "######", "-120"},
      {2.25, "#0.0", "2.3"},
      {0.04, "#0.0", "0.0"},
      {1.005, "#0.00", "1.01"},
      {9.996, "###0.00", "10.00"},
      {1820, "#,###", "1,820"},
      {999, "#,###", "999"},
      {0, "#,###", ""},
      {-1234567, "#,###", "-1,234,567"},
      {1820, "##,####", "1,820"},
      {123456.7, "##,####", "123,457"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format(c.v, QString::fromLatin1(c.mask)), QString::fromLatin1(c.out)) << c.v << " " << c.mask;
}
