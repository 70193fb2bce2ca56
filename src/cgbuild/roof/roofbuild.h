// The roof step of a scene build: links the roof lines of every floor into
// outlines, cuts each outline into pieces between the levels of its corners
// and builds the pieces as slabs with a rim, recording them for the height
// queries.
#pragma once

#include <vector>

#include "cgbuild/buildcontext.h"
#include "cgbuild/roof/roofwork.h"

namespace hx::cg::roof {

class RoofBuilder {
 public:
  explicit RoofBuilder(BuildContext& ctx) : ctx_(ctx) {}

  // The whole roof step on ctx.plan (the build's snapshot): adjustments, line
  // copy, the floor loop. True when a roof piece was merged into ctx.GroupMB.
  bool run();

  // The outline linking of the floor ctx.CurFloor; each closed outline goes
  // to RoofSplit. Marks the lines it takes as dead in ctx.plan.
  void linkFloor();
  // Orders, prepares and cuts one outline of ctx.CurFloor (consumed).
  void RoofSplit(std::vector<Corner> outline);

  // Each closed outline as linking handed it over (for tests).
  std::vector<std::vector<Corner>> closedOutlines;
  bool madePiece() const { return madePiece_; }

  // The preparation alone: reorder from the lowest corner and insert a corner
  // wherever an edge crosses an inner level. Returns the levels.
  static std::vector<int> prepare(std::vector<Corner>& o);
  static void order(std::vector<Corner>& o);
  // The rim of an ordered outline, and one piece (recorded, and built when
  // the floor's roof is shown).
  void RoofRim(const std::vector<Corner>& o);
  void RoofPiece(std::vector<Corner>& piece);
  // The direction a piece falls: 1 to smaller z, 2 to larger x, 3 to larger
  // z, 4 to smaller x, 0 none.
  static int SlopeDir(const std::vector<Corner>& piece);
  // Texture coordinates of a top vertex at scene (x, y, z).
  static void roofUV(int slopeDir, int moduleLen, float x, float y, float z, float& u, float& v);
  // The ridge and hip caps of ctx.CurFloor.
  void caps();

 private:
  void RoofPieceTexture(const std::vector<Corner>& piece);
  void sweep(std::vector<Corner>& o, const std::vector<int>& levels);
  void buildPiece(const std::vector<Corner>& piece);

  BuildContext& ctx_;
  bool madePiece_ = false;
  // The last triangle handed over at the end of a level: the same triangle
  // met again at the next level is recorded but not built twice.
  std::vector<Corner> lastTriangle_;
};

}  // namespace hx::cg::roof
