// Openings in a wall: the wall above cut to the roof, the waist wall below,
// and the fitting: sashes through the fitting builder, doors, fixed windows,
// shutters and folding doors as a glass pane with their picture.
#include <cstdlib>
#include <memory>
#include <utility>

#include "base/vb.h"
#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/wallparts.h"

namespace hx::cg {

namespace {

constexpr int kDefaultOpeningMm = 1800;
constexpr float kPanePower = 50.0f;

// The heights of an opening as its branches use them: inner height with the
// defaults and the lowered entrance floor, fitting height made positive.
struct OpeningHeights {
  int acc = 0;
  bool internal = false;
  int inner = 0, fit = 0;
};

OpeningHeights openingHeights(const BuildContext& ctx, const WallElem& e) {
  OpeningHeights o;
  o.acc = e.fit > 1 ? OpeningCode{e.code}.number() : 0;
  o.internal = e.fit < 0;
  o.inner = std::abs(int(e.inner));
  o.fit = e.fit;
  if (o.inner == 0 && o.fit == 0) o.inner = o.fit = kDefaultOpeningMm;
  if (o.acc == SidePanelNumber) o.inner -= ctx.StepDown;
  o.fit = std::abs(o.fit);
  return o;
}

bool fittingShown(const BuildContext& ctx, bool internal) {
  return internal ? ctx.cg()(CgSlot::InternalFittings) == 1 : ctx.cg()(CgSlot::ExternalFittings) == 1;
}

// The wall above the opening, when the floor's beam leaves room above its head.
void wallAbove(BuildContext& ctx, const WallElem& e, int inner, float x1, float y1, float x2, float y2) {
  const int room = roomAbove(ctx, inner);
  if (room <= 0) return;
  WallRun r;
  r.bottomMm = inner;
  r.D = r.L = canvasOf(ctx, room);
  r.openingSplit = true;
  r.exchange = RunExchange::RoofEnds;
  r.beams = RunBeams::TopAndLintel;
  roofCutRun(ctx, e, x1, y1, x2, y2, r);
}

// The waist wall from the floor base up to the sill S (canvas units).
void waistBelow(BuildContext& ctx, const WallElem& e, double S, float x1, float y1, float x2, float y2) {
  if (wallView(ctx)) {
    Sikaku4(ctx, x1 / 10, x2 / 10, y1 / 10, y2 / 10, float(S / 10), e.HalfWall / 10, x1 / 10 - ctx.OffX,
            float(S / 20 + e.FloorBase / 10), y2 / 10 - ctx.OffY);
    ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
    return;
  }
  beam(ctx, x1, y1, x2, y2, e.PostHalf, S + e.FloorBase);
}

// The picture kind of an external pane by its element kind; 0 for none.
int16_t paneKind(ElemKind k, int16_t code) {
  switch (k) {
    case ElemKind::Door: return OpeningCode{code}.hinge() > 1 ? 5 : 4;
    case ElemKind::SlidingDoor: return 8;
    case ElemKind::FixedWindow: return 6;
    case ElemKind::Shutter: return 9;
    case ElemKind::FoldingDoor: return 7;
    default: return 0;
  }
}

}  // namespace

void dressPane(BuildContext& ctx, int n, bool internal, int16_t code, int16_t fitMm) {
  rm::MeshBuilder& pane = *ctx.PartMB;
  pane.SetColor(rm::packRgba(ctx.colour(10, 0), ctx.colour(10, 1), ctx.colour(10, 2), float(ctx.cg().glassAlpha())));
  pane.SetMaterial(std::make_shared<rm::Material>(kPanePower));
  const PlanElem p = planElem(ctx.plan, ctx.CurFloor, n);
  int16_t A2 = int16_t(code % 100);
  if (!internal && A2 <= LastInternalFittingNumber) {
    A2 = paneKind(p.kind, code);
    if (A2 == 0) return;
  }
  // The mirror flag from the stored ends: a pane drawn against the axis.
  int16_t A4 = 0;
  if (p.x1 == p.x2) A4 = p.y1 > p.y2 ? 1 : 0;
  else if (p.y1 == p.y2) A4 = p.x1 > p.x2 ? 1 : 0;
  TAtext(ctx, internal ? 1 : 0, A2, fitMm, A4);
}

void buildSash(BuildContext& ctx, const WallElem& e) {
  const OpeningHeights o = openingHeights(ctx, e);
  float x1 = e.x1, y1 = -e.y1, x2 = e.x2, y2 = -e.y2;
  wallAbove(ctx, e, o.inner, x1, y1, x2, y2);
  if (o.fit < o.inner) waistBelow(ctx, e, canvasOf(ctx, o.inner - o.fit), x1, y1, x2, y2);
  // A fitting without height has no pane to show.
  if (!fittingShown(ctx, o.internal) || o.fit == 0) return;
  int16_t leaves = int16_t(OpeningCode{e.code}.sashPanels());
  if (leaves == 0) leaves = 2;
  LineTrim(ctx, x1, y1, x2, y2, 1.5f * e.HalfWall);
  Hiki(ctx, o.internal ? 1 : 0, x1, x2, y1, y2, to16(o.fit), to16(headAboveGround(ctx, o.inner)), leaves, e.HalfWall,
       e.code);
  ctx.FittingMB->AddMeshBuilder(std::move(*ctx.GroupMB), 0);
}

void buildOpening(BuildContext& ctx, const WallElem& e) {
  const ElemKind kind = elemKind(e.kind);
  const OpeningHeights o = openingHeights(ctx, e);
  const int half = OpeningCode{e.code}.hinge();
  float x1 = e.x1, y1 = -e.y1, x2 = e.x2, y2 = -e.y2;
  wallAbove(ctx, e, o.inner, x1, y1, x2, y2);
  if (o.fit < o.inner) waistBelow(ctx, e, canvasOf(ctx, o.inner - o.fit), x1, y1, x2, y2);
  const float mx = float((double(x1) + x2) / 20), mz = float((double(y1) + y2) / 20);
  const float c = float(canvasOf(ctx, o.fit / 2.0 + (o.inner - o.fit)) / 10 + e.FloorBase / 10);
  const float fitH = float(canvasOf(ctx, o.fit) / 10);
  if (kind == ElemKind::SlidingDoor) {
    // The closed half of a single sliding door.
    if (wallView(ctx)) {
      if (half == 1)
        Sikaku4(ctx, mx, x2 / 10, mz, y2 / 10, fitH, e.HalfWall / 10, mx - ctx.OffX, c, y2 / 10 - ctx.OffY);
      else
        Sikaku4(ctx, x1 / 10, mx, y1 / 10, mz, fitH, e.HalfWall / 10, x1 / 10 - ctx.OffX, c, mz - ctx.OffY);
      ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
    } else {
      Sikaku(ctx, mx, mx, mz, mz, float(e.PostHalf / 5), float(e.PostHalf / 10));
      ctx.PartMB->SetColorRGB(ctx.colour(4, 0), ctx.colour(4, 1), ctx.colour(4, 2));
      ctx.PartMB->Translate(mx - ctx.OffX, c, mz - ctx.OffY);
      ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
    }
  }
  if (!fittingShown(ctx, o.internal) || o.fit == 0) return;
  if (kind == ElemKind::SlidingDoor) {
    if (half == 1) x2 = float((double(x1) + x2) / 2), y2 = float((double(y1) + y2) / 2);
    else x1 = float((double(x1) + x2) / 2), y1 = float((double(y1) + y2) / 2);
  }
  LineTrim(ctx, x1, y1, x2, y2, 1.5f * e.HalfWall);
  Sikaku(ctx, x1 / 10, x2 / 10, y1 / 10, y2 / 10, fitH, e.HalfWall / 20);
  dressPane(ctx, e.index, o.internal, e.code, to16(o.fit));
  ctx.PartMB->Translate(x1 / 10 - ctx.OffX, c, y2 / 10 - ctx.OffY);
  ctx.FittingMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

}  // namespace hx::cg
