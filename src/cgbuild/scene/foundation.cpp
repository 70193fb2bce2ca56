// The foundation strips under the walls, waist walls and openings of floor 1,
// grey or with the foundation picture, and the sills of the column view.
#include <utility>

#include "base/paths.h"
#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgbuild/scene/wallparts.h"

namespace hx::cg {

namespace {

constexpr int kFoundationSlot = 6;
constexpr float kGrey = 0.7f;
constexpr int kDefaultOpeningMm = 1800;

bool texturesOff(const BuildContext& ctx) {
  return ctx.plan.TexOn(kFoundationSlot) == 0 || ctx.cg()(CgSlot::NoTextures) == 1;
}

// The foundation picture on the strip in PartMB, running on from strip to
// strip in scene coordinates; corners 0 and 1 count u backwards.
void KisoTex(BuildContext& ctx) {
  rm::MeshBuilder& mb = *ctx.PartMB;
  if (texturesOff(ctx)) return;
  const QString& path = ctx.plan.TexName(kFoundationSlot);
  const int idx = FileCheck(path) != 0 ? ctx.tex.txchk(path, ctx.skipped) : -1;
  if (idx < 0 || mb.GetVertexCount() < 8) {
    mb.SetColorRGB(kGrey, kGrey, kGrey);
    return;
  }
  mb.SetTexture(ctx.tex.TexObj(idx));
  ctx.TexSize[kFoundationSlot] = 1;
  const float T = ctx.TexScale;
  auto uv = [&](int from, int to, bool backwards) {
    const rm::Vec3 p = mb.GetVertex(from);
    float u = (p.x + p.z) / T;
    if (backwards) u = 1 - u;
    for (int k : {from, to}) mb.SetTextureCoordinates(k, u, 1 - mb.GetVertex(k).y / T);
  };
  uv(7, 6, false);
  uv(4, 5, false);
  uv(1, 0, true);
  uv(2, 3, true);
}

struct Strip {
  float X1, X2, Y1, Y2, AT;
};

// A strip h high (scene units) standing on the ground, into HouseMB. One
// without height has nothing to show.
void strip(BuildContext& ctx, const Strip& s, float h) {
  if (!(h > 0)) return;
  Sikaku(ctx, s.X1, s.X2, s.Y1, s.Y2, h, s.AT);
  if (texturesOff(ctx)) ctx.PartMB->SetColorRGB(kGrey, kGrey, kGrey);
  ctx.PartMB->Translate(s.X1 - ctx.OffX, h / 2, s.Y2 - ctx.OffY);
  KisoTex(ctx);
  ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

void wallPiece(BuildContext& ctx, const Strip& s, double H, double PostHalf) {
  if (wallView(ctx) || !ctx.cg().walls(1)) {
    strip(ctx, s, float(H / 10));
    return;
  }
  strip(ctx, s, float((H - 2 * PostHalf) / 10));
  Sikaku(ctx, s.X1, s.X2, s.Y1, s.Y2, float(2 * PostHalf / 10), float(PostHalf / 10));
  ctx.PartMB->SetColorRGB(ctx.colour(4, 0), ctx.colour(4, 1), ctx.colour(4, 2));
  ctx.PartMB->Translate(s.X1 - ctx.OffX, float((H - PostHalf) / 10), s.Y2 - ctx.OffY);
  ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

// Under an opening: the wall piece, or a lower strip where the fitting
// reaches below the floor.
void openingPiece(BuildContext& ctx, const PlanElem& p, const Strip& s, double H, double PostHalf) {
  int fit = int16_t(p.f7), inner = int16_t(p.f8);
  const int acc = fit > 1 ? p.code.number() : 0;
  inner = std::abs(inner);
  if (inner == 0 && fit == 0) inner = fit = kDefaultOpeningMm;
  if (acc == SidePanelNumber) inner -= ctx.StepDown;
  fit = std::abs(fit);
  if (fit <= inner) {
    wallPiece(ctx, s, H, PostHalf);
    return;
  }
  const int r = foundationHeight(ctx.plan) - (fit - inner);
  if (r < 0) return;
  strip(ctx, s, float(canvasOf(ctx, r == 0 ? 1 : r) / 10));
}

void foundationPiece(BuildContext& ctx, int n) {
  const PlanElem p = planElem(ctx.plan, 1, n);
  const Strip s{float(SceneUnits::rawX(p.x1)), float(SceneUnits::rawX(p.x2)), float(SceneUnits::rawZ(p.y1)),
                float(SceneUnits::rawZ(p.y2)), float(HalfWall(ctx.plan) / 10)};
  const double H = FloorBase(ctx.plan, 1);
  const double PostHalf = double(float(HalfWall(ctx.plan))) - 0.5;
  if (p.bayWindow) {
    if (p.kind == ElemKind::WaistWall) wallPiece(ctx, s, H, PostHalf);
    return;
  }
  switch (p.kind) {
    case ElemKind::Wall:
      // A wall drawn past openings stands on strips beside them only: each
      // opening keeps its own, lower where its fitting reaches below the floor.
      for (const PlanSegment& w : wallPieces(ctx, n))
        wallPiece(ctx,
                  {float(SceneUnits::rawX(w.x1)), float(SceneUnits::rawX(w.x2)), float(SceneUnits::rawZ(w.y1)),
                   float(SceneUnits::rawZ(w.y2)), s.AT},
                  H, PostHalf);
      return;
    case ElemKind::WaistWall: wallPiece(ctx, s, H, PostHalf); return;
    case ElemKind::Sash:
    case ElemKind::Door:
    case ElemKind::SlidingDoor:
    case ElemKind::FixedWindow:
    case ElemKind::Shutter:
    case ElemKind::FoldingDoor: openingPiece(ctx, p, s, H, PostHalf); return;
    case ElemKind::None:
    case ElemKind::Column:
    case ElemKind::HangingWall:
    case ElemKind::HalfColumnV:
    case ElemKind::HalfColumnH:
    case ElemKind::HColumnV:
    case ElemKind::HColumnH:
    case ElemKind::SquareColumn:
    case ElemKind::RoundColumn:
    case ElemKind::RcColumn:
    case ElemKind::RoundRcColumn: return;
  }
}

}  // namespace

void foundationPhase(BuildContext& ctx) {
  const int n = planElemCount(ctx.plan, 1);
  ctx.caption(QStringLiteral("基礎部の整理中"));
  if (n >= 2 && ctx.progress) ctx.progress->range(1, n, 1);
  ctx.CurFloor = 1;
  const HeldFloorProbes held(ctx);
  for (ctx.CurStep = 1; ctx.CurStep <= n; ++ctx.CurStep) {
    ctx.count(ctx.CurStep, n);
    const int i = ctx.CurStep;
    trapPart(ctx, [&] { foundationPiece(ctx, i); });
  }
}

}  // namespace hx::cg
