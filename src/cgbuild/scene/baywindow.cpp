// Bay windows: the run of bay-window items that continues a bay-window waist
// wall end to end, its members (thin wall panels, panes, sashes, the waist
// walls with the wall above), and the head and sill boards over its outline.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/wallparts.h"
#include "platform/rm/primitives.h"

namespace hx::cg {

namespace {

constexpr int kMaxMembers = 10;  // members after the waist wall
constexpr int kDefaultFitMm = 900, kDefaultInnerMm = 1800;
constexpr float kBoard = 0.2f;  // board thickness, scene units
constexpr float kBoardGrey = 0.369f;
constexpr float kSillR = 0.8f, kSillG = 0.6f, kSillB = 0.0f;

struct Pt {
  float x = 0, z = 0;
  bool operator==(const Pt&) const = default;
};

struct Seg {
  Pt a, b;
};

struct Chain {
  std::vector<int> members;  // element indices, the waist wall first
  std::vector<Pt> pts;       // member i runs from pts[i] to pts[i + 1]
  int fit = 0, inner = 0;    // mm, the largest of the members after the first
  Seg waist;
  bool secondWaist = false;
  Seg secondWaistSeg;
};

Seg segOf(const PlanElem& p) {
  return {{float(canvasFromPlan(p.x1)), float(-canvasFromPlan(p.y1))},
          {float(canvasFromPlan(p.x2)), float(-canvasFromPlan(p.y2))}};
}

bool joins(ElemKind k) {
  switch (k) {
    case ElemKind::Wall:
    case ElemKind::Sash:
    case ElemKind::Door:
    case ElemKind::SlidingDoor:
    case ElemKind::FixedWindow:
    case ElemKind::Shutter:
    case ElemKind::FoldingDoor:
    case ElemKind::WaistWall: return true;
    default: return false;
  }
}

// Collects the run in passes over the floor's elements. An element is never
// taken twice, and the run stops at its capacity, so a drawing that doubles
// back cannot run on.
Chain collect(const BuildContext& ctx, const WallElem& e) {
  Chain c;
  c.waist = {{e.x1, -e.y1}, {e.x2, -e.y2}};
  c.members = {e.index};
  c.pts = {c.waist.a, c.waist.b};
  const Pt start = c.waist.a;
  Pt end = c.waist.b;
  const int n = planElemCount(ctx.plan, ctx.CurFloor);
  auto taken = [&](int i) { return std::find(c.members.begin(), c.members.end(), i) != c.members.end(); };
  bool extended = true;
  while (extended && int(c.members.size()) <= kMaxMembers) {
    extended = false;
    for (int i = 1; i <= n && int(c.members.size()) <= kMaxMembers; ++i) {
      if (taken(i)) continue;
      const PlanElem p = planElem(ctx.plan, ctx.CurFloor, i);
      if (!p.bayWindow || !joins(p.kind)) continue;
      const Seg s = segOf(p);
      if ((s.a == c.waist.a && s.b == c.waist.b) || (s.a == c.waist.b && s.b == c.waist.a)) continue;
      Pt next;
      if (s.a == end) next = s.b;
      else if (s.b == end) next = s.a;
      else continue;
      if (p.kind == ElemKind::WaistWall) c.secondWaist = true, c.secondWaistSeg = s;
      c.members.push_back(i);
      end = next;
      c.pts.push_back(end);
      c.fit = std::max(c.fit, p.f7);
      c.inner = std::max(c.inner, p.f8);
      if (!(end == start)) extended = true;
    }
  }
  if (c.fit == 0) c.fit = kDefaultFitMm;
  if (c.inner == 0) c.inner = kDefaultInnerMm;
  return c;
}

void wallPanel(BuildContext& ctx, const WallElem& e, const Chain& c, Seg s) {
  if (!wallView(ctx) || ctx.cg()(CgSlot::ExternalFittings) != 1) return;
  const float at = e.HalfWall / 15;
  Sikaku(ctx, s.a.x / 10, s.b.x / 10, s.a.z / 10, s.b.z / 10, float(canvasOf(ctx, c.fit) / 10 - at), at);
  ctx.PartMB->SetColorRGB(ctx.colour(3, 0), ctx.colour(3, 1), ctx.colour(3, 2));
  ctx.PartMB->Translate(s.a.x / 10 - ctx.OffX, float(canvasOf(ctx, c.inner - c.fit / 2.0) / 10 + e.FloorBase / 10),
                        s.b.z / 10 - ctx.OffY);
  ctx.FittingMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

void pane(BuildContext& ctx, const WallElem& e, const Chain& c, int m, Seg s) {
  if (ctx.cg()(CgSlot::ExternalFittings) != 1) return;
  LineTrim(ctx, s.a.x, s.a.z, s.b.x, s.b.z, e.HalfWall / 4);
  Sikaku(ctx, s.a.x / 10, s.b.x / 10, s.a.z / 10, s.b.z / 10, float(canvasOf(ctx, c.fit) / 10), e.HalfWall / 20);
  dressPane(ctx, m, false, int16_t(planElem(ctx.plan, ctx.CurFloor, m).f6), to16(c.fit));
  const double baseMm = foundationHeight(ctx.plan) + roofLevel(ctx);
  ctx.PartMB->Translate(s.a.x / 10 - ctx.OffX, float(canvasOf(ctx, baseMm + c.inner - c.fit + c.fit / 2.0) / 10),
                        s.b.z / 10 - ctx.OffY);
  ctx.FittingMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

void sash(BuildContext& ctx, const WallElem& e, const Chain& c, int m, Seg s) {
  if (ctx.cg()(CgSlot::ExternalFittings) != 1) return;
  const int16_t code = int16_t(planElem(ctx.plan, ctx.CurFloor, m).f6);
  int16_t leaves = int16_t(OpeningCode{code}.sashPanels());
  if (leaves == 0) leaves = 2;
  LineTrim(ctx, s.a.x, s.a.z, s.b.x, s.b.z, e.HalfWall / 4);
  Hiki(ctx, 0, s.a.x, s.b.x, s.a.z, s.b.z, to16(c.fit), to16(headAboveGround(ctx, c.inner)), leaves, e.HalfWall,
       code);
  ctx.FittingMB->AddMeshBuilder(std::move(*ctx.GroupMB), 0);
}

// A waist-wall member: the wall above the bay window and the waist wall below it.
void waistMember(BuildContext& ctx, const WallElem& e, const Chain& c, Seg s) {
  const int room = roomAbove(ctx, c.inner);
  if (room > 0) {
    WallRun r;
    r.bottomMm = c.inner;
    r.D = r.L = canvasOf(ctx, room);
    r.beams = RunBeams::TopAndHead;
    roofCutRun(ctx, e, s.a.x, s.a.z, s.b.x, s.b.z, r);
  }
  const int fit = std::abs(c.fit);
  if (fit >= c.inner) return;
  const double S = canvasOf(ctx, c.inner - fit);
  const float x1 = s.a.x, y1 = s.a.z, x2 = s.b.x, y2 = s.b.z;
  if (wallView(ctx)) {
    Sikaku4(ctx, x1 / 10, x2 / 10, y1 / 10, y2 / 10, float(S / 10), e.HalfWall / 10, x1 / 10 - ctx.OffX,
            float(S / 20 + e.FloorBase / 10), y2 / 10 - ctx.OffY);
    ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
    return;
  }
  const float half = e.HalfWall / 10 - 0.05f;
  Sikaku(ctx, x1 / 10, x2 / 10, y1 / 10, y2 / 10, 2 * half, half);
  ctx.PartMB->SetColorRGB(ctx.colour(4, 0), ctx.colour(4, 1), ctx.colour(4, 2));
  ctx.PartMB->Translate(x1 / 10 - ctx.OffX, float(S / 10 + e.FloorBase / 10 - half), y2 / 10 - ctx.OffY);
  ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

// The edges of a board along the outline, centred at height y.
void boardEdges(BuildContext& ctx, const WallElem& e, const std::vector<Pt>& P, float y) {
  auto edge = [&](Pt a, Pt b) {
    Sikaku(ctx, a.x / 10, b.x / 10, a.z / 10, b.z / 10, kBoard, e.HalfWall / 20);
    ctx.PartMB->SetColorRGB(kBoardGrey, kBoardGrey, kBoardGrey);
    ctx.PartMB->Translate(a.x / 10 - ctx.OffX, y, b.z / 10 - ctx.OffY);
    ctx.FittingMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
  };
  for (size_t i = 0; i + 1 < P.size(); ++i) edge(P[i], P[i + 1]);
  edge(P.back(), P.front());
}

// A board's two faces: one ring of the outline at each height.
void boardFaces(BuildContext& ctx, const std::vector<Pt>& P, float y1, float y2, float r, float g, float b) {
  ctx.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& mb = *ctx.PartMB;
  std::vector<int32_t> first, second;
  for (const Pt& p : P) first.push_back(mb.AddVertex(p.x / 10 - ctx.OffX, y1, p.z / 10 - ctx.OffY));
  for (const Pt& p : P) second.push_back(mb.AddVertex(p.x / 10 - ctx.OffX, y2, p.z / 10 - ctx.OffY));
  rm::AddFace2(mb, first);
  rm::AddFace2(mb, second);
  mb.SetColorRGB(r, g, b);
  ctx.HouseMB->AddMeshBuilder(mb, 0);
}

// Keeps the outline's points on the side of the first waist wall away from
// the second one, closing the kept points on the first.
std::vector<Pt> cutOutline(const Chain& c, const std::vector<Pt>& P) {
  const Seg w = c.waist, v = c.secondWaistSeg;
  std::vector<Pt> kept;
  for (const Pt& p : P) {
    bool keep;
    if (w.a.x == w.b.x) keep = (v.a.x > w.a.x || v.b.x > w.a.x) ? p.x <= w.a.x : p.x >= w.a.x;
    else keep = (v.a.z > w.a.z || v.b.z > w.a.z) ? p.z <= w.a.z : p.z >= w.a.z;
    if (keep) kept.push_back(p);
  }
  if (!kept.empty()) kept.push_back(kept.front());
  return kept;
}

void boards(BuildContext& ctx, const WallElem& e, const Chain& c) {
  if (c.members.size() <= 2 || ctx.cg()(CgSlot::ExternalFittings) != 1) return;
  const double baseMm = foundationHeight(ctx.plan) + roofLevel(ctx);
  const float Yh = float(canvasOf(ctx, std::abs(c.inner) + baseMm) / 10);
  const float Ys = float(canvasOf(ctx, std::abs(c.inner) - std::abs(c.fit) + baseMm) / 10);
  std::vector<Pt> P = c.pts;
  if (P.back() == P.front()) P.pop_back();
  boardEdges(ctx, e, P, Yh);
  // The sill board's edges lie in the board, from Ys up to Ys + its thickness.
  boardEdges(ctx, e, P, Ys + kBoard / 2);
  if (c.secondWaist) P = cutOutline(c, P);
  if (P.size() < 3) return;
  boardFaces(ctx, P, Yh + kBoard / 2, Yh - kBoard / 2, kBoardGrey, kBoardGrey, kBoardGrey);
  boardFaces(ctx, P, Ys, Ys + kBoard, kSillR, kSillG, kSillB);
}

}  // namespace

void buildBayWindow(BuildContext& ctx, const WallElem& e) {
  const Chain c = collect(ctx, e);
  for (size_t k = 0; k < c.members.size(); ++k) {
    // Each member is built along its own ends, as drawn.
    const int m = c.members[k];
    const PlanElem p = planElem(ctx.plan, ctx.CurFloor, m);
    const Seg s = segOf(p);
    switch (p.kind) {
      case ElemKind::Wall: wallPanel(ctx, e, c, s); break;
      case ElemKind::Door:
      case ElemKind::FixedWindow: pane(ctx, e, c, m, s); break;
      case ElemKind::Sash: sash(ctx, e, c, m, s); break;
      case ElemKind::WaistWall: waistMember(ctx, e, c, s); break;
      default: break;  // single sliding doors, shutters and folding doors show nothing here
    }
  }
  boards(ctx, e, c);
}

}  // namespace hx::cg
