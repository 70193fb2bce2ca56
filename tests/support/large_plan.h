// A plan of five floors filled to a part of the table limits, for the scene
// build's benchmarks and for the test that keeps that build's scene as it
// is: per floor, rooms of every kind with three-point rooms and treads, wall
// elements of every kind along the room grid, and hipped roofs of one module.
// At a fill of 100 % every floor's room and element tables are full and the
// roof lines fill their table.
#pragma once

#include <QPoint>
#include <array>
#include <cstdint>

#include "app/startup.h"
#include "cgbuild/buildcontext.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/planviews.h"
#include "plan/units.h"
#include "support/hipped_roofs.h"

namespace hx::test {

// Records per floor for `percent` of a table of `limit`.
inline int filled(int limit, int percent) { return limit * percent / 100; }

// The plan's settings and its rooms: per floor the first 80 % of the records
// are rooms (every tenth a three-point room), the rest treads.
inline void largeRooms(AppState& st, int percent = 100) {
  initPlanTables(st);
  resetPanelTables(st);
  initCgState(st, st.AppDir);
  const int16_t kihon[10] = {0, 500, 3000, 6000, 9000, 12000, 15000, 0, 105, 5};
  for (int i = 1; i <= 9; ++i) st.KihonSet(i) = kihon[i];
  st.CgSwitch(10) = 1;
  const int rooms = filled(MaxRooms, percent), treadsFrom = filled(800, percent);
  for (int f = 1; f <= 5; ++f) {
    for (int n = 1; n <= rooms; ++n) {
      const int x = (n % 40) * 480, y = (n / 40) * 480;
      std::array<int16_t, 8> r{};
      if (n > treadsFrom) {
        const int k = n - treadsFrom;
        r = encodeTreadRec({QPoint(x, y), QPoint(x + 480, y), QPoint(x + 480, y + 100), QPoint(x, y + 100)},
                           k % 40, k % 7 == 0);
      } else if (n % 10 == 0) {
        r = {int16_t(x), int16_t(y), int16_t(x + 480), int16_t(y), int16_t(n % 22 + 1), int16_t(x), int16_t(y + 480),
             10011};
      } else {
        r = {int16_t(x), int16_t(y), int16_t(x + 480), int16_t(y + 480), int16_t(n % 22 + 1), 0, 0, 11};
      }
      for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, f, n) = r[size_t(k)];
    }
    st.RoomCnt(f) = int16_t(rooms + 1);
  }
}

// Walls, sashes, doors, fixed windows, columns, hanging and waist walls along
// the room grid, one module long each: the first half along x, the second
// along y over the same cells.
inline void largeElements(AppState& st, int percent = 100) {
  const int elems = filled(MaxPlanElems, percent), half = elems / 2;
  for (int f = 1; f <= 5; ++f) {
    for (int n = 1; n <= elems; ++n) {
      const int cell = n % half, x = (cell % 40) * 480, y = (cell / 40) * 480;
      const bool alongX = n <= half;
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
    st.PlanElemCnt(f) = int16_t(elems + 1);
  }
}

// Hipped roofs laid over the first rooms of every floor, 25 per floor at 100 %
// (three lines to each facet: 100 lines per floor).
inline void largeRoofs(AppState& st, int percent = 100) {
  int n = 0;
  const int roofs = filled(25, percent);
  for (int f = 1; f <= 5; ++f)
    for (int r = 0; r < roofs; ++r) {
      const int x = (r % 5) * 960, y = (r / 5) * 960;
      const int e = heightCode(3000.0 * f + 500, 1820), t = heightCode(3000.0 * f + 1500, 1820);
      addHippedRoof(st, n, f, r, x, y, e, t);
    }
  st.RoofCnt(1) = int16_t(n + 1);
}

// A CG panel table full on each of five floors, for the panels phase alone:
// upright and flat pictures (`picture`, a stored path), clear ones 120 mm
// thick, columns, beams and triangles in a mix; ctx's plan is set up anew.
inline void largePanels(cg::BuildContext& ctx, const QString& picture) {
  SceneScope& st = ctx.plan;
  initPlanTables(st);
  resetPanelTables(st);
  initCgState(st, st.AppDir);
  st.ModuleLen = 1820;
  st.KihonSet(9) = 5;
  ctx.TexScale = float(TexScale(1820));
  const int kinds[8] = {1, 2, 3, 4, 5, 6, 8, 1};
  for (int f = 1; f <= 5; ++f) {
    for (int n = 1; n < MaxCgPanels; ++n) {
      const int k = kinds[n % 8];
      const float x = float((n % 50) * 480), y = float((n / 50) * 480 + (n % 3) * 100);
      const float v[10] = {x, y, x + 960, y + (n % 5 == 0 ? 300.0f : 0.0f), 2500, 2600, 500, 600, float(k),
                           k == 3 || k == 4 ? 120.0f : 25.0f};
      for (int i = 0; i < 10; ++i) st.CgPanelTbl(i + 1, f, n) = v[i];
      if (k == 8) st.CgPanelTbl(7, f, n) = x + 480, st.CgPanelTbl(8, f, n) = y + 480;
      if (k == 2 || k == 4) st.CgPanelTbl(5, f, n) = 900;
      st.CgPanelFile(f, n) = k == 5 || k == 6 ? QStringLiteral(" 39372") : picture;
    }
    st.CgPanelCnt(f) = MaxCgPanels - 1;
  }
}

inline void largePlan(AppState& st, int percent = 100) {
  largeRooms(st, percent);
  largeElements(st, percent);
  largeRoofs(st, percent);
}

}  // namespace hx::test
