// The scene build driver: the build's snapshot of the plan, the order of the
// phases and their gates, and what the build leaves behind.
#include <algorithm>
#include <cmath>
#include <exception>

#include "base/errbox.h"
#include "base/paths.h"
#include "base/vb.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "plan/planstore.h"

namespace hx::cg {

namespace {

// The plan and settings the build works on: a copy of the shared state,
// reloaded from the plan's files.
bool takeSnapshot(BuildContext& ctx, const BuildInput& in) {
  static_cast<ShellState&>(ctx.plan) = in.shared;
  static_cast<PlanTables&>(ctx.plan) = in.shared;
  static_cast<CgState&>(ctx.plan) = in.shared;
  UiPort& ui = in.ui;
  std::function<bool(SceneScope&, UiPort&)> reload = in.reload;
  if (!reload) reload = [](SceneScope& st, UiPort& u) { return PlanLoad(st, u); };
  ctx.reloadPlan = [&ctx, &ui, reload] {
    ctx.plan.ReqMode = 2;
    return reload(ctx.plan, ui);
  };
  return ctx.reloadPlan();
}

// The builder kept from the last build, refilled; the keeper lets go of it.
rm::MeshBuilderRef reuse(rm::MeshBuilderRef& kept) { return std::move(rm::refill(kept)); }

// Room in the house for the parts of every room and element record at once,
// so that its lists are not moved again and again as they fill: a full plan
// makes about 24 faces, 21 vertices and 88 normals per record; the room
// asked for is more than that, and room never filled is never touched.
void reserveHouse(BuildContext& ctx) {
  size_t records = 0;
  for (int f = 1; f <= ctx.floors(); ++f)
    records += size_t(std::clamp(roomCount(ctx.plan, f), 0, MaxRooms)) +
               size_t(std::clamp(planElemCount(ctx.plan, f), 0, MaxPlanElems));
  try {
    ctx.HouseMB->Reserve(32 * records, 128 * records, 32 * records);
  } catch (const std::exception&) {
    // No room for all of it at once: the parts grow the lists as they come.
  }
}

// Room in the fittings for every opening at once, as for the house: a fitting
// is at most two boxes (pane and shutter; 8 vertices, 24 normals, 6 faces
// each), a bay window at most sixteen. Grown piece by piece, the fittings of a
// full plan would write nearly twice what they keep.
void reserveFittings(BuildContext& ctx) {
  size_t boxes = 0;
  for (int f = 1; f <= ctx.floors(); ++f) {
    const int n = std::clamp(planElemCount(ctx.plan, f), 0, MaxPlanElems);
    for (int i = 1; i <= n; ++i) {
      const PlanElem e = planElem(ctx.plan, f, i);
      if (e.bayWindow) {
        if (e.kind == ElemKind::WaistWall) boxes += 16;
        continue;
      }
      if (isOpening(e.kind)) boxes += 2;
    }
  }
  try {
    ctx.FittingMB->Reserve(8 * boxes, 24 * boxes, 6 * boxes);
  } catch (const std::exception&) {
    // No room for all of it at once: the parts grow the lists as they come.
  }
}

void mergeInto(const rm::MeshBuilderRef& to, const rm::MeshBuilderRef& from) {
  if (to && from) to->AddMeshBuilder(*from, 0);
}

// Runs a hand-off phase; a failure inside it loses that phase only.
template <class F>
void trapPhase(BuildContext& ctx, F&& f) {
  trapPart(ctx, std::forward<F>(f));
}

void perFloorPhases(BuildContext& ctx) {
  for (ctx.CurFloor = 1; ctx.CurFloor <= ctx.floors(); ++ctx.CurFloor) {
    if (!ctx.cg().walls(ctx.CurFloor)) continue;
    trapPhase(ctx, [&] { wallsPhase(ctx); });
    if (ctx.cg()(CgSlot::Furniture) == 1)
      trapPhase(ctx, [&] {
        Kigo(ctx);
        mergeInto(ctx.HouseMB, ctx.GroupMB);
      });
    trapPhase(ctx, [&] { cgPanelsPhase(ctx); });
    trapPhase(ctx, [&] {
      if (ctx.cg()(CgSlot::DxfParts) != 1 || cgPanelCount(ctx.plan, ctx.CurFloor) <= 0) return;
      DXFbild(ctx);
      mergeInto(ctx.FittingMB, ctx.GroupMB);
    });
  }
}

}  // namespace

std::shared_ptr<BuildContext> SceneBuilder::CGbild(const BuildInput& in) {
  if (running_) return nullptr;
  running_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};
  try {
    return build(in);
  } catch (const VbError& e) {
    // A failure outside the trapped items ends the build with nothing shown.
    ErrBox(in.ui, e.code());
    return nullptr;
  }
}

