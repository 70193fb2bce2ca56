// The foundation strips under the walls of floor 1.
// A hand-off point of the scene build: it adds nothing until its builder lands.
#include "cgbuild/scene/phases.h"

namespace hx::cg {

void foundationPhase(BuildContext&) {}

}  // namespace hx::cg
