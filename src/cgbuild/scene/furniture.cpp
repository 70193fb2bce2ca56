// The furniture of a floor from its CG symbol elements.
// A hand-off point of the scene build: it adds nothing until its builder lands.
#include "cgbuild/scene/phases.h"

namespace hx::cg {

void Kigo(BuildContext& ctx) { ctx.GroupMB = rm::CreateMeshBuilder(); }

}  // namespace hx::cg
