// The phases of the scene build, each in its own file, in the order the
// driver runs them. The foundation, roof, walls, furniture, CG panel and
// 3D-DXF phases are hand-off points that their own builders fill.
#pragma once

#include <array>

#include "cgbuild/buildcontext.h"

namespace hx::cg {

// Set-up: lights, background, units, roof work tables (the device and the
// reload are the driver's).
void setupPhase(BuildContext& ctx, const rm::FrameRef& scene);
// Ground under floor 1; sets OffX / OffY and GroundMB.
void groundPhase(BuildContext& ctx);
// Floors, ceilings, ground slabs and stair steps of every shown floor.
void floorsPhase(BuildContext& ctx);
// One room record of the floor being built (ctx.CurFloor, ctx.CurStep).
void buildRoomRecord(BuildContext& ctx);
// One stair-step record.
void buildStairStep(BuildContext& ctx);
// A tread record decoded: corners in plan values, step number from the six
// sign bits (0-63), direction +1 up or -1 down.
struct Tread {
  std::array<double, 4> x{}, y{};
  int step = 0;
  int dir = 1;
};
Tread decodeTread(const BuildContext& ctx, int floor, int n);

// ---- hand-off points ----
// Foundation strips under the walls of floor 1, into HouseMB.
void foundationPhase(BuildContext& ctx);
// The roofs of all floors into ctx.GroupMB; true when a roof part was made.
bool Yane(BuildContext& ctx);
// Walls, openings, fittings, columns and gable pieces of ctx.CurFloor.
void wallsPhase(BuildContext& ctx);
// The furniture of ctx.CurFloor into a new ctx.GroupMB.
void Kigo(BuildContext& ctx);
// The CG panels of ctx.CurFloor.
void cgPanelsPhase(BuildContext& ctx);
// The 3D-DXF parts of ctx.CurFloor into a new ctx.GroupMB.
void DXFbild(BuildContext& ctx);

// Gathering: SceneMB, the house frame and the first view.
void gatherPhase(BuildContext& ctx, const rm::FrameRef& scene, const rm::FrameRef& camera);

}  // namespace hx::cg
