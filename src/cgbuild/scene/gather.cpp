// Gathering: the scene builder that the X file and the 3D-DXF export read, the
// house frame that carries every builder, and the first view.
#include <cmath>

#include "cgbuild/scene/phases.h"

namespace hx::cg {

void gatherPhase(BuildContext& ctx, const rm::FrameRef& scene, const rm::FrameRef& camera) {
  // Only the exports read the scene as one mesh, and they walk these parts
  // in order: no copy of the house is made here.
  ctx.SceneMB = rm::JoinedMesh::of({ctx.HouseMB, ctx.GroundMB, ctx.RoofMB, ctx.FittingMB});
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
