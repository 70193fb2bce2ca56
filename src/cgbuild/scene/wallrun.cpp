// Walls cut to the roof: the element values of the wall phase, the run that
// splits a wall where it crosses a roof line and raises each piece to the
// roof over its ends, the beams of the column view, and the ordinary wall.
#include <algorithm>
#include <utility>

#include "cgbuild/parts/parts.h"
#include "cgbuild/roof/roofqueries.h"
#include "cgbuild/scene/wallparts.h"

namespace hx::cg {

WallElem wallElem(const BuildContext& ctx, int n) {
  const PlanElem p = planElem(ctx.plan, ctx.CurFloor, n);
  WallElem e;
  e.index = n;
  e.kind = int16_t(p.rawKind);
  e.x1 = float(canvasFromPlan(p.x1)), e.y1 = float(canvasFromPlan(p.y1));
  e.x2 = float(canvasFromPlan(p.x2)), e.y2 = float(canvasFromPlan(p.y2));
  e.code = int16_t(p.f6), e.fit = int16_t(p.f7), e.inner = int16_t(p.f8);
  e.FloorBase = FloorBase(ctx.plan, ctx.CurFloor);
  e.StoreyHeight = StoreyHeight(ctx.plan, ctx.CurFloor);
  e.HalfWall = float(HalfWall(ctx.plan));
  e.PostHalf = double(e.HalfWall) - 0.5;
  return e;
}

int roofLevel(const BuildContext& ctx) {
  return ctx.CurFloor == 1 ? 0 : beamHeight(ctx.plan, ctx.CurFloor - 1);
}

int roomAbove(const BuildContext& ctx, int innerMm) {
  return beamHeight(ctx.plan, ctx.CurFloor) - innerMm - roofLevel(ctx);
}

int headAboveGround(const BuildContext& ctx, int innerMm) {
  return innerMm + foundationHeight(ctx.plan) + roofLevel(ctx);
}

bool wallView(const BuildContext& ctx) { return ctx.cg()(CgSlot::WallView) == 1; }

void beam(BuildContext& ctx, float x1, float y1, float x2, float y2, double PostHalf, double top) {
  Sikaku(ctx, x1 / 10, x2 / 10, y1 / 10, y2 / 10, float(PostHalf / 5), float(PostHalf / 10));
  ctx.PartMB->SetColorRGB(ctx.colour(4, 0), ctx.colour(4, 1), ctx.colour(4, 2));
  ctx.PartMB->Translate(x1 / 10 - ctx.OffX, float((top - PostHalf) / 10), y2 / 10 - ctx.OffY);
  ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

namespace {

// The split query on the build's roof (over openings sloping lines count too).
bool splitAt(const BuildContext& ctx, bool openings, float x1, float y1, float x2, float y2, float& X3, float& Y3,
             float& X4, float& Y4) {
  return ctx.roofHeights->YchkLineTo(openings, x1, y1, x2, y2, X3, Y3, X4, Y4) == 1;
}

// The column view of one piece: h1 and h2 above the bottom B (mm).
void pieceBeams(BuildContext& ctx, const WallElem& e, const WallRun& r, float x1, float y1, float x2, float y2,
                double h1, double h2) {
  const double bottom = canvasOf(ctx, r.bottomMm) + e.FloorBase;
  auto lowest = [](double& a, double& b, double cap) {
    a = std::min(a, cap), b = std::min(b, cap);
    a = b = std::min(a, b);
  };
  switch (r.beams) {
    case RunBeams::None: return;
    case RunBeams::Hanging:
      lowest(h1, h2, r.L);
      beam(ctx, x1, y1, x2, y2, e.PostHalf, bottom + h1);
      lowest(h1, h2, r.K2);
      beam(ctx, x1, y1, x2, y2, e.PostHalf, bottom + h1);
      return;
    case RunBeams::Top:
    case RunBeams::TopAndLintel:
    case RunBeams::TopAndHead:
      if (h1 > r.L) h1 = r.L;
      if (h2 < h1) h1 = h2;
      beam(ctx, x1, y1, x2, y2, e.PostHalf, bottom + h1);
      if (r.beams == RunBeams::TopAndLintel) beam(ctx, x1, y1, x2, y2, e.PostHalf, bottom);
      if (r.beams == RunBeams::TopAndHead) beam(ctx, x1, y1, x2, y2, e.PostHalf, bottom + 2 * e.PostHalf);
      return;
  }
}

void runPiece(BuildContext& ctx, const WallElem& e, WallRun& r, float x1, float y1, float x2, float y2) {
  float XB1 = 0, YB1 = 0, XB2 = 0, YB2 = 0;
  Hpxy(x1, y1, x2, y2, XB1, YB1, XB2, YB2);
  float z1 = 0, z2 = 0;
  float H1 = ctx.roofHeights->YchkLine(x1, y1, z1, XB1, YB1);
  float H2 = ctx.roofHeights->YchkLine(x2, y2, z2, XB2, YB2);
  // Every piece starts at the run's own default height.
  double h1 = r.D, h2 = r.D;
  if (H1 != 0 && H2 != 0) {
    if (r.hanging) {
      r.bottomMm = 1800;
      if (H1 < r.bottomMm) r.bottomMm = H1;
      if (H2 < r.bottomMm) r.bottomMm = H2;
    }
    if (r.exchange == RunExchange::RoofEnds && ((y1 == y2 && x2 < x1) || (x1 == x2 && y1 < y2))) std::swap(H1, H2);
    const double below = r.bottomMm + roofLevel(ctx);
    h1 = canvasOf(ctx, double(H1) - below);
    h2 = canvasOf(ctx, double(H2) - below);
    if (ctx.cg()(CgSlot::WallsToRoof) == 0) h1 = std::min(h1, r.L), h2 = std::min(h2, r.L);
    if (r.exchange == RunExchange::PieceEnds && (x1 > x2 || (x1 == x2 && y1 < y2))) std::swap(h1, h2);
  }
  // A roof at or below the bottom leaves nothing; a wedge keeps its high end.
  if (h1 <= 0 && h2 <= 0) return;
  h1 = std::max(h1, 0.0), h2 = std::max(h2, 0.0);
  if (!wallView(ctx)) {
    pieceBeams(ctx, e, r, x1, y1, x2, y2, h1, h2);
    return;
  }
  float s1 = float(h1 / 10), s2 = float(h2 / 10);
  const float POH = float((canvasOf(ctx, r.bottomMm) + e.FloorBase) / 10);
  const auto slab = r.outerRight ? Sikaku7 : Sikaku3;
  slab(ctx, x1 / 10, x2 / 10, y1 / 10, y2 / 10, s1, s2, e.HalfWall / 10, x1 / 10 - ctx.OffX, POH, y2 / 10 - ctx.OffY);
  ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

}  // namespace

void roofCutRun(BuildContext& ctx, const WallElem& e, float x1, float y1, float x2, float y2, WallRun run) {
  float X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
  if (splitAt(ctx, run.openingSplit, x1, y1, x2, y2, X3, Y3, X4, Y4)) {
    runPiece(ctx, e, run, x1, y1, X3, Y3);
    runPiece(ctx, e, run, X4, Y4, x2, y2);
    return;
  }
  runPiece(ctx, e, run, x1, y1, x2, y2);
}

void buildWall(BuildContext& ctx, const WallElem& e) {
  WallRun r;
  r.D = r.L = e.StoreyHeight;
  // A wall drawn past openings stands beside them only: each opening builds
  // its own wall above and waist wall.
  for (const PlanSegment& s : wallPieces(ctx, e.index))
    roofCutRun(ctx, e, float(canvasFromPlan(s.x1)), -float(canvasFromPlan(s.y1)), float(canvasFromPlan(s.x2)),
               -float(canvasFromPlan(s.y2)), r);
}

}  // namespace hx::cg
