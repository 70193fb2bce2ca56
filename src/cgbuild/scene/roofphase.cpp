// The roofs of all floors, built into the build's roof work tables and ctx.GroupMB.
#include <exception>

#include "cgbuild/roof/roofbuild.h"
#include "cgbuild/scene/phases.h"

namespace hx::cg {

bool Yane(BuildContext& ctx) {
  ctx.GroupMB = rm::CreateMeshBuilder();
  roof::RoofBuilder b(ctx);
  try {
    return b.run();
  } catch (const std::exception&) {
    // The build goes on without the roof: the walls must not be cut to half
    // of one either.
    ctx.roof.reset(ctx.floors());
    throw;
  }
}

}  // namespace hx::cg
