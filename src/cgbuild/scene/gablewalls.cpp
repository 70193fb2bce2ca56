// Hip-and-gable walls: under a ridge that crosses a higher ridge at right
// angles, a wall on each side of the crossing whose top rises from the lower
// ridge at its end to the higher ridge at the crossing.
#include <algorithm>
#include <utility>

#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgbuild/scene/wallparts.h"

namespace hx::cg {

namespace {

constexpr int kRidgeEdge = 3;
constexpr int kBelowRidgeMm = 60;  // the wall starts this far below the lower ridge

struct Ridge {
  float x1, y1, h1, x2, y2;
  int kind;
};

Ridge ridgeAt(const RoofWorkTables& t, int f, int n) {
  return {t.RoofEdge(f, 1, n), t.RoofEdge(f, 2, n), t.RoofEdge(f, 3, n), t.RoofEdge(f, 4, n), t.RoofEdge(f, 5, n),
          int(t.RoofEdge(f, 7, n))};
}

// The first higher ridge crossing ridge n strictly inside both: the crossing's
// coordinate along n and the higher ridge's height.
bool higherCrossing(const RoofWorkTables& t, int f, int n, const Ridge& r, float& c, float& E) {
  for (int m = 1; m <= t.RoofEdgeCnt(f); ++m) {
    if (m == n) continue;
    const Ridge o = ridgeAt(t, f, m);
    if (o.kind != kRidgeEdge || !(r.h1 < o.h1)) continue;
    if (o.y1 == o.y2 && r.x1 == r.x2) {
      if (o.x1 < r.x1 && r.x1 < o.x2 && r.y1 > o.y1 && r.y2 < o.y2) {
        c = o.y1, E = o.h1;
        return true;
      }
    } else if (o.x1 == o.x2 && r.y1 == r.y2) {
      if (o.y2 < r.y1 && r.y1 < o.y1 && r.x1 < o.x1 && o.x1 < r.x2) {
        c = o.x1, E = o.h1;
        return true;
      }
    }
  }
  return false;
}

// One wall piece (canvas units, y negated) whose top runs from h1 over its
// first end to h2 over its second (canvas units above the piece's bottom,
// which lies 60 mm below the lower ridge at e mm).
void gablePiece(BuildContext& ctx, float x1, float y1, float x2, float y2, double h1, double h2, float e, float E) {
  float hm = float((double(e) + E) / 2);
  if (ctx.roofHeights->YchkMen2(float((double(x1) + x2) / 2), float((double(y1) + y2) / 2), hm) == 0) return;
  // Walls held to the beam are still held to the roof over them: at most the
  // ridge at each end, the higher one at the crossing and the lower one at
  // the ridge's end. The beam does not apply: these walls stand above it.
  if (ctx.cg()(CgSlot::WallsToRoof) == 0) {
    const double atCrossing = canvasOf(ctx, double(E) - e + kBelowRidgeMm), atEnd = canvasOf(ctx, kBelowRidgeMm);
    const bool firstAtCrossing = h1 > h2;
    h1 = std::min(h1, firstAtCrossing ? atCrossing : atEnd);
    h2 = std::min(h2, firstAtCrossing ? atEnd : atCrossing);
  }
  const double B = foundationHeight(ctx.plan) + roofLevel(ctx);
  float s1 = float(h1 / 10), s2 = float(h2 / 10);
  Sikaku2(ctx, x1 / 10, x2 / 10, y1 / 10, y2 / 10, s1, s2, float(HalfWall(ctx.plan) / 10));
  ctx.PartMB->SetColorRGB(ctx.colour(12, 0), ctx.colour(12, 1), ctx.colour(12, 2));
  const double y = canvasOf(ctx, double(e) - B - kBelowRidgeMm) / 10 + FloorBase(ctx.plan, ctx.CurFloor) / 10;
  ctx.PartMB->Translate(x1 / 10 - ctx.OffX, float(y), y2 / 10 - ctx.OffY);
  ctx.HouseMB->AddMeshBuilder(std::move(*ctx.PartMB), 0);
}

void gableRidge(BuildContext& ctx, int n) {
  const RoofWorkTables& t = ctx.roof;
  const int f = ctx.CurFloor;
  const Ridge r = ridgeAt(t, f, n);
  if (r.kind != kRidgeEdge) return;
  float c = 0, E = 0;
  if (!higherCrossing(t, f, n, r, c, E)) return;
  const float e = r.h1;
  const float cx = r.x1 == r.x2 ? r.x1 : c, cy = r.x1 == r.x2 ? c : r.y1;
  const double high = canvasOf(ctx, double(E) - e + kBelowRidgeMm), low = canvasOf(ctx, kBelowRidgeMm);
  gablePiece(ctx, cx, cy, r.x2, r.y2, high, low, e, E);
  gablePiece(ctx, r.x1, r.y1, cx, cy, low, high, e, E);
}

}  // namespace

void buildGableWalls(BuildContext& ctx) {
  const int f = ctx.CurFloor;
  const RoofWorkTables& t = ctx.roof;
  if (ctx.cg()(roofSlot(f)) == 0 || !wallView(ctx) || ctx.cg()(CgSlot::NoHipGableWalls) != 0) return;
  if (!t.RoofEdgeCnt.has(f) || t.RoofEdgeCnt(f) < 1) return;
  for (ctx.CurStep = 1; ctx.CurStep <= t.RoofEdgeCnt(f); ++ctx.CurStep) {
    const int n = ctx.CurStep;
    trapPart(ctx, [&] { gableRidge(ctx, n); });
  }
}

}  // namespace hx::cg
