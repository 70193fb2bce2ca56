// Closing up the roof numbers and packing the roof tables after a roof has
// been deleted.
#include <algorithm>

#include "plan/tables.h"
#include "stages/roof/roofengine.h"

namespace hx {

using namespace roof;

namespace {

// Moves the live entries down in their order, clears the rest (and the entry
// after the last one when the table has it), and returns the new counter.
int16_t pack(VbArray<int16_t, 2>& tbl, int count) {
  int d = 1;
  for (int i = 1; i <= count; ++i) {
    if (tbl(7, i) <= 0) continue;
    if (d != i)
      for (int f = 1; f <= 9; ++f) tbl(f, d) = tbl(f, i);
    ++d;
  }
  for (int i = d; i <= std::max(count, d); ++i)
    if (tbl.has(9, i))
      for (int f = 1; f <= 9; ++f) tbl(f, i) = 0;
  return to16(d);
}

}  // namespace

void YaneSeiri(PlanTables& t) {
  const int lines = roofLineCount(t), tiles = tileLineCount(t);
  const int next = nextRoofNo(t);
  auto roofOf = [&](int i) { return roofLine(t, i); };
  auto used = [&](int k) {
    for (int i = 1; i <= std::max(lines, 1); ++i) {
      if (!t.RoofLineTbl.has(7, i)) break;
      const RoofLine l = roofOf(i);
      if (l.live && l.roof == k) return true;
    }
    return false;
  };
  const int n = next - 1;
  int k = 1;
  while (used(k) && k < n) ++k;
  if (!used(k)) {
    int m = k, target = k;
    bool found = false;
    for (;;) {
      for (int i = 1; i <= lines; ++i) {
        const RoofLine l = roofOf(i);
        if (l.live && l.roof == m + 1) {
          t.RoofLineTbl(7, i) = encodeRoofKind(target, l.edge);
          found = true;
        }
      }
      if (found)
        for (int i = 1; i <= tiles; ++i)
          if (t.RoofAuxTbl(7, i) == m + 1) t.RoofAuxTbl(7, i) = to16(target);
      if (m + 1 < n) {
        ++m;
        if (found) ++target, found = false;
        continue;
      }
      int high = 0;
      for (int i = 1; i <= lines; ++i)
        if (roofOf(i).live) high = std::max(high, roofOf(i).roof);
      t.RoofCnt(3) = to16(high + 1);
      break;
    }
  }
  t.RoofCnt(1) = pack(t.RoofLineTbl, lines);
  t.RoofCnt(2) = pack(t.RoofAuxTbl, tiles);
}

}  // namespace hx
