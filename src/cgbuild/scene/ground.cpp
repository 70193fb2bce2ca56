// The ground: the centre of the scene from floor 1's rooms, and one slab at
// height 0 reaching 5 scene units beyond them.
#include <algorithm>
#include <cmath>

#include "base/paths.h"
#include "base/vb.h"
#include "platform/rm/primitives.h"
#include "cgbuild/scene/phases.h"

namespace hx::cg {

namespace {
constexpr float kStartBound = 900;   // the box starts inverted at ±900 scene units
constexpr float kGroundMargin = 5;   // the ground reaches this far beyond the rooms

struct Box {
  float minX = kStartBound, maxX = -kStartBound, minZ = kStartBound, maxZ = -kStartBound;
  void add(float x, float z) {
    if (maxX < x) maxX = x;
    if (maxZ < z) maxZ = z;
    if (minX > x) minX = x;
    if (minZ > z) minZ = z;
  }
};

Box floorOneBox(BuildContext& ctx) {
  Box b;
  ctx.CurFloor = 1;
  for (ctx.CurStep = 1; ctx.CurStep <= roomCount(ctx.plan, 1); ++ctx.CurStep) {
    const Room r = room(ctx.plan, 1, ctx.CurStep);
    if (r.form == RoomForm::Deleted || r.form == RoomForm::Tread) continue;
    b.add(float(SceneUnits::rawX(r.x1)), float(SceneUnits::rawZ(r.y1)));
    b.add(float(SceneUnits::rawX(r.x2)), float(SceneUnits::rawZ(r.y2)));
    // The third corner counts in whole scene units.
    if (r.form == RoomForm::Triangle) b.add(float(cint(SceneUnits::rawX(r.x3))), float(cint(SceneUnits::rawZ(r.y3))));
  }
  return b;
}
}  // namespace

void groundPhase(BuildContext& ctx) {
  Box b = floorOneBox(ctx);
  const float halfW = (b.maxX - b.minX) / 2, halfD = (b.maxZ - b.minZ) / 2;
  ctx.OffX = b.maxX - halfW;
  ctx.OffY = b.maxZ - halfD;
  float maxX = b.maxX - ctx.OffX + kGroundMargin, minX = b.minX - ctx.OffX - kGroundMargin;
  float maxZ = b.maxZ - ctx.OffY + kGroundMargin, minZ = b.minZ - ctx.OffY - kGroundMargin;
  // Without a room the box stays inverted; the ground still faces up.
  if (minX > maxX) std::swap(minX, maxX);
  if (minZ > maxZ) std::swap(minZ, maxZ);

  ctx.GroundMB = rm::CreateMeshBuilder();
  if (ctx.cg()(CgSlot::Ground) != 1) return;
  rm::MeshBuilder& g = *ctx.GroundMB;
  g.AddVertex(minX, 0, minZ);
  g.AddVertex(minX, 0, maxZ);
  g.AddVertex(maxX, 0, maxZ);
  g.AddVertex(maxX, 0, minZ);
  rm::AddFace(g, {0, 1, 2, 3});
  g.GenerateNormals(0, 0, ctx.normals());
  const bool textured = ctx.plan.TexOn(5) != 0 && ctx.cg()(CgSlot::NoTextures) != 1;
  const QString& path = ctx.plan.TexName(5);
  const int idx = textured && FileCheck(path) != 0 ? ctx.tex.txchk(path, ctx.skipped) : -1;
  if (idx < 0) {
    g.SetColorRGB(ctx.colour(6, 0), ctx.colour(6, 1), ctx.colour(6, 2));
    return;
  }
  g.SetTexture(ctx.tex.TexObj(idx));
  ctx.TexSize[5] = 1;
  for (int k = 0; k < 4; ++k) {
    const rm::Vec3 p = g.GetVertex(k);
    g.SetTextureCoordinates(k, p.x / ctx.TexScale, 1 - p.z / ctx.TexScale);
  }
}

}  // namespace hx::cg
