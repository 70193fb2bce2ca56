// The Single way of making a number text against the general way, which
// stays the reference: the bytes are a contract of every file we write.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "base/numchars.h"
#include "base/vb.h"

using namespace hx;

namespace {

std::string generalText(float f) {
  char buf[64];
  return std::string(buf, numchars::general(buf, double(f), SingleDigits));
}

// Counts the values compared and fails on the first few that differ. Values
// the Single way leaves to the general one must be the ones it names.
struct Compare {
  long compared = 0, leftToGeneral = 0, failures = 0;

  void operator()(float f) {
    char buf[64];
    const size_t n = numchars::single(buf, f);
    if (n == 0) {
      ++leftToGeneral;
      if (std::isfinite(f) && std::fabs(f) >= 1e-38f && failures++ < 10)
        ADD_FAILURE() << "left to the general way: " << std::bit_cast<uint32_t>(f);
      return;
    }
    ++compared;
    const std::string fast(buf, n), ref = generalText(f);
    if (fast != ref && failures++ < 10)
      ADD_FAILURE() << "bits " << std::hex << std::bit_cast<uint32_t>(f) << ": " << fast << " instead of " << ref;
  }
  // Both signs of every Single from `from` to `to`, ends included.
  void every(float from, float to) {
    for (float f = from; f <= to; f = std::nextafter(f, INFINITY)) {
      (*this)(f);
      (*this)(-f);
    }
  }
};

}  // namespace

TEST(SingleTexts, EdgesAndSpecialValues) {
  Compare c;
  const float values[] = {0.0f, -0.0f, 1, -1, 0.5f, 0.9f, 0.99999995f, 0.999999940395f, 9999999.0f, 9999999.5f,
                          10000000, 1234567, 12345678, 12345685, 16777216, 16777218, 1048576.5f, 0.0001f,
                          0.00009999999f, 1e-5f, 1.5e8f, 1820, 4500, -32768, 65535.5f, FLT_MIN, FLT_MAX,
                          -FLT_MAX, FLT_TRUE_MIN, 1e-38f, 1.17549435e-38f, 3.4e38f, 1e38f, 9.999999e37f,
                          0.1f, 0.2f, 0.3f, 1.0f / 3, 2.0f / 3, 123.45675f, 1e7f - 0.5f};
  for (float v : values) c(v);
  // Not finite: left to the general way, as is a value below 1E-38.
  char buf[64];
  EXPECT_EQ(numchars::single(buf, INFINITY), 0u);
  EXPECT_EQ(numchars::single(buf, -INFINITY), 0u);
  EXPECT_EQ(numchars::single(buf, NAN), 0u);
  EXPECT_EQ(numchars::single(buf, 1e-40f), 0u);
  // The texts the files hold, through the public forms.
  EXPECT_EQ(str(-0.0, SingleDigits), QStringLiteral(" 0"));
  EXPECT_EQ(str(0.99999995, SingleDigits), QStringLiteral(" .9999999"));  // the Single below 1
  EXPECT_EQ(str(9999999.5, SingleDigits), QStringLiteral(" 1E+07"));
  EXPECT_EQ(str(-0.00001234, SingleDigits), QStringLiteral("-1.234E-05"));
  EXPECT_EQ(str(FLT_MAX, SingleDigits), QStringLiteral(" 3.402823E+38"));
  EXPECT_EQ(c.failures, 0);
}

// Every Single in ranges where the form or the rounding changes: around 1,
// the plain form's ends (1E-04 and 1E+07), the smallest values taken and the
// largest, a range of coordinates, and the whole numbers to a million with
// their halves.
TEST(SingleTexts, EverySingleOfDenseRanges) {
  Compare c;
  c.every(0.99f, 1.01f);
  c.every(0.000099f, 0.000101f);
  c.every(9900000.0f, 10100000.0f);
  c.every(0.99e-38f, 1.2e-38f);  // the Single way's lower end and the normal Singles' start
  c.every(3.4e38f, FLT_MAX);
  c.every(1024.0f, 1040.0f);
  for (int k = 0; k <= 1000000; ++k) {
    c(float(k));
    c(-float(k) - 0.5f);
  }
  EXPECT_GT(c.compared, 6000000);
  EXPECT_EQ(c.failures, 0);
}

// Random bit patterns over every exponent, and the Singles closest to the
// decimal midpoints where seven digits round one way or the other.
TEST(SingleTexts, RandomSinglesAndRoundingMidpoints) {
  Compare c;
  std::mt19937_64 rng(36);
  for (int k = 0; k < 1000000; ++k) c(std::bit_cast<float>(uint32_t(rng())));
  std::uniform_int_distribution<int64_t> digits(1000000, 9999999);
  std::uniform_int_distribution<int> exponent(-38, 38);
  for (int k = 0; k < 300000; ++k) {
    // d.dddddd5 × 10^e and the Singles on either side of it.
    const double mid = (double(digits(rng)) + 0.5) * std::pow(10.0, exponent(rng) - 6);
    float f = static_cast<float>(mid);
    if (!std::isfinite(f)) continue;
    for (int step = 0; step < 2; ++step) f = std::nextafter(f, 0.0f);
    for (int step = 0; step < 5; ++step, f = std::nextafter(f, INFINITY)) c(f);
  }
  EXPECT_EQ(c.failures, 0);
}

// All 2^32 Singles: minutes of work, run by hand after a change to either way
// (--gtest_also_run_disabled_tests --gtest_filter=*AllSingles*).
TEST(SingleTexts, DISABLED_AllSingles) {
  Compare c;
  uint32_t bits = 0;
  do c(std::bit_cast<float>(bits));
  while (++bits != 0 && c.failures < 10);
  EXPECT_EQ(c.failures, 0);
}
