// Columns of the wall phase: plain posts cut to the roof (left out in the
// wall view where a wall ends on them) and the columns with sizes of their own.
#include <utility>

#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/wallparts.h"

namespace hx::cg {

namespace {

constexpr float kPostClearance = 0.05f;  // a post is this much narrower than the wall on each side

// An ordinary wall of the floor ends at the point (canvas units, y negated).
bool wallEndsAt(const BuildContext& ctx, float x, float y) {
  const std::shared_ptr<const FloorProbes> p =
      ctx.probes && ctx.probes->floor == ctx.CurFloor ? ctx.probes : takeFloorProbes(ctx);
  return FloorProbes::hasEnd(p->plainWallEnds, x, y);
}

}  // namespace

void buildColumn(BuildContext& ctx, const WallElem& e) {
  const float x1 = e.x1, y1 = -e.y1;
  if (wallView(ctx) && ctx.cg()(CgSlot::ColumnView) == 0 && wallEndsAt(ctx, x1, y1)) return;
  float zero = 0;
  const float H = ctx.roofHeights->YchkLine(x1, y1, zero, x1, y1);
  double h = e.StoreyHeight;
  if (H != 0) {
    h = canvasOf(ctx, double(H) - roofLevel(ctx));
    if (ctx.cg()(CgSlot::WallsToRoof) == 0 && h > e.StoreyHeight) h = e.StoreyHeight;
  }
  // A roof at or below the floor leaves no post.
  if (!(h > 0)) return;
  // The post of floor 1 stands on the ground, through the foundation.
  const double foot = ctx.CurFloor == 1 ? 0 : e.FloorBase;
  const double height = ctx.CurFloor == 1 ? h + e.FloorBase : h;
  Sikaku(ctx, x1 / 10, x1 / 10, y1 / 10, y1 / 10, float(height / 10), e.HalfWall / 10 - kPostClearance);
  ctx.PartMB->SetColorRGB(ctx.colour(4, 0), ctx.colour(4, 1), ctx.colour(4, 2));
  ctx.PartMB->Translate(x1 / 10 - ctx.OffX, float(height / 20 + foot / 10), y1 / 10 - ctx.OffY);
  ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

void buildSizedColumn(BuildContext& ctx, const WallElem& e) {
  const float T = e.HalfWall, P = float(e.PostHalf);
  const int M = ctx.plan.ModuleLen;
  const float sizeA = float(halfCanvasOfMm(e.fit, M)), sizeB = float(halfCanvasOfMm(e.code, M));
  const float x1 = e.x1, y1 = -e.y1, base = float(e.FloorBase), storey = float(e.StoreyHeight);
  switch (elemKind(e.kind)) {
    case ElemKind::HalfColumnV: Hasira(ctx, x1, y1, P, T / 2, base, storey, 1); break;
    case ElemKind::HalfColumnH: Hasira(ctx, x1, y1, T / 2, P, base, storey, 1); break;
    case ElemKind::SquareColumn:
    case ElemKind::RcColumn: Hasira(ctx, x1, y1, sizeA, sizeB, base, storey, 0); break;
    case ElemKind::RoundColumn:
    case ElemKind::RoundRcColumn: HasiraO(ctx, x1, y1, sizeB, sizeB, base, storey); break;
    default: return;
  }
  ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

}  // namespace hx::cg
