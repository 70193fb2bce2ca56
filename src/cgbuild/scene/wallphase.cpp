// The walls of a floor with their openings, fittings, columns and gable pieces.
// A hand-off point of the scene build: it adds nothing until its builder lands.
#include "cgbuild/scene/phases.h"

namespace hx::cg {

void wallsPhase(BuildContext&) {}

}  // namespace hx::cg
