// Square and round columns: their tops follow the roof over their corners,
// they are coloured and placed by the builder, and carry a dark cap.
#include <algorithm>
#include <array>

#include "platform/rm/primitives.h"
#include "cgbuild/parts/partrules.h"
#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {

struct Corners {
  std::array<float, 4> x{}, y{};
};

Corners probeCorners(float X1, float Y1, float TAT, float YAT) {
  Corners c;
  c.x = {X1 - YAT, X1 + YAT, X1 + YAT, X1 - YAT};
  c.y = {Y1 + TAT, Y1 + TAT, Y1 - TAT, Y1 - TAT};
  return c;
}

// The column height above its foot at a corner: the roof over it when there
// is one that stands above the floor, else the full height h2; capped at h2
// unless walls reach the roof.
float cornerTop(BuildContext& ctx, float px, float py, float h2) {
  float zero = 0;
  const float R = ctx.roofHeights->YchkLine(px, py, zero, px, py);
  float t = h2;
  if (R > 0) {
    const double level = ctx.CurFloor == 1 ? 0.0 : double(beamHeight(ctx.plan, ctx.CurFloor - 1));
    const float c = ctx.canvasMm(double(R) - level);
    if (c > 0) t = c;
  }
  if (ctx.cg()(CgSlot::WallsToRoof) == 0 && t > h2) t = h2;
  return t;
}

}  // namespace

rm::MeshBuilderRef Hasira(BuildContext& ctx, float X1, float Y1, float TAT, float YAT, float h1, float h2,
                          int16_t hflg) {
  ctx.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx.PartMB;
  rm::MeshBuilderRef cap = rm::CreateMeshBuilder();
  const Corners c = probeCorners(X1, Y1, TAT, YAT);
  std::array<float, 4> t{};
  for (size_t k = 0; k < 4; ++k) t[k] = cornerTop(ctx, c.x[k], c.y[k], h2);
  auto sx = [&](size_t k) { return ctx.sx(c.x[k]); };
  auto sz = [&](size_t k) { return ctx.sz(c.y[k]); };
  for (size_t k = 0; k < 4; ++k) mb.AddVertex(sx(k), ctx.scene(double(h1) + t[k]), sz(k));
  for (size_t k = 0; k < 4; ++k) mb.AddVertex(sx(k), ctx.scene(h1), sz(k));
  rm::AddBlockFaces2(mb);
  mb.GenerateNormals(0, 0, ctx.normals());
  const int row = hflg == 0 ? 3 : 4;
  mb.SetColorRGB(ctx.colour(row, 0), ctx.colour(row, 1), ctx.colour(row, 2));
  for (size_t k = 0; k < 4; ++k) cap->AddVertex(sx(k), float((double(h1) + t[k]) / 10.0 + kMarkLift), sz(k));
  rm::AddFace2(*cap, {0, 1, 2, 3});
  cap->GenerateNormals(0, 0, ctx.normals());
  cap->SetColorRGB(kMarkGrey, kMarkGrey, kMarkGrey);
  mb.AddMeshBuilder(std::move(*cap), 0);
  return ctx.PartMB;
}

rm::MeshBuilderRef HasiraO(BuildContext& ctx, float X1, float Y1, float TAT, float YAT, float h1, float h2) {
  ctx.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx.PartMB;
  rm::MeshBuilderRef cap = rm::CreateMeshBuilder();
  const Corners c = probeCorners(X1, Y1, TAT, YAT);
  // The lowest corner top: a corner without a roof counts as the full height.
  float m = cornerTop(ctx, c.x[0], c.y[0], h2);
  for (size_t k = 1; k < 4; ++k) m = std::min(m, cornerTop(ctx, c.x[k], c.y[k], h2));
  if (m == 0) m = h2;
  const float r = ctx.scene(TAT);
  rm::Cylinder(mb, 24, r, r, ctx.scene(m), ctx.normals());
  mb.SetColorRGB(ctx.colour(3, 0), ctx.colour(3, 1), ctx.colour(3, 2));
  const float px = ctx.sx(X1), pz = ctx.sz(Y1);
  mb.Translate(px, float(m / 20.0 + h1 / 10.0), pz);
  rm::Cylinder(*cap, 24, r, r, kMarkLift, ctx.normals());
  cap->SetColorRGB(kMarkGrey, kMarkGrey, kMarkGrey);
  cap->Translate(px, ctx.scene(double(h1) + m), pz);
  mb.AddMeshBuilder(std::move(*cap), 0);
  return ctx.PartMB;
}

}  // namespace hx::cg
