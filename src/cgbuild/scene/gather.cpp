// Gathering: the scene builder that the X file and the 3D-DXF export read, the
// house frame that carries every builder, and the first view.
#include <cmath>

#include "cgbuild/scene/phases.h"

namespace hx::cg {

namespace {
void mergeInto(const rm::MeshBuilderRef& to, const rm::MeshBuilderRef& from) {
  if (to && from) to->AddMeshBuilder(*from, 0);
}
}  // namespace

void gatherPhase(BuildContext& ctx, const rm::FrameRef& scene, const rm::FrameRef& camera) {
  // The scene gets its whole room at once: the house is copied into it, not
  // cloned and then moved again by each merge that follows.
  const rm::MeshBuilderRef parts[] = {ctx.HouseMB, ctx.GroundMB, ctx.RoofMB, ctx.FittingMB};
  size_t v = 0, n = 0, f = 0;
  for (const rm::MeshBuilderRef& p : parts)
    if (p) v += size_t(p->GetVertexCount()), n += size_t(p->GetNormalCount()), f += size_t(p->GetFaceCount());
  // An empty scene builder that only this build holds (the driver's, with
  // the room of the last build) is filled; any other is left alone.
  if (ctx.SceneMB && ctx.SceneMB.use_count() == 1) ctx.SceneMB->reset();
  else ctx.SceneMB = rm::CreateMeshBuilder();
  ctx.SceneMB->Reserve(v, n, f);
  for (const rm::MeshBuilderRef& p : parts) mergeInto(ctx.SceneMB, p);
  ctx.HouseFrame = rm::Frame::create(scene);
  ctx.HouseFrame->AddVisual(ctx.GroundMB);
  ctx.HouseFrame->AddVisual(ctx.HouseMB);
  ctx.HouseFrame->AddVisual(ctx.RoofMB);
  ctx.HouseFrame->AddVisual(ctx.ClearPanelMB);
  ctx.HouseFrame->AddVisual(ctx.FittingMB->Clone());
  ctx.HouseFrame->SetPosition(scene, 0, -20, float(50 * std::sqrt(2.0)));
  if (ctx.plan.ViewRestore == 1) {
    const auto& v = ctx.plan.ViewSave;
    ctx.HouseFrame->SetPosition(scene, v(0, 0), v(0, 1), v(0, 2));
    ctx.HouseFrame->SetOrientation(scene, v(1, 0), v(1, 1), v(1, 2), v(2, 0), v(2, 1), v(2, 2));
    if (camera) {
      camera->SetPosition(scene, v(3, 0), v(3, 1), v(3, 2));
      camera->SetOrientation(scene, v(4, 0), v(4, 1), v(4, 2), v(5, 0), v(5, 1), v(5, 2));
    }
  }
}

}  // namespace hx::cg
