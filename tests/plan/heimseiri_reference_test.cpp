// The clean-up against a plain transcription of its rules, on random floors
// dense with crossings, touching ends and near columns.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/vb.h"
#include "plan/recordfiles.h"
#include "plan_fixture.h"

namespace hx {
namespace {

// The class is the kind's last two digits, so kind 301 counts as class 1 and kind 303 as class 3;
// the split pass reads the hundreds digit on its own.
int cls(int kind) { return kind % 100; }
// Entries of these classes stand at one point: where they meet a wall, the second corner is
// ignored and the first corner is used for both ends.
bool onePoint(int c) { return c == 3 || c == 9 || c == 10 || (c >= 12 && c <= 17); }
bool column(int c) { return c == 3 || c == 9 || c == 10; }

// Entry by entry, straight from the rules, on the table itself.
void referenceSeiri(PlanTables& t, int n) {
  auto& T = t.PlanElemTbl;
  // Pass one removes colliding columns by setting their kind to 0, so entries never move and
  // indexes stay valid. Counts are one past the last entry, so i and j run from 1 to PlanElemCnt -
  // 1, and each bound is tested after the body.
  for (int f = 1; f <= n; ++f) {
    for (int i = 1;; ++i) {
      if (column(cls(T(5, f, i)))) {
        for (int j = 1;; ++j) {
          if (j != i && column(cls(T(5, f, j)))) {
            const int ci = cls(T(5, f, i)), cj = cls(T(5, f, j));
            // Classes 9 and 10 drop any other column that has exactly the same first corner,
            // whatever its class. Otherwise, two columns collide when they are closer than 30 on
            // both axes.
            if ((ci == 9 || ci == 10) && T(1, f, i) == T(1, f, j) && T(2, f, i) == T(2, f, j)) {
              T(5, f, j) = 0;
            } else if (std::abs(T(1, f, i) - T(1, f, j)) < 30 && std::abs(T(2, f, i) - T(2, f, j)) < 30) {
              // Of two close columns of one class, j is removed. If their classes differ, i is
              // removed and its scan ends, since i no longer takes part.
              if (ci == cj) {
                T(5, f, j) = 0;
              } else {
                T(5, f, i) = 0;
                break;
              }
            }
          }
          if (j >= t.PlanElemCnt(f) - 1) break;
        }
      }
      if (i >= t.PlanElemCnt(f) - 1) break;
    }
  }
  for (int f = 1; f <= n; ++f) {
    for (int i = 1;; ++i) {
      const int kind = T(5, f, i);
      // Pass two splits only class-1 walls whose hundreds digit is not 3. It does so only while
      // the floor holds at most 3000 entries at the moment i is reached.
      if (t.PlanElemCnt(f) <= 3000 && cls(kind) == 1 && (kind / 100) % 10 != 3) {
        for (int j = 1;; ++j) {
          if (j != i && T(5, f, j) != 0) {
            const long long x1 = T(1, f, i), y1 = T(2, f, i), x2 = T(3, f, i), y2 = T(4, f, i);
            const long long jx1 = T(1, f, j), jy1 = T(2, f, j);
            const bool pt = onePoint(cls(T(5, f, j)));
            const long long jx2 = pt ? jx1 : T(3, f, j), jy2 = pt ? jy1 : T(4, f, j);
            // A bounding-box test comes first, and boxes that only touch still count as
            // overlapping.
            const bool overlap = std::max(jx1, jx2) >= std::min(x1, x2) && std::max(x1, x2) >= std::min(jx1, jx2) &&
                                 std::max(jy1, jy2) >= std::min(y1, y2) && std::max(y1, y2) >= std::min(jy1, jy2);
            if (overlap) {
              const long long dx = x2 - x1, dy = y2 - y1, dxj = jx2 - jx1, dyj = jy2 - jy1;
              double px = 0, py = 0;
              bool ok = false;
              // When j is a point, it splits i only if it satisfies i's line equation exactly. For
              // an upright wall, it must share i's x.
              if (dxj == 0 && dyj == 0) {
                px = static_cast<double>(jx1);
                py = static_cast<double>(jy1);
                ok = dx != 0 ? static_cast<double>(y1) + (static_cast<double>(dy) / static_cast<double>(dx)) * (px - static_cast<double>(x1)) == py
                             : jx1 == x1;
              } else {
                // Both lines are solved by Cramer's rule, and a det of 0 (parallel walls) never
                // splits. For i (0,0)–(100,0) and j (50,−50)–(50,50): cw 0, cj 5000, det 10000, so
                // the crossing is (50,0).
                const long long cw = dy * x1 - dx * y1, cj = dyj * jx1 - dxj * jy1, det = dx * dyj - dy * dxj;
                if (det != 0) {
                  px = static_cast<double>(dx * cj - dxj * cw) / static_cast<double>(det);
                  py = static_cast<double>(dy * cj - dyj * cw) / static_cast<double>(det);
                  ok = px >= std::min(jx1, jx2) && px <= std::max(jx1, jx2) && py >= std::min(jy1, jy2) && py <= std::max(jy1, jy2);
                }
              }
              ok = ok && px >= std::min(x1, x2) && px <= std::max(x1, x2) && py >= std::min(y1, y2) && py <= std::max(y1, y2);
              // A crossing within 20 of either end of i on both axes counts as a touching end, not
              // a split.
              const bool nearEnd = (std::fabs(x1 - px) < 20 && std::fabs(y1 - py) < 20) || (std::fabs(x2 - px) < 20 && std::fabs(y2 - py) < 20);
              if (ok && !nearEnd) {
                // The far half is appended at index c with i's end point, kind and fields 6 to 8,
                // then i is cut short at the crossing. In the example, i becomes (0,0)–(50,0) and
                // the new entry (50,0)–(100,0). The count grows, so later iterations also visit
                // the new piece.
                const int c = t.PlanElemCnt(f);
                const auto rx = static_cast<int16_t>(roundEven(px)), ry = static_cast<int16_t>(roundEven(py));
                T(1, f, c) = rx;
                T(2, f, c) = ry;
                for (int k = 3; k <= 8; ++k) T(k, f, c) = T(k, f, i);
                t.PlanElemCnt(f) = static_cast<int16_t>(c + 1);
                T(3, f, i) = rx;
                T(4, f, i) = ry;
              }
            }
          }
          if (j >= t.PlanElemCnt(f) - 1) break;
        }
      }
      if (i >= t.PlanElemCnt(f) - 1) break;
    }
  }
}

TEST(HeimSeiriReference, RandomFloorsMatchTheRules) {
  std::mt19937 rng(20261212);
  // Repeats weight the draw toward plain walls and columns. 301 and 303 exercise the hundreds
  // digit, 0 is an entry already removed, and 12 is a one-point entry that is not a column.
  const int kinds[] = {1, 1, 1, 1, 3, 3, 9, 10, 12, 4, 301, 303, 2, 0, 5, 11};
  int pieces = 0, removed = 0;
  for (int round = 0; round < 40; ++round) {
    AppState a;
    initPlanTables(a);
    // Plenty of room: the reference does not stop at a full table.
    a.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{0, 30000});
    const int n = 20 + static_cast<int>(rng() % 120);
    const int span = 200 + static_cast<int>(rng() % 2000);
    for (int f = 1; f <= 3; ++f) {
      for (int e = 1; e <= n; ++e) {
        const int kind = kinds[rng() % std::size(kinds)];
        // Coordinates step by 10 and shift down by a third of the span, so some are negative. The
        // coarse grid makes shared corners and exact crossings common.
        auto coord = [&] { return static_cast<int16_t>(static_cast<int>(rng() % static_cast<unsigned>(span)) / 10 * 10 - span / 3); };
        const int16_t x1 = coord(), y1 = coord();
        int16_t x2 = coord(), y2 = coord();
        if (rng() % 3 == 0) x2 = x1;  // upright walls
        if (rng() % 3 == 0) y2 = y1;  // level walls
        const int16_t v[9] = {x1, y1, x2, y2, static_cast<int16_t>(kind), static_cast<int16_t>(e), 7, 8,
                              static_cast<int16_t>(rng() % 5)};
        for (int i = 1; i <= 9; ++i) a.PlanElemTbl(i, f, e) = v[i - 1];
      }
      a.PlanElemCnt(f) = static_cast<int16_t>(n + 1);
    }
    const AppState before = a;
    AppState b = a;
    HeimSeiri(a, 3);
    referenceSeiri(b, 3);
    for (int f = 1; f <= 3; ++f) {
      ASSERT_EQ(a.PlanElemCnt(f), b.PlanElemCnt(f)) << "round " << round << " floor " << f;
      // Each split appends exactly one entry, so the growth of the count past n + 1 is the number
      // of pieces made.
      pieces += a.PlanElemCnt(f) - (n + 1);
      for (int e = 1; e <= n; ++e) removed += a.PlanElemTbl(5, f, e) == 0 && before.PlanElemTbl(5, f, e) != 0;
      for (int e = 1; e < a.PlanElemCnt(f); ++e)
        for (int i = 1; i <= 9; ++i)
          ASSERT_EQ(a.PlanElemTbl(i, f, e), b.PlanElemTbl(i, f, e)) << "round " << round << " floor " << f << " entry " << e;
    }
  }
  // The floors did give the rules work.
  EXPECT_GT(pieces, 1000);
  EXPECT_GT(removed, 200);
}

}  // namespace
}  // namespace hx
