// The CG panels of a floor: picture panels, columns and triangles.
// A hand-off point of the scene build: it adds nothing until its builder lands.
#include "cgbuild/scene/phases.h"

namespace hx::cg {

void cgPanelsPhase(BuildContext&) {}

}  // namespace hx::cg
