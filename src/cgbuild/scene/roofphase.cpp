// The roofs of all floors, built into the build's roof work tables and ctx.GroupMB.
#include "cgbuild/roof/roofbuild.h"
#include "cgbuild/scene/phases.h"

namespace hx::cg {

bool Yane(BuildContext& ctx) {
  ctx.GroupMB = rm::CreateMeshBuilder();
  roof::RoofBuilder b(ctx);
  return b.run();
}

}  // namespace hx::cg
