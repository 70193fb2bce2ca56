// The walls of a floor: the element loop with its progress, the dispatch of
// each element to its branch, then the floor's hip-and-gable walls.
#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgbuild/scene/wallparts.h"

namespace hx::cg {

namespace {

// The branch of an element outside the bay-window group.
struct Dispatch {
  BuildContext& ctx;
  const WallElem& e;
  void wall() { buildWall(ctx, e); }
  void sash() { buildSash(ctx, e); }
  void column() { buildColumn(ctx, e); }
  void door() { buildOpening(ctx, e); }
  void slidingDoor() { buildOpening(ctx, e); }
  void fixedWindow() { buildOpening(ctx, e); }
  void shutter() { buildOpening(ctx, e); }
  void foldingDoor() { buildOpening(ctx, e); }
  void hangingWall() { buildHangingWall(ctx, e); }
  void waistWall() { buildWaistWall(ctx, e); }
  void halfColumnV() { buildSizedColumn(ctx, e); }
  void halfColumnH() { buildSizedColumn(ctx, e); }
  void hColumnV() {}
  void hColumnH() {}
  void squareColumn() { buildSizedColumn(ctx, e); }
  void roundColumn() { buildSizedColumn(ctx, e); }
  void rcColumn() { buildSizedColumn(ctx, e); }
  void roundRcColumn() { buildSizedColumn(ctx, e); }
};

void buildElement(BuildContext& ctx, int n) {
  const WallElem e = wallElem(ctx, n);
  const ElemKind k = elemKind(e.kind);
  if (!isBayWindow(e.kind)) {
    visitElemKind(k, Dispatch{ctx, e});
    return;
  }
  // Other bay-window items are built as members of their bay window.
  if (k == ElemKind::WaistWall) buildBayWindow(ctx, e);
  else if (k == ElemKind::HangingWall) buildCorrectionWall(ctx, e);
}

}  // namespace

void wallsPhase(BuildContext& ctx) {
  const int f = ctx.CurFloor;
  const int n = planElemCount(ctx.plan, f);
  if (n >= 2) {
    if (ctx.progress) ctx.progress->caption(QString::number(f) + QStringLiteral("階の壁・建具整理中"));
    if (ctx.progress) ctx.progress->range(1, n, 1);
  }
  ctx.pump();
  const HeldFloorProbes held(ctx);
  for (ctx.CurStep = 1; ctx.CurStep <= n; ++ctx.CurStep) {
    ctx.count(ctx.CurStep, n);
    const int i = ctx.CurStep;
    trapPart(ctx, [&] { buildElement(ctx, i); });
  }
  trapPart(ctx, [&] { buildGableWalls(ctx); });
}

}  // namespace hx::cg
