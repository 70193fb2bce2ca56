// What the fittings stage stores in an opening: fields 6 to 8 of its plan
// element. The new field 6 is computed in 32 bits from the opening's code so
// that a value no field can hold is refused, not wrapped.
#pragma once

#include <cstdint>

#include "base/vb.h"
#include "plan/planviews.h"

namespace hx {

// An exterior setting or entrance side panel: the drawing stage's part, the
// side digit and an accessory number.
inline int64_t exteriorCode(const OpeningCode& c, int side, int no) {
  return int64_t{c.drawingPart()} * 1000 + side * 100 + no;
}
// A registered fitting: the side digit is kept.
inline int64_t registeredCode(const OpeningCode& c, int r) {
  return idiv(int64_t{c.value}, 100) * 100 + r;
}

// Writes fields 6 to 8 of an opening; false, writing nothing, when a value
// does not fit 16 bits.
inline bool writeSetting(PlanTables& t, int floor, int e, int64_t f6, int64_t f7, int64_t f8) {
  if (!fits16(f6) || !fits16(f7) || !fits16(f8)) return false;
  t.PlanElemTbl(6, floor, e) = static_cast<int16_t>(f6);
  t.PlanElemTbl(7, floor, e) = static_cast<int16_t>(f7);
  t.PlanElemTbl(8, floor, e) = static_cast<int16_t>(f8);
  return true;
}

}  // namespace hx
