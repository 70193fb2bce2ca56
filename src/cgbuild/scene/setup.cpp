// Set-up of a scene build: the units of the build, lights and background, the
// foundation and floor count the build works with, and its roof work tables.
#include <algorithm>

#include "cgbuild/scene/phases.h"

namespace hx::cg {

void setupPhase(BuildContext& ctx, const rm::FrameRef& scene) {
  SceneScope& p = ctx.plan;
  ctx.CgBaseHeight = int16_t(foundationHeight(p));
  // Only the build's copy is changed: the plan keeps its own values.
  if (foundationHeight(p) <= 0) p.KihonSet(kihon::Foundation) = 1;
  p.KihonSet(kihon::FloorCount) = int16_t(std::clamp(floorCount(p), 1, Floors));
  ctx.TexScale = float(TexScale(p.ModuleLen));
  scene->AddLight(std::make_shared<rm::Light>(rm::light::Ambient, rm::packRgba(0.4f, 0.4f, 0.4f, 1)));
  rm::FrameRef sun = rm::Frame::create(scene);
  sun->AddLight(std::make_shared<rm::Light>(rm::light::Directional, rm::packRgba(1, 1, 1, 1)));
  sun->SetOrientation(scene, -1, -1, 1, 0, 0, 1);
  scene->SetSceneBackgroundRGB(ctx.colour(7, 0), ctx.colour(7, 1), ctx.colour(7, 2));
  ctx.roof.reset(floorCount(p));
  ctx.SceneFrame = scene;
}

}  // namespace hx::cg
