/*
 * Checks that JisToSjis rewrites a JIS code in place as Shift-JIS for the handled rows and leaves
 * every other code as it was, with each case run a second time on the result.
 */
#include <gtest/gtest.h>

#include "plan/jis.h"

namespace hx {
namespace {

TEST(JisToSjis, ConvertsJisRowsAndLeavesOtherCodes) {
  const struct {
    uint16_t in, out;
  } cases[] = {
      {0x2121, 0x8140}, {0x2422, 0x82A0}, {0x3021, 0x889F}, {0x5F21, 0xE040}, {0x7C7E, 0xEEFC},
      {0x2821, 0x2821}, {0x0041, 0x0041}, {0x82A0, 0x82A0}, {0x247F, 0x82FD}, {0x21FF, 0x811F},
      {0x2F21, 0x2F21}, {0x7D21, 0x7D21}, {0x2021, 0x2021}, {0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    // The code goes in as a signed 16-bit reference, so inputs at or above 0x8000, such as 0x82A0
    // and 0xFFFF, arrive negative and must still come back unchanged.
    int16_t code = static_cast<int16_t>(c.in);
    JisToSjis(code);
    EXPECT_EQ(static_cast<uint16_t>(code), c.out) << std::hex << c.in;
    JisToSjis(code);  // twice does no harm
    EXPECT_EQ(static_cast<uint16_t>(code), c.out) << std::hex << c.in;
  }
}

}  // namespace
}  // namespace hx
