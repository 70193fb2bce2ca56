// The plan element fields the fittings stage reads and writes, and the digits
// of field 6: the drawing stage's part (thousands up), the side digit
// (hundreds) and the accessory or registered fitting number (last two).
// Values are computed in 32 bits; callers check that they fit before storing.
#pragma once

#include <cstdint>

#include "app/state.h"
#include "base/vb.h"

namespace hx {

struct OpeningFields {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, kind = 0, f6 = 0, f7 = 0, f8 = 0;
};

inline OpeningFields readOpening(const AppState& st, int floor, int e) {
  const auto& t = st.PlanElemTbl;
  return {t(1, floor, e), t(2, floor, e), t(3, floor, e), t(4, floor, e),
          t(5, floor, e), t(6, floor, e), t(7, floor, e), t(8, floor, e)};
}

// Openings take a fitting: sliding sash, door, single sliding sash, fixed
// light, shutter and folding door, in their bay-window forms too.
inline bool isOpeningKind(int kind) {
  if (kind == 0) return false;
  switch (imod(static_cast<int64_t>(kind), 100)) {
    case 2: case 4: case 5: case 6: case 7: case 11: return true;
    default: return false;
  }
}
inline bool isBayWindow(int kind) { return idiv(imod(static_cast<int64_t>(kind), 1000), 100) == 3; }

inline int sideDigit(int f6) { return static_cast<int>(imod(idiv(static_cast<int64_t>(f6), 100), 10)); }
inline int settingNumber(int f6) { return static_cast<int>(imod(static_cast<int64_t>(f6), 100)); }
// An exterior setting or entrance side panel: the drawing part, a side digit
// and an accessory number.
inline int32_t exteriorCode(int f6, int side, int no) {
  return static_cast<int32_t>(idiv(static_cast<int64_t>(f6), 1000) * 1000 + side * 100 + no);
}
// A registered fitting: the side digit is kept.
inline int32_t registeredCode(int f6, int r) {
  return static_cast<int32_t>(idiv(static_cast<int64_t>(f6), 100) * 100 + r);
}

// Writes fields 6 to 8 of the opening; the values must fit 16 bits.
inline void writeSetting(AppState& st, int floor, int e, int32_t f6, int32_t f7, int32_t f8) {
  st.PlanElemTbl(6, floor, e) = to16(f6);
  st.PlanElemTbl(7, floor, e) = to16(f7);
  st.PlanElemTbl(8, floor, e) = to16(f8);
}

}  // namespace hx