std::shared_ptr<BuildContext> SceneBuilder::build(const BuildInput& in) {
  auto ctx = std::make_shared<BuildContext>(hostPath(in.shared.AppDir), in.cache);
  std::array<rm::MeshBuilderRef, 4>& kept = ctx->cache->builders;
  SilentProgress silent;
  ctx->progress = in.progress ? in.progress : &silent;
  ctx->pumps.setClock(in.pumpClock);
  ctx->ui = &in.ui;
  ctx->caption(QStringLiteral("初期設定中"));
  rm::FrameRef scene, camera;
  if (in.device) {
    if (!in.device->Init()) return nullptr;
    scene = in.device->Scene();
    camera = in.device->Camera();
    if (rm::ViewportRef vp = in.device->Viewport()) {
      vp->SetField(2.0f);
      vp->SetFront(2.0f);
      vp->SetBack(500.0f);
    }
  } else {
    scene = rm::Frame::create();
  }
  if (!takeSnapshot(*ctx, in)) return nullptr;

  setupPhase(*ctx, scene);
  groundPhase(*ctx);
  ctx->StepDown = StepDown(ctx->plan);
  ctx->HouseMB = reuse(kept[0]);
  reserveHouse(*ctx);
  ctx->PartMB = rm::CreateMeshBuilder();
  ctx->FittingMB = reuse(kept[1]);
  reserveFittings(*ctx);
  ctx->ClearPanelMB = reuse(kept[2]);
  floorsPhase(*ctx);
  trapPhase(*ctx, [&] { foundationPhase(*ctx); });

  ctx->roof.clearEdges();
  ctx->RoofMB = reuse(kept[3]);
  trapPhase(*ctx, [&] {
    if (Yane(*ctx)) mergeInto(ctx->RoofMB, ctx->GroupMB);
  });
  perFloorPhases(*ctx);

  gatherPhase(*ctx, scene, camera);
  kept = {ctx->HouseMB, ctx->FittingMB, ctx->ClearPanelMB, ctx->RoofMB};
  // The window shows the build's last texts. Not after the render: that
  // pump would paint the new scene, making its buffers with no pump between.
  ctx->pumps.pump();
  if (in.device) in.device->Render(0);
  // The build's ports end with it.
  ctx->progress = nullptr;
  ctx->ui = nullptr;
  ctx->reloadPlan = nullptr;
  const QString msg = skippedMessage(ctx->skipped);
  if (!msg.isEmpty()) in.ui.msgBox(msg, mb::OkOnly | mb::Exclamation, QStringLiteral("3D-CG作成"));
  return ctx;
}

void publishBuild(const BuildContext& ctx, SceneScope& st) {
  const QStringList& loaded = ctx.tex.TexLoaded();
  for (int i = st.TexLoaded.lo(); i <= st.TexLoaded.hi(); ++i)
    st.TexLoaded(i) = i < loaded.size() ? loaded[i] : QString();
  for (int i = st.TexSize.lo(); i <= st.TexSize.hi() && i < int(ctx.TexSize.size()); ++i)
    st.TexSize(i) = ctx.TexSize[size_t(i)];
  st.CgBaseHeight = ctx.CgBaseHeight;
}

QString skippedMessage(const SkipCounts& s) {
  if (s.total() == 0) return {};
  QString t = QStringLiteral("作成できなかったものがあります。");
  if (s.textures) t += QStringLiteral("\nテクスチャ：%1件").arg(s.textures);
  if (s.parts) t += QStringLiteral("\n部品：%1件").arg(s.parts);
  if (s.faces) t += QStringLiteral("\n3D-DXFの面：%1件").arg(s.faces);
  for (const QString& line : s.unreadParts) t += u'\n' + line;
  return t;
}

void UiBuildProgress::caption(const QString& text) {
  caption_ = text;
  ui_.progressSet(value_, caption_ + u' ' + count_);
}
void UiBuildProgress::count(const QString& text) { count_ = text; }
void UiBuildProgress::range(int, int maximum, int value) {
  value_ = value;
  ui_.progressShow(caption_, maximum);
}
void UiBuildProgress::value(int v) {
  value_ = v;
  ui_.progressSet(value_, caption_ + u' ' + count_);
}

}  // namespace hx::cg
