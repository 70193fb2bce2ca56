// The 3D-DXF parts placed as CG panels of a floor.
// A hand-off point of the scene build: it adds nothing until its builder lands.
#include "cgbuild/scene/phases.h"

namespace hx::cg {

void DXFbild(BuildContext& ctx) { ctx.GroupMB = rm::CreateMeshBuilder(); }

}  // namespace hx::cg
