// Stair steps: each tread record of the room table becomes a block one rise
// high at the height of its step.
#include <array>
#include <cmath>

#include "base/vb.h"
#include "cgbuild/parts/meshprims.h"
#include "cgbuild/scene/phases.h"

namespace hx::cg {

namespace {
constexpr int kTreadOffset = 10000;  // every field but the first holds its value plus this
constexpr double kRisesPerStorey = 13;
}  // namespace

Tread decodeTread(const BuildContext& ctx, int floor, int n) {
  const auto& t = ctx.plan.RoomTbl;
  const int f1 = t(1, floor, n), f2 = t(2, floor, n), f3 = t(3, floor, n), f4 = t(4, floor, n);
  const int f5 = t(5, floor, n), f6 = t(6, floor, n), f7 = t(7, floor, n), f8 = t(8, floor, n);
  // Fields 6 and 7 count in whole canvas units.
  const int g6 = cint(f6 / 10.0), g7 = cint(f7 / 10.0);
  Tread r;
  r.x = {double(f1), double(std::abs(f3) - kTreadOffset), double(std::abs(f5) - kTreadOffset),
         double(10 * std::abs(g7) - kTreadOffset)};
  r.y = {double(std::abs(f2) - kTreadOffset), double(std::abs(f4) - kTreadOffset),
         double(10 * std::abs(g6) - kTreadOffset), double(std::abs(f8) - kTreadOffset)};
  r.step = (f8 > 0 ? 1 : 0) + (g7 > 0 ? 2 : 0) + (g6 > 0 ? 4 : 0) + (f5 > 0 ? 8 : 0) + (f4 > 0 ? 16 : 0) +
           (f3 > 0 ? 32 : 0);
  r.dir = f2 > 0 ? 1 : -1;
  return r;
}

void buildStairStep(BuildContext& ctx) {
  const int floor = ctx.CurFloor;
  const Tread tr = decodeTread(ctx, floor, ctx.CurStep);
  const double base = FloorBase(ctx, floor);
  const double rise = StoreyHeight(ctx, floor) / kRisesPerStorey;
  const float top = float((base + rise * tr.step * tr.dir) / 10.0);
  const float bottom = float(top - rise / 10.0);
  ctx.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx.PartMB;
  for (float h : {top, bottom})
    for (size_t k = 0; k < 4; ++k)
      mb.AddVertex(float(tr.x[k] / 100.0 - ctx.OffX), h, float(-tr.y[k] / 100.0 - ctx.OffY));
  AddFace2(mb, {0, 1, 2, 3});
  AddFace2(mb, {4, 5, 6, 7});
  AddFace2(mb, {0, 4, 5, 1});
  AddFace2(mb, {1, 5, 6, 2});
  AddFace2(mb, {2, 6, 7, 3});
  AddFace2(mb, {3, 7, 4, 0});
  mb.GenerateNormals(0, 0);
  mb.SetColorRGB(0.8f, 0.6f, 0);
  ctx.HouseMB->AddMeshBuilder(mb, 0);
}

}  // namespace hx::cg
