// Partial walls: hanging walls under the beam or the roof, waist walls, and
// the correction outer walls that close the band under the beam up to the roof.
#include <utility>

#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/wallparts.h"

namespace hx::cg {

namespace {
constexpr int kHangingHeightMm = 1200;
constexpr int kHangingGapMm = 700;   // the default bottom: the beam less this and the foundation
constexpr int kWaistHeightMm = 900;
constexpr int kCorrectionBandMm = 140;
}  // namespace

void buildHangingWall(BuildContext& ctx, const WallElem& e) {
  WallRun r;
  r.bottomMm = beamHeight(ctx.plan, ctx.CurFloor) - kHangingGapMm - roofLevel(ctx) - foundationHeight(ctx.plan);
  r.D = r.L = canvasOf(ctx, kHangingHeightMm);
  // The lower beam keeps near the bottom: its limit is the height converted once more.
  r.K2 = canvasFromMm(r.D, ctx.plan.ModuleLen);
  r.hanging = true;
  r.beams = RunBeams::Hanging;
  roofCutRun(ctx, e, e.x1, -e.y1, e.x2, -e.y2, r);
}

void buildWaistWall(BuildContext& ctx, const WallElem& e) {
  const float x1 = e.x1, y1 = -e.y1, x2 = e.x2, y2 = -e.y2;
  const double W = canvasOf(ctx, kWaistHeightMm);
  if (wallView(ctx)) {
    Sikaku4(ctx, x1 / 10, x2 / 10, y1 / 10, y2 / 10, float(W / 10), e.HalfWall / 10, x1 / 10 - ctx.OffX,
            float(W / 20 + e.FloorBase / 10), y2 / 10 - ctx.OffY);
    ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
    return;
  }
  auto post = [&](float x, float y) {
    Sikaku(ctx, x / 10, x / 10, y / 10, y / 10, float(W / 10), float(e.PostHalf / 10));
    ctx.PartMB->SetColorRGB(ctx.colour(4, 0), ctx.colour(4, 1), ctx.colour(4, 2));
    ctx.PartMB->Translate(x / 10 - ctx.OffX, float((W / 2 + e.FloorBase) / 10), y / 10 - ctx.OffY);
    ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
  };
  post(x1, y1);
  post(x2, y2);
  beam(ctx, x1, y1, x2, y2, e.PostHalf, W + e.FloorBase);
}

void buildCorrectionWall(BuildContext& ctx, const WallElem& e) {
  // Only the wall view shows it; the column view has nothing for it.
  if (!wallView(ctx)) return;
  WallRun r;
  const int storeyMm = beamHeight(ctx.plan, ctx.CurFloor) - roofLevel(ctx);
  r.bottomMm = storeyMm - kCorrectionBandMm;
  // Without a roof over it the band ends at the beam.
  r.D = r.L = canvasOf(ctx, kCorrectionBandMm);
  r.exchange = RunExchange::PieceEnds;
  r.outerRight = true;
  r.beams = RunBeams::None;
  roofCutRun(ctx, e, e.x1, -e.y1, e.x2, -e.y2, r);
}

}  // namespace hx::cg
