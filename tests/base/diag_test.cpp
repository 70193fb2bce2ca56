/*
 * Checks what happens when an index falls outside a VbArray's bounds. Each such index, single or
 * part of a storeRun, raises err::Subscript and adds one slip to diag::slips(), and a run with any
 * index outside stores nothing. A second part checks that each missing hook is counted once per
 * note.
 */
#include <gtest/gtest.h>

#include "base/diag.h"
#include "base/vbarray.h"
#include "support/expect_diag.h"

using namespace hx;

TEST(IndexSlips, EveryFailure9IsCountedWhereverItIsCaught) {
  test::ExpectSlips expect;
  VbArray<int16_t, 2> t(Range{1, 3}, Range{0, 2});
  struct Case {
    int a, b;
  } const outside[] = {{0, 0}, {4, 0}, {1, -1}, {1, 3}};
  for (const Case& c : outside) {
    const int64_t before = diag::slips();
    try {
      t(c.a, c.b) = 1;
      ADD_FAILURE() << "no failure for " << c.a << "," << c.b;
    } catch (const VbError& e) {
      EXPECT_EQ(e.code(), err::Subscript);
    }
    EXPECT_EQ(diag::slips(), before + 1) << c.a << "," << c.b;
  }
  // Inside the bounds nothing is counted; other failures are not slips.
  const int64_t before = diag::slips();
  // Index (3, 2) is the upper corner of 1..3 by 0..2, so it is inside and counts nothing.
  t(3, 2) = 5;
  EXPECT_THROW(raise(err::Overflow), VbError);
  EXPECT_EQ(diag::slips(), before);
  EXPECT_THROW(raise(err::Subscript, "explicit"), VbError);
  // Five slips: the four indices outside plus the explicit Subscript raise, which counts too.
  EXPECT_EQ(expect.count(), 5);
}

TEST(IndexSlips, TheMessageNamesIndexAndBounds) {
  test::ExpectSlips expect;
  VbArray<int16_t, 3> t(Range{1, 9}, Range{1, 5}, Range{0, 3000});
  try {
    (void)t(1, 2, 3001);
    FAIL();
  } catch (const VbError& e) {
    EXPECT_STREQ(e.what(), "index 3001 outside 0..3000 in dimension 3");
  }
}

// A run along the first dimension lands on the places one store at a time
// would, and a run with any place outside the bounds writes nothing.
TEST(IndexSlips, ARunIsStoredWholeOrNotAtAll) {
  test::ExpectSlips expect;
  VbArray<float, 3> t(Range{1, 4}, Range{1, 2}, Range{0, 3});
  const float v[3] = {1.5f, 2.5f, 3.5f};
  // The run starts at first index 2 and puts v[0..2] at k = 2, 3, 4 with f = 2 and e = 3.
  t.storeRun(2, std::span<const float>(v), 2, 3);
  for (int k = 1; k <= 4; ++k)
    for (int f = 1; f <= 2; ++f)
      for (int e = 0; e <= 3; ++e) {
        const bool in = f == 2 && e == 3 && k >= 2;
        EXPECT_EQ(t(k, f, e), in ? v[k - 2] : 0.0f) << k << "," << f << "," << e;
      }
  struct Case {
    int first, f, e;
  } const outside[] = {{3, 1, 0}, {0, 1, 0}, {1, 3, 0}, {1, 1, 4}, {1, 0, -1}};
  for (const Case& c : outside) {
    VbArray<float, 3> u(Range{1, 4}, Range{1, 2}, Range{0, 3});
    EXPECT_THROW(u.storeRun(c.first, std::span<const float>(v), c.f, c.e), VbError) << c.first;
    for (float x : u.raw()) EXPECT_EQ(x, 0.0f) << c.first << "," << c.f << "," << c.e;
  }
  // One slip for each of the five failing runs; the first run adds none.
  EXPECT_EQ(expect.count(), 5);
}

TEST(MissingHooks, AreCountedOnePerOccurrence) {
  test::ExpectMissingHooks expect;
  diag::noteMissingHook("test hook");
  diag::noteMissingHook("test hook");
  EXPECT_EQ(expect.count(), 2);
}
