// What the wall phase's branches share: the values of one plan element, the
// roof-cut wall run with its parameters, the square beams of the column view
// and the pane dressing. Heights in canvas units unless a name says mm.
#pragma once

#include <cstdint>

#include "cgbuild/buildcontext.h"

namespace hx::cg {

// One plan element of ctx.CurFloor as every branch reads it.
struct WallElem {
  int index = 0;
  int16_t kind = 0;                  // field 5 as stored
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // canvas units, y as stored
  int16_t code = 0, fit = 0, inner = 0;  // fields 6-8
  double FloorBase = 0, StoreyHeight = 0, PostHalf = 0;
  float HalfWall = 0;
};
WallElem wallElem(const BuildContext& ctx, int n);

// h mm in canvas units, in double precision (the context's canvasMm is single).
inline double canvasOf(const BuildContext& ctx, double mm) { return canvasFromMm(mm, ctx.plan.ModuleLen); }
// Height of the floor being built above the floor-1 level, mm (the level the
// roof heights count from).
int roofLevel(const BuildContext& ctx);
// The beam height of the floor less an opening's head, mm: the room above it.
int roomAbove(const BuildContext& ctx, int innerMm);
// Head of an opening above the ground, mm.
int headAboveGround(const BuildContext& ctx, int innerMm);
bool wallView(const BuildContext& ctx);

// A square beam of the column view along a piece (canvas units, y negated),
// its top at `top` canvas units above the ground, into HouseMB.
void beam(BuildContext& ctx, float x1, float y1, float x2, float y2, double PostHalf, double top);

// What the column view makes of a piece of a run.
enum class RunBeams {
  Top,          // a beam along the top
  TopAndLintel, // and one whose top is at the bottom of the run (an opening's head)
  TopAndHead,   // and one lying on the bottom of the run (a bay window's head)
  Hanging,      // two beams at the top and near the bottom of a hanging wall
  None,
};
// Which end heights are exchanged to meet the slab builder's ends.
enum class RunExchange {
  None,
  RoofEnds,   // the roof heights, by the direction of an opening
  PieceEnds,  // the piece heights after the limit, by the piece's direction
};

struct WallRun {
  double bottomMm = 0;  // B above the floor base, mm
  double D = 0;        // height of a piece no roof decides
  double L = 0;        // limit while walls stop at the beam
  bool openingSplit = false;  // split also at sloping roof lines
  RunExchange exchange = RunExchange::None;
  bool outerRight = false;    // the outer-wall slab builder
  RunBeams beams = RunBeams::Top;
  bool hanging = false;       // the bottom drops to the roof (hanging walls)
  double K2 = 0;              // the hanging wall's lower beam limit
};

// Builds the segment (canvas units, y negated) as at most two pieces cut
// where it crosses a roof line, each as high as the roof over both its ends.
void roofCutRun(BuildContext& ctx, const WallElem& e, float x1, float y1, float x2, float y2, WallRun run);

// Glass colour and material on the pane in PartMB, then the picture of its
// fitting (element n of the floor).
void dressPane(BuildContext& ctx, int n, bool internal, int16_t code, int16_t fitMm);

// The branches.
void buildWall(BuildContext& ctx, const WallElem& e);
void buildSash(BuildContext& ctx, const WallElem& e);
void buildOpening(BuildContext& ctx, const WallElem& e);
void buildColumn(BuildContext& ctx, const WallElem& e);
void buildSizedColumn(BuildContext& ctx, const WallElem& e);
void buildHangingWall(BuildContext& ctx, const WallElem& e);
void buildWaistWall(BuildContext& ctx, const WallElem& e);
void buildCorrectionWall(BuildContext& ctx, const WallElem& e);
void buildBayWindow(BuildContext& ctx, const WallElem& e);
// The hip-and-gable walls of ctx.CurFloor.
void buildGableWalls(BuildContext& ctx);

}  // namespace hx::cg
