// The plan of the whole-scene benchmarks: five floors with full room and
// element tables and 100 roof lines each (the build's table limits).
#pragma once

#include <QPoint>
#include <array>

#include "app/startup.h"
#include "cgsettings/cgfiles.h"
#include "hipped_roofs.h"
#include "plan/cgkfile.h"
#include "plan/planviews.h"
#include "plan/units.h"

namespace hx::bench {

inline void fullPlan(hx::AppState& st) {
  hx::initPlanTables(st);
  hx::resetPanelTables(st);
  hx::initCgState(st, st.AppDir);
  const int16_t kihon[10] = {0, 500, 3000, 6000, 9000, 12000, 15000, 0, 105, 5};
  for (int i = 1; i <= 9; ++i) st.KihonSet(i) = kihon[i];
  st.CgSwitch(10) = 1;
  for (int f = 1; f <= 5; ++f) {
    for (int n = 1; n <= hx::MaxRooms; ++n) {
      const int x = (n % 40) * 480, y = (n / 40) * 480;
      std::array<int16_t, 8> r{};
      if (n > 800) {
        const int k = n - 800;
        r = hx::encodeTreadRec({QPoint(x, y), QPoint(x + 480, y), QPoint(x + 480, y + 100), QPoint(x, y + 100)},
                               k % 40, k % 7 == 0);
      } else if (n % 10 == 0) {
        r = {int16_t(x), int16_t(y), int16_t(x + 480), int16_t(y), int16_t(n % 22 + 1), int16_t(x), int16_t(y + 480),
             10011};
      } else {
        r = {int16_t(x), int16_t(y), int16_t(x + 480), int16_t(y + 480), int16_t(n % 22 + 1), 0, 0, 11};
      }
      for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, f, n) = r[size_t(k)];
    }
    st.RoomCnt(f) = hx::MaxRooms + 1;
  }
}

// Every floor's element table full: walls, sashes, doors, fixed windows,
// columns, hanging and waist walls along the room grid, one module long each.
inline void fullElements(hx::AppState& st) {
  for (int f = 1; f <= 5; ++f) {
    for (int n = 1; n <= hx::MaxPlanElems; ++n) {
      const int cell = n % 1500, x = (cell % 40) * 480, y = (cell / 40) * 480;
      const bool alongX = n <= 1500;
      const int16_t kinds[10] = {1, 1, 1, 1, 2, 4, 6, 3, 8, 18};
      const int16_t kind = kinds[n % 10];
      std::array<int16_t, 8> e{int16_t(x), int16_t(y), int16_t(alongX ? x + 480 : x), int16_t(alongX ? y : y + 480),
                               kind, 0, 0, 0};
      if (kind == 3) e[2] = e[0], e[3] = e[1];
      if (kind == 2) e[5] = 2000, e[6] = 1100, e[7] = 1800;
      if (kind == 4) e[6] = 2000, e[7] = 2000;
      if (kind == 6) e[6] = 600, e[7] = 1800;
      for (int k = 0; k < 8; ++k) st.PlanElemTbl(k + 1, f, n) = e[size_t(k)];
    }
    st.PlanElemCnt(f) = hx::MaxPlanElems + 1;
  }
}

// 100 roof lines per floor: 25 hipped roofs of one module square, three
// lines to each of their four facets, laid over the first rooms.
inline void roofsOnEveryFloor(hx::AppState& st) {
  int n = 0;
  for (int f = 1; f <= 5; ++f)
    for (int r = 0; r < 25; ++r) {
      const int x = (r % 5) * 960, y = (r / 5) * 960;
      const int e = hx::heightCode(3000.0 * f + 500, 1820), t = hx::heightCode(3000.0 * f + 1500, 1820);
      hx::bench::addHippedRoof(st, n, f, r, x, y, e, t);
    }
  st.RoofCnt(1) = int16_t(n + 1);
}

inline void wholePlan(hx::AppState& st) {
  fullPlan(st);
  fullElements(st);
  roofsOnEveryFloor(st);
}

}  // namespace hx::bench
