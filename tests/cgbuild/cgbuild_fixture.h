// What the scene build tests start from: a build context whose plan has the
// tables sized and the settings of a new program, small helpers to place
// rooms, treads and walls, and readers of a mesh builder's faces.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <array>
#include <vector>

#include "app/startup.h"
#include "cgbuild/buildcontext.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/planviews.h"

namespace hx::test {

inline void initCgPlan(SceneScope& st) {
  initPlanTables(st);
  resetPanelTables(st);
  initCgState(st, st.AppDir);
  st.KihonSet(1) = 500;
  st.KihonSet(2) = 3000;
  st.KihonSet(3) = 6000;
  st.KihonSet(4) = 9000;
  st.KihonSet(5) = 12000;
  st.KihonSet(6) = 15000;
  st.KihonSet(8) = 105;
  st.KihonSet(9) = 2;
  st.ModuleLen = 1820;
}

// Appends a room record (stored units) to a floor.
inline void addRoom(PlanTables& t, int floor, std::array<int16_t, 8> f) {
  const int n = t.RoomCnt(floor);
  for (int k = 0; k < 8; ++k) t.RoomTbl(k + 1, floor, n) = f[size_t(k)];
  t.RoomCnt(floor) = int16_t(n + 1);
}
inline void addRect(PlanTables& t, int floor, int x1, int y1, int x2, int y2, int kind) {
  addRoom(t, floor, {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), int16_t(kind), 0, 0, 11});
}
inline void addTriangle(PlanTables& t, int floor, QPoint a, QPoint b, QPoint c, int kind) {
  addRoom(t, floor, {int16_t(a.x()), int16_t(a.y()), int16_t(b.x()), int16_t(b.y()), int16_t(kind), int16_t(c.x()),
                     int16_t(c.y()), 10011});
}
inline void addTread(PlanTables& t, int floor, const std::array<QPoint, 4>& c, int step, bool down = false) {
  addRoom(t, floor, encodeTreadRec(c, step, down));
}
inline void addElem(PlanTables& t, int floor, int x1, int y1, int x2, int y2, int kind) {
  const int n = t.PlanElemCnt(floor);
  const int16_t f[5] = {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), int16_t(kind)};
  for (int k = 0; k < 5; ++k) t.PlanElemTbl(k + 1, floor, n) = f[k];
  t.PlanElemCnt(floor) = int16_t(n + 1);
}

inline std::vector<rm::Vec3> vertices(const rm::MeshBuilder& mb) { return mb.positions(); }

inline std::vector<std::vector<int>> faceIndices(const rm::MeshBuilder& mb) {
  std::vector<std::vector<int>> out;
  for (const rm::FaceData& f : mb.faces()) {
    std::vector<int> v;
    for (const rm::Corner& c : f.corners) v.push_back(c.v);
    out.push_back(v);
  }
  return out;
}

// The faces of a block of eight vertices added double-sided: each face then
// its reverse.
inline std::vector<std::vector<int>> doubleSided(std::initializer_list<std::vector<int>> faces) {
  std::vector<std::vector<int>> out;
  for (const auto& f : faces) {
    out.push_back(f);
    out.emplace_back(f.rbegin(), f.rend());
  }
  return out;
}
inline const std::vector<std::vector<int>>& blockFaces2() {
  static const auto f = doubleSided(
      {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}});
  return f;
}

inline uint32_t rgb(float r, float g, float b) { return rm::packRgba(r, g, b, 1); }

class CgTest : public ::testing::Test {
 protected:
  CgTest() { initCgPlan(ctx.plan); }
  cg::BuildContext ctx;
  SceneScope& st() { return ctx.plan; }
};

#define EXPECT_VEC(v, X, Y, Z)                 \
  do {                                         \
    const rm::Vec3 vv_ = (v);                  \
    EXPECT_NEAR(vv_.x, (X), 1e-4) << "x";      \
    EXPECT_NEAR(vv_.y, (Y), 1e-4) << "y";      \
    EXPECT_NEAR(vv_.z, (Z), 1e-4) << "z";      \
  } while (0)

}  // namespace hx::test
