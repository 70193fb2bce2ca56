// The roofs of all floors, built into the build's roof work tables and ctx.GroupMB.
// A hand-off point of the scene build: it adds nothing until its builder lands.
#include "cgbuild/scene/phases.h"

namespace hx::cg {

bool Yane(BuildContext& ctx) {
  ctx.GroupMB = rm::CreateMeshBuilder();
  return false;
}

}  // namespace hx::cg
