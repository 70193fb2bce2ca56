// What the scene build tests start from: a build context whose plan has the
// tables sized and the settings of a new program, small helpers to place
// rooms, treads and walls, and readers of a mesh builder's faces.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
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

// How many faces of `mb` the segment from a to b crosses, a face met on an
// edge included: a two-sided face counts twice, so a wall slab's two halves
// count 8. For convex faces.
inline int facesCrossed(const rm::MeshBuilder& mb, rm::Vec3 a, rm::Vec3 b) {
  const std::vector<rm::Vec3>& p = mb.positions();
  auto sub = [](rm::Vec3 u, rm::Vec3 v) { return std::array<double, 3>{double(u.x) - v.x, double(u.y) - v.y, double(u.z) - v.z}; };
  auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  auto cross = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return std::array<double, 3>{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  };
  int hits = 0;
  for (const rm::FaceData& f : mb.faces()) {
    const size_t k = f.corners.size();
    if (k < 3) continue;
    std::array<double, 3> n{0, 0, 0};
    for (size_t i = 0; i < k; ++i) {
      const rm::Vec3 u = p[size_t(f.corners[i].v)], v = p[size_t(f.corners[(i + 1) % k].v)];
      n[0] += (double(u.y) - v.y) * (double(u.z) + v.z);
      n[1] += (double(u.z) - v.z) * (double(u.x) + v.x);
      n[2] += (double(u.x) - v.x) * (double(u.y) + v.y);
    }
    const rm::Vec3 o = p[size_t(f.corners[0].v)];
    const double da = dot(n, sub(a, o)), db = dot(n, sub(b, o));
    if ((da > 0) == (db > 0) || da == db) continue;
    const double t = da / (da - db);
    const rm::Vec3 q{float(a.x + t * (double(b.x) - a.x)), float(a.y + t * (double(b.y) - a.y)),
                     float(a.z + t * (double(b.z) - a.z))};
    bool inside = true;
    for (size_t i = 0; i < k && inside; ++i) {
      const rm::Vec3 u = p[size_t(f.corners[i].v)], v = p[size_t(f.corners[(i + 1) % k].v)];
      inside = dot(cross(sub(v, u), sub(q, u)), n) >= -1e-9 * dot(n, n);
    }
    hits += inside ? 1 : 0;
  }
  return hits;
}

// The faces of a level segment across a wall line: through the point
// (x, y) of the plan (stored units) at scene height h, square to the
// direction (dx, dy) of the plan, reaching `reach` scene units to each side.
inline int facesAcross(const cg::BuildContext& ctx, const rm::MeshBuilder& mb, double x, double y, double dx,
                       double dy, double h, double reach = 0.8) {
  const double L = std::sqrt(dx * dx + dy * dy);
  // Plan y runs against scene z: the square in the scene is (dy, dx).
  const double nx = dy / L * reach, nz = dx / L * reach;
  const double sx = x / 100 - ctx.OffX, sz = -y / 100 - ctx.OffY;
  return facesCrossed(mb, {float(sx - nx), float(h), float(sz - nz)}, {float(sx + nx), float(h), float(sz + nz)});
}

// The faces of a builder by corner positions, texture coordinates, colour
// and picture, in an order of their own: two builds that made the same
// parts in another order have the same set.
inline std::vector<std::pair<std::vector<double>, QString>> faceSet(const rm::MeshBuilder& mb) {
  std::vector<std::pair<std::vector<double>, QString>> out;
  for (const rm::FaceData& f : mb.faces()) {
    std::vector<double> v{double(f.colour)};
    for (const rm::Corner& c : f.corners) {
      const rm::Vec3 q = mb.GetVertex(c.v);
      float u = 0, w = 0;
      mb.GetTextureCoordinates(c.v, u, w);
      v.insert(v.end(), {q.x, q.y, q.z, u, w});
    }
    out.emplace_back(std::move(v), f.texture ? f.texture->GetName() : QString());
  }
  std::sort(out.begin(), out.end());
  return out;
}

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
