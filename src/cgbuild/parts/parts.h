// The part builders of the scene: each makes one piece of the house as a new
// mesh builder, leaves it in ctx.PartMB (the fitting builder in ctx.GroupMB)
// and returns it. Vertex order, face order, winding and texture coordinates
// are part of each builder's contract: callers and the exports rely on them.
// Units: X and Y are scene x and z (plan y already negated) unless a builder
// says canvas units.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "cgbuild/buildcontext.h"

namespace hx::cg {

// ---- prisms (scene units, local frame at (X1, Y2)) ----
// A strip of height h and half width AT along the segment, y from -h/2 to h/2.
rm::MeshBuilderRef Sikaku(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float h, float AT);
// A strip whose top runs from h1 to h2; may push the heights apart and, along
// z, exchange them, in the caller's variables too.
rm::MeshBuilderRef Sikaku2(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float& h1, float& h2, float AT);
// Triangular slab, top at h and bottom at AT (absolute scene coordinates).
rm::MeshBuilderRef Sankaku(BuildContext& ctx, float X1, float X2, float X3, float Y1, float Y2, float Y3, float h,
                           float AT);
// Sloped triangular plate 0.1 thick, lower face at h1, h1, h2; AT unused.
rm::MeshBuilderRef Sankaku2(BuildContext& ctx, float X1, float X2, float X3, float Y1, float Y2, float Y3, float h1,
                            float h2, float AT);
// Box whose top runs h1 to h2 and bottom h3 to h4 from end 1 to end 2.
rm::MeshBuilderRef Sikaku5(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float h1, float h2, float h3,
                           float h4, float AT);
// Slab AT wide and CB thick whose underside runs h3 to h4; h2 unused.
rm::MeshBuilderRef Sikaku6(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float AT, float h2, float h3,
                           float h4, float CB);
// The vertices Sankaku2, Sikaku5 and Sikaku6 make, in their order. Their
// faces are fixed and their normals follow from these alone, so a caller
// placing many parts of one shape may build one and copy it: the CG panels
// keep the parts of Sikaku5 and Sikaku6 in the build cache by these corners
// alone (BuildCache::panelParts). A part that came to depend on anything
// else (a colour, a texture, the context) would need that in the key.
std::array<rm::Vec3, 6> sankaku2Corners(float X1, float X2, float X3, float Y1, float Y2, float Y3, float h1,
                                        float h2);
std::array<rm::Vec3, 8> sikaku5Corners(float X1, float X2, float Y1, float Y2, float h1, float h2, float h3, float h4,
                                       float AT);
std::array<rm::Vec3, 8> sikaku6Corners(float X1, float X2, float Y1, float Y2, float AT, float h3, float h4,
                                       float CB);

// ---- columns (canvas units; coloured and placed by the builder) ----
rm::MeshBuilderRef Hasira(BuildContext& ctx, float X1, float Y1, float TAT, float YAT, float h1, float h2,
                          int16_t hflg);
rm::MeshBuilderRef HasiraO(BuildContext& ctx, float X1, float Y1, float TAT, float YAT, float h1, float h2);

// ---- segment helpers (canvas units) ----
// The segment with both ends moved 6 towards each other on each axis it runs along.
void Hpxy(float X1, float Y1, float X2, float Y2, float& XB1, float& YB1, float& XB2, float& YB2);
// Pulls the ends back by d along the segment, keeping the move only at an end
// that is an end of a wall of the floor being built (y negated).
void LineTrim(const BuildContext& ctx, float& x1, float& y1, float& x2, float& y2, float d);

// ---- a wall drawn past openings (stored plan units) ----
// The pieces of `wall` beside the openings that lie along it, each running
// the wall's way, in order from its first end: the wall itself when none
// does, nothing when openings cover it whole. An opening lies along the wall
// when both its ends are on the wall's line and its span overlaps the
// wall's; the pieces end where the openings end, as the wall drawn in pieces
// would.
std::vector<PlanSegment> piecesBesideOpenings(const PlanSegment& wall, std::span<const PlanSegment> openings);
// An opening's span on a wall: from `lo` to `hi` in the wall's own measure
// (along its direction, scaled by its length), with the points there.
struct OpeningCut {
  int64_t lo = 0, hi = 0;
  int lx = 0, ly = 0, hx = 0, hy = 0;
};
// The same into `pieces`, working in `cuts`: both are emptied first and keep
// their room, for a caller that works out the pieces of wall after wall.
void piecesBesideOpenings(const PlanSegment& wall, std::span<const PlanSegment> openings,
                          std::vector<PlanSegment>& pieces, std::vector<OpeningCut>& cuts);
// The pieces the build makes of plain wall n of ctx.CurFloor.
std::vector<PlanSegment> wallPieces(const BuildContext& ctx, int n);
// The floor's probes and the room a phase works in while it takes them and
// builds its walls' pieces from them; the build cache keeps one from build to
// build (BuildCache::floorScratch), so its memory is not given back and
// faulted in again each time.
struct FloorScratch {
  FloorProbes probes;
  std::vector<std::pair<int32_t, BoxGrid::Box>> boxes;
  std::vector<int32_t> near;
  std::vector<PlanSegment> along, pieces;
  std::vector<OpeningCut> cuts;
};
// The pieces of `wall` beside the openings of the floor's probes, into
// room.pieces.
void wallPieces(const FloorProbes& probes, const PlanSegment& wall, FloorScratch& room);

// ---- texturing ----
// The texture slot of a fitting and the group switch that governs it (-1 none).
struct FittingSlot {
  int slot = -1;
  int group = -1;
};
FittingSlot fittingSlot(int16_t TGA1, int16_t A2, int16_t A3);
// Dresses ctx.PartMB (a Sikaku part) as a fitting picture or glass.
void TAtext(BuildContext& ctx, int16_t TGA1, int16_t A2, int16_t A3, int16_t A4);

// ---- fitting in a wall opening (canvas units); result in ctx.GroupMB ----
rm::MeshBuilderRef Hiki(BuildContext& ctx, int16_t Tgfk, float X1, float X2, float Y1, float Y2, int16_t TH,
                        int16_t hi, int16_t Mi, float AT, int16_t NA);

// ---- textured wall slabs (uncentred scene units, placed by POX, POH, POY) ----
rm::MeshBuilderRef Sikaku3(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float& h1, float& h2, float AT,
                           float POX, float POH, float POY);
rm::MeshBuilderRef Sikaku7(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float& h1, float& h2, float AT,
                           float POX, float POH, float POY);
rm::MeshBuilderRef Sikaku4(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float h, float AT, float POX,
                           float POH, float POY);

// ---- room kind at a point (canvas units, y negated) ----
// The rooms and walls of ctx.CurFloor as the probes below read them.
std::shared_ptr<const FloorProbes> takeFloorProbes(const BuildContext& ctx);
// The same into scratch.probes, in the scratch's memory.
void takeFloorProbes(const BuildContext& ctx, FloorScratch& scratch);
// Holds the probes of ctx.CurFloor in ctx.probes while a phase builds that
// floor from them, its rooms and walls unchanging, and lets them go after.
// They are taken into the build cache's scratch: one phase holds them at a
// time.
class HeldFloorProbes {
 public:
  explicit HeldFloorProbes(BuildContext& ctx);
  ~HeldFloorProbes() { ctx_.probes.reset(); }
  HeldFloorProbes(const HeldFloorProbes&) = delete;
  HeldFloorProbes& operator=(const HeldFloorProbes&) = delete;

 private:
  BuildContext& ctx_;
};

int16_t HYchk(const BuildContext& ctx, float xc1, float yc1);
// Direction from one point to another in whole degrees 0-360.
int16_t HYchkS(float xG0, float yG0, float XG1, float YG1);

}  // namespace hx::cg
