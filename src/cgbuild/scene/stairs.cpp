// Stair steps: each tread record of the room table becomes a block one rise
// high at the height of its step.
#include <array>
#include <cmath>

#include "base/vb.h"
#include "platform/rm/primitives.h"
#include "cgbuild/scene/phases.h"

namespace hx::cg {

namespace {
constexpr int kTreadOffset = 10000;  // every field but the first holds its value plus this
constexpr double kRisesPerStorey = 13;
}  // namespace

Tread decodeTread(const BuildContext& ctx, int floor, int n) {
  const TreadRec rec = treadRec(ctx.plan, floor, n);
  Tread r;
  for (size_t k = 0; k < 4; ++k) r.x[k] = rec.corners[k].x(), r.y[k] = rec.corners[k].y();
  // The 3D steps count corner 3's y and corner 4's x (fields 6 and 7) in
  // whole canvas units.
  const auto& t = ctx.plan.RoomTbl;
  r.y[2] = 10 * std::abs(int(canvasRounded(t(6, floor, n)))) - kTreadOffset;
  r.x[3] = 10 * std::abs(int(canvasRounded(t(7, floor, n)))) - kTreadOffset;
  r.step = rec.step;
  r.dir = rec.down ? -1 : 1;
  return r;
}

void buildStairStep(BuildContext& ctx) {
  const int floor = ctx.CurFloor;
  const Tread tr = decodeTread(ctx, floor, ctx.CurStep);
  const double base = FloorBase(ctx.plan, floor);
  const double rise = StoreyHeight(ctx.plan, floor) / kRisesPerStorey;
  const float top = ctx.scene(base + rise * tr.step * tr.dir);
  const float bottom = float(top - rise / 10.0);
  ctx.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx.PartMB;
  for (float h : {top, bottom})
    for (size_t k = 0; k < 4; ++k)
      mb.AddVertex(float(ctx.units().x(tr.x[k])), h, float(ctx.units().z(tr.y[k])));
  rm::AddBlockFaces2(mb);
  mb.GenerateNormals(0, 0, ctx.normals());
  mb.SetColorRGB(0.8f, 0.6f, 0);
  ctx.HouseMB->AddMeshBuilder(mb, 0);
}

}  // namespace hx::cg
