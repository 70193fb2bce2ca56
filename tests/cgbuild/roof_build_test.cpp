// The roof step: outline linking, preparation, slicing, the slab and rim
// meshes, and a whole gable house through the scene build.
#include <algorithm>

#include "cgbuild/roof/roofbuild.h"
#include "cgbuild/roof/roofqueries.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgbuild_fixture.h"
#include "plan/units.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

#include <QImage>

namespace hx::cg::roof {
namespace {

using C = Corner;
using Outline = std::vector<Corner>;

// Each test starts with a ten-field roof line table of MaxRoofLines slots and work tables sized
// for two floors with no edges. It also gets a new group mesh builder, floor 1 as the current
// floor, and the roof display off. Mesh tests turn the display back on with showRoof(true).
class RoofBuildTest : public test::CgTest {
 protected:
  RoofBuildTest() {
    st().RoofLineTbl.redim(Range{1, 10}, Range{1, MaxRoofLines});
    sizeWorkTables(ctx.roof, 2);
    ctx.roof.clearEdges();
    ctx.GroupMB = rm::CreateMeshBuilder();
    ctx.CurFloor = 1;
    showRoof(false);
  }
  // Switch 0 decides whether roof meshes are built. With it off, the scene build still records the
  // faces but leaves RoofMB empty, as HiddenRoofStillRecordsItsFaces shows.
  void showRoof(bool on) { st().CgSwitch(0) = on ? 1 : 0; }
  // A roof line in plan units at one height code, roof 1, floor 1.
  void line(int x1, int y1, int x2, int y2, int edge = 1, int code = 4304) {
    const int n = st().RoofCnt(1);
    const int f[8] = {x1, y1, code, x2, y2, code, 100 + edge, 1};
    for (int k = 0; k < 8; ++k) st().RoofLineTbl(k + 1, n) = int16_t(f[k]);
    st().RoofCnt(1) = int16_t(n + 1);
  }
  // Reads back every face recorded on floor 1 as a list of corners. faceCorners returns 3 or 4, so
  // a triangle gives three corners and not four with zeros.
  std::vector<Outline> records() {
    std::vector<Outline> out;
    for (int i = 1; i <= ctx.roof.RoofCgFaceCnt(1); ++i) {
      Corner c[4];
      const int n = faceCorners(ctx.roof, 1, i, c);
      out.emplace_back(c, c + n);
    }
    return out;
  }
  // Each cut line entry has seven fields: both ends as x, y and height, then the code.
  std::vector<std::array<int, 7>> cutLines() {
    std::vector<std::array<int, 7>> out;
    for (int i = 1; i <= ctx.roof.RoofCgLineCnt(1); ++i) {
      std::array<int, 7> v{};
      for (int k = 0; k < 7; ++k) v[size_t(k)] = ctx.roof.RoofCgLine(1, k + 1, i);
      out.push_back(v);
    }
    return out;
  }
};

// Tries all 24 storage orders of the four sides. Linking closes the rectangle only when every pair
// of consecutively stored lines shares a corner. That leaves 4 starting sides times 2 directions,
// which is 8 closing orders.
TEST_F(RoofBuildTest, LinkingEveryOrderOfARectangle) {
  // A (0, 0), B (100, 0), C (100, 100), D (0, 100), stored smaller x first.
  struct L {
    int x1, y1, x2, y2;
  };
  const L AB{0, 0, 100, 0}, BC{100, 0, 100, 100}, DC{0, 100, 100, 100}, AD{0, 0, 0, 100};
  std::array<int, 4> idx{0, 1, 2, 3};
  const L all[4] = {AB, BC, DC, AD};  // rectangle order: neighbours differ by 1 mod 4
  int closing = 0;
  do {
    st().RoofCnt(1) = 1;
    for (int k : idx) line(all[k].x1, all[k].y1, all[k].x2, all[k].y2);
    RoofBuilder b(ctx);
    b.linkFloor();
    bool cyclic = true;
    for (int k = 0; k < 3; ++k) {
      // Neighbouring sides differ by 1 or 3 mod 4. For example, AB (0) followed by DC (2) gives d
      // = 2: opposite sides with no shared corner, so the chain breaks.
      const int d = (idx[size_t(k)] - idx[size_t(k + 1)] + 4) % 4;
      cyclic = cyclic && (d == 1 || d == 3);
    }
    SCOPED_TRACE(testing::Message() << idx[0] << idx[1] << idx[2] << idx[3]);
    EXPECT_EQ(b.closedOutlines.size(), cyclic ? 1u : 0u);
    closing += int(b.closedOutlines.size());
    // Field 7 is zeroed for every line after linking, even when no outline closes.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(st().RoofLineTbl(7, i), 0);  // all taken
  } while (std::next_permutation(idx.begin(), idx.end()));
  EXPECT_EQ(closing, 8);
}

// Corner x is plan x / 10 and corner y is minus plan y / 10, so plan (100, 100) becomes (10, -10).
// Height code 4304 gives 3500 mm. The work tables are not reset between cases, so faces from both
// rectangles add up.
TEST_F(RoofBuildTest, LinkedOutlinesOfTheStoredOrders) {
  const C A{0, 0, 3500}, B{10, 0, 3500}, Cc{10, -10, 3500}, D{0, -10, 3500};
  struct Case {
    std::vector<std::array<int, 4>> lines;
    std::vector<Outline> want;
  } cases[] = {
      {{{0, 0, 100, 0}, {100, 0, 100, 100}, {0, 100, 100, 100}, {0, 0, 0, 100}}, {{A, B, Cc, D}}},
      {{{0, 0, 100, 0}, {0, 0, 0, 100}, {0, 100, 100, 100}, {100, 0, 100, 100}}, {{B, A, D, Cc}}},
      {{{0, 0, 100, 0}, {100, 0, 100, 100}, {0, 0, 0, 100}, {0, 100, 100, 100}}, {}},
      {{{0, 0, 100, 0}, {0, 0, 100, 0}}, {{A, B}}},  // two equal lines: two corners
  };
  for (const Case& c : cases) {
    st().RoofCnt(1) = 1;
    for (const auto& l : c.lines) line(l[0], l[1], l[2], l[3]);
    RoofBuilder b(ctx);
    b.linkFloor();
    EXPECT_EQ(b.closedOutlines, c.want);
  }
  EXPECT_EQ(ctx.roof.RoofCgFaceCnt(1), 2);  // the two rectangles; two corners build nothing
}

// Five slots only. Slots 1, 2 and 4 form a triangle. Slot 3 is moved to floor 2 and must be
// stepped over. Slot 5 is the table's last slot, so the search must stop there without reading
// past the end.
TEST_F(RoofBuildTest, LinkingSkipsOtherFloorsAndStopsAtTheTablesEnd) {
  st().RoofLineTbl.redim(Range{1, 10}, Range{1, 5});
  line(0, 0, 100, 0);
  line(100, 0, 0, 100);
  line(0, 0, 500, 500);
  st().RoofLineTbl(8, 3) = 2;  // floor 2 between the lines of the outline
  line(0, 100, 0, 0);
  line(900, 900, 950, 900);  // the last slot: no slot after it to look at
  RoofBuilder b(ctx);
  b.linkFloor();
  ASSERT_EQ(b.closedOutlines.size(), 1u);
  EXPECT_EQ(b.closedOutlines[0].size(), 3u);
  EXPECT_EQ(st().RoofLineTbl(7, 3), 101);  // still live
}

// prepare rotates the outline to its own starting corner. At every level (corner y) that lies
// strictly inside the other side, it inserts a corner on the opposite side with interpolated
// height. It returns the sorted levels.
TEST_F(RoofBuildTest, Preparation) {
  struct Case {
    Outline in, out;
    std::vector<int> levels;
  } cases[] = {
      {{{0, 0, 500}, {60, 0, 500}, {30, 40, 900}}, {{60, 0, 500}, {0, 0, 500}, {30, 40, 900}}, {0, 40}},
      {{{0, 0, 0}, {100, 0, 0}, {100, 60, 300}, {0, 60, 300}},
       {{100, 0, 0}, {0, 0, 0}, {0, 60, 300}, {100, 60, 300}}, {0, 60}},
      {{{0, 60, 300}, {100, 60, 300}, {100, 0, 0}, {0, 0, 0}},
       {{100, 0, 0}, {0, 0, 0}, {0, 60, 300}, {100, 60, 300}}, {0, 60}},
      {{{0, 0, 0}, {30, 30, 10}, {30, 70, 10}, {0, 100, 0}},
       {{0, 0, 0}, {0, 30, 0}, {0, 70, 0}, {0, 100, 0}, {30, 70, 10}, {30, 30, 10}}, {0, 30, 70, 100}},
      // Heights rounded as inserted: 77.5 -> 78, then 32.67 -> 33.
      {{{0, 0, 100}, {0, 100, 10}, {20, 75, 0}, {20, 25, 0}},
       {{0, 0, 100}, {0, 25, 78}, {0, 75, 33}, {0, 100, 10}, {20, 75, 0}, {20, 25, 0}}, {0, 25, 75, 100}},
      {{{0, 0, 0}, {0, 100, 10}, {20, 75, 0}, {20, 25, 0}},
       {{0, 0, 0}, {0, 25, 2}, {0, 75, 7}, {0, 100, 10}, {20, 75, 0}, {20, 25, 0}}, {0, 25, 75, 100}},
      // The closing edge crossed: the new corner goes last.
      {{{0, 0, 0}, {0, 50, 0}, {40, 100, 100}}, {{0, 0, 0}, {0, 50, 0}, {40, 100, 100}, {20, 50, 50}},
       {0, 50, 100}},
  };
  // Each case is taken by value because prepare rewrites its argument in place.
  for (Case c : cases) {
    const std::vector<int> levels = RoofBuilder::prepare(c.in);
    EXPECT_EQ(c.in, c.out);
    EXPECT_EQ(levels, c.levels);
  }
}

// RoofSplit cuts the prepared outline at each inner level. It records every piece as a face and
// every cut as a line with code 1. Pieces with repeated corners are still recorded here. The
// two-corner outline records nothing.
TEST_F(RoofBuildTest, SlicingPiecesAndCutLines) {
  struct Case {
    Outline outline;
    std::vector<Outline> pieces;
    std::vector<std::array<int, 7>> cuts;
  } cases[] = {
      {{{0, 0, 0}, {0, 30, 0}, {0, 70, 0}, {0, 100, 0}, {30, 70, 10}, {30, 30, 10}},
       {{{0, 0, 0}, {0, 30, 0}, {30, 30, 10}},
        {{30, 30, 10}, {0, 30, 0}, {0, 70, 0}, {30, 70, 10}},
        {{0, 70, 0}, {0, 100, 0}, {30, 70, 10}},
        {{30, 70, 10}, {0, 70, 0}, {0, 100, 0}},
        {{0, 100, 0}, {0, 70, 0}, {0, 70, 0}}},
       {{0, 30, 0, 30, 30, 10, 1}, {0, 70, 0, 30, 70, 10, 1}}},
      {{{60, 0, 0}, {0, 0, 0}, {-30, 30, 10}, {0, 60, 20}, {60, 60, 20}, {90, 30, 10}},
       {{{60, 0, 0}, {0, 0, 0}, {-30, 30, 10}, {90, 30, 10}},
        {{90, 30, 10}, {-30, 30, 10}, {0, 60, 20}, {60, 60, 20}},
        {{60, 60, 20}, {0, 60, 20}, {60, 60, 20}, {0, 60, 20}}},
       {{-30, 30, 10, 90, 30, 10, 1}}},
      {{{50, 0, 0}, {0, 50, 10}, {50, 100, 20}, {100, 50, 10}},
       {{{50, 0, 0}, {0, 50, 10}, {100, 50, 10}},
        {{0, 50, 10}, {50, 100, 20}, {100, 50, 10}},
        {{100, 50, 10}, {0, 50, 10}, {50, 100, 20}},
        {{50, 100, 20}, {0, 50, 10}, {0, 50, 10}}},
       {{0, 50, 10, 100, 50, 10, 1}}},
      // Five corners on two levels: the middle corner of the lower side goes,
      // the whole rectangle is the piece.
      {{{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {100, 60, 300}, {0, 60, 300}},
       {{{100, 0, 0}, {0, 0, 0}, {0, 60, 300}, {100, 60, 300}}},
       {}},
      {{{0, 0, 0}, {5, 0, 0}}, {}, {}},
  };
  for (const Case& c : cases) {
    // Resizing clears the faces and lines of the previous case, so records() and cutLines() see
    // only this case.
    sizeWorkTables(ctx.roof, 2);
    RoofBuilder b(ctx);
    b.RoofSplit(c.outline);
    EXPECT_EQ(records(), c.pieces);
    EXPECT_EQ(cutLines(), c.cuts);
  }
}

// Of the five recorded pieces, the fourth repeats the third's corners and the fifth has two equal
// corners. So only three pieces become meshes. Each piece needs two vertices per corner and four
// faces, and the rim needs two vertices per corner and one face per side.
TEST_F(RoofBuildTest, SlicedPiecesOfNoAreaOrRepeatedBuildNoMesh) {
  showRoof(true);
  RoofBuilder b(ctx);
  b.RoofSplit({{0, 0, 0}, {0, 30, 0}, {0, 70, 0}, {0, 100, 0}, {30, 70, 10}, {30, 30, 10}});
  EXPECT_EQ(ctx.roof.RoofCgFaceCnt(1), 5);
  // Rim of six corners, then three pieces: triangle, quadrilateral, triangle.
  EXPECT_EQ(ctx.GroupMB->GetVertexCount(), 12 + 6 + 8 + 6);
  EXPECT_EQ(ctx.GroupMB->GetFaceCount(), 6 + 4 + 4 + 4);
  EXPECT_TRUE(b.madePiece());
}

// When three corners of a quadrilateral share one level, one of them is dropped and the piece is
// recorded as a triangle. When all four share the level, the piece is kept as it is.
TEST_F(RoofBuildTest, QuadrilateralsWithThreeCornersOnALevel) {
  struct Case {
    Outline in, out;
  } cases[] = {
      {{{100, 0, 0}, {0, 0, 0}, {0, 50, 9}, {60, 0, 0}}, {{60, 0, 0}, {0, 0, 0}, {0, 50, 9}}},
      {{{100, 0, 0}, {0, 0, 0}, {60, 0, 0}, {60, 50, 9}}, {{100, 0, 0}, {60, 0, 0}, {60, 50, 9}}},
      {{{100, 0, 0}, {0, 0, 0}, {60, 0, 0}, {120, 0, 0}}, {{100, 0, 0}, {0, 0, 0}, {60, 0, 0}, {120, 0, 0}}},
  };
  for (Case c : cases) {
    sizeWorkTables(ctx.roof, 2);
    RoofBuilder b(ctx);
    b.RoofPiece(c.in);
    EXPECT_EQ(c.in, c.out);
    EXPECT_EQ(records(), std::vector<Outline>{c.out});
  }
}

// Plan units become scene units by dividing by 10, then ctx.OffX and ctx.OffY are subtracted, so
// corner (60, 0) gives x 5 and z -2. Vertices 0-2 are the top and 3-5 the bottom. Each side is
// emitted in both windings. The group mesh receives the same six vertices.
TEST_F(RoofBuildTest, SlabOfATriangle) {
  showRoof(true);
  ctx.OffX = 1, ctx.OffY = 2;
  RoofBuilder b(ctx);
  Outline tri{{60, 0, 3000}, {0, 0, 3000}, {0, 50, 3000}};
  b.RoofPiece(tri);
  const rm::MeshBuilder& mb = *ctx.PartMB;
  ASSERT_EQ(mb.GetVertexCount(), 6);
  // Millimetres to scene height: 96 / 1820 * 3000 = 158.24, then / 10 = 15.824.
  const float y = float(96.0 / 1820 * 3000 / 10);  // 15.824
  EXPECT_VEC(mb.GetVertex(0), 6 - 1, y + 0.8f, 0 - 2);
  EXPECT_VEC(mb.GetVertex(2), 0 - 1, y + 0.8f, 5 - 2);
  EXPECT_VEC(mb.GetVertex(3), 6 - 1, y, 0 - 2);
  EXPECT_EQ(test::faceIndices(mb), (std::vector<std::vector<int>>{{0, 1, 2}, {2, 1, 0}, {5, 4, 3}, {3, 4, 5}}));
  EXPECT_EQ(mb.faces()[0].colour, test::rgb(st().CgColor(0, 0), st().CgColor(0, 1), st().CgColor(0, 2)));
  EXPECT_EQ(mb.faces()[3].colour, test::rgb(st().CgColor(2, 0), st().CgColor(2, 1), st().CgColor(2, 2)));
  EXPECT_EQ(ctx.GroupMB->GetVertexCount(), 6);
}

// A 4 x 4 picture is loaded as the texture on floor 1. The top's texture coordinates must match
// those roofUV computes for slope direction 1 with a 1820 mm module.
TEST_F(RoofBuildTest, TexturedTopByItsSlope) {
  showRoof(true);
  test::TempDir dir;
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::blue);
  img.save(dir.host("roof.png"), "PNG");
  st().TexName(7) = dir.stored() + "roof.png";
  st().TexOn(7) = 1;
  st().CgSwitch(23) = 0;
  ctx.OffX = 0.5f, ctx.OffY = -1;
  RoofBuilder b(ctx);
  Outline tri{{100, 0, 3000}, {0, 0, 3000}, {0, 50, 4000}};  // falls to smaller z
  b.RoofPiece(tri);
  const rm::MeshBuilder& mb = *ctx.PartMB;
  ASSERT_TRUE(mb.faces()[0].texture);
  EXPECT_EQ(ctx.TexSize[7], 1);
  float u, v;
  const rm::Vec3 p = mb.GetVertex(2);
  // Recomputes the UV for vertex 2 directly from its position, to check that the mesh used the
  // same function.
  RoofBuilder::roofUV(1, 1820, p.x, p.y, p.z, u, v);
  float gu, gv;
  mb.GetTextureCoordinates(2, gu, gv);
  EXPECT_FLOAT_EQ(gu, u);
  EXPECT_FLOAT_EQ(gv, v);
  // u is x over 9600 / 1820 scene units. Vertex 2 sits at x 0 - OffX = -0.5, which gives -0.5 /
  // 5.2747 ≈ -0.0948.
  EXPECT_NEAR(gu, (0 - 0.5) / (9600.0 / 1820), 1e-6);
  // A missing picture leaves the top in the roof colour.
  st().TexName(8) = dir.stored() + "none.png";
  st().TexOn(8) = 1;
  // Floor 2 takes its picture from slot 8, whose file does not exist.
  ctx.CurFloor = 2;
  st().CgSwitch(1) = 1;
  b.RoofPiece(tri);
  EXPECT_FALSE(ctx.PartMB->faces()[0].texture);
  EXPECT_EQ(ctx.PartMB->faces()[0].colour, test::rgb(st().CgColor(0, 0), st().CgColor(0, 1), st().CgColor(0, 2)));
}

// A rim of n corners has vertices k (top) and k + n (bottom). Face k joins k, k + n, k + 1 + n and
// k + 1, wrapping back to 0. The top lies 0.8 above the bottom.
TEST_F(RoofBuildTest, RimOfFourCorners) {
  showRoof(true);
  RoofBuilder b(ctx);
  b.RoofRim({{100, 0, 0}, {0, 0, 0}, {0, 60, 300}, {100, 60, 300}});
  const rm::MeshBuilder& mb = *ctx.PartMB;
  ASSERT_EQ(mb.GetVertexCount(), 8);
  EXPECT_EQ(test::faceIndices(mb),
            (std::vector<std::vector<int>>{{0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}}));
  EXPECT_NEAR(mb.GetVertex(2).y - mb.GetVertex(6).y, 0.8f, 1e-5);
  // With the roof hidden, the three-corner rim adds nothing, so the group keeps its 8 vertices.
  showRoof(false);
  b.RoofRim({{100, 0, 0}, {0, 0, 0}, {0, 60, 300}});
  EXPECT_EQ(ctx.GroupMB->GetVertexCount(), 8);
}

// Switch 26 turns ridge caps on and the module length is 1920 mm. capVertices reads the group
// count, which builds up across calls within one test.
class RoofCapTest : public RoofBuildTest {
 protected:
  RoofCapTest() {
    showRoof(true);
    st().CgSwitch(26) = 1;
    st().ModuleLen = 1920;
  }
  void edge(std::array<float, 7> v) { addEdge(ctx.roof, 1, v); }
  int capVertices() {
    RoofBuilder b(ctx);
    b.caps();
    return ctx.GroupMB->GetVertexCount();
  }
};

// A level ridge free at both ends gets a cap of 8 vertices plus an end plate of 8 at each end: 24
// vertices and 3 × 10 faces. Height: 6000 × 96 / 1920 / 10 = 30, plus 0.7 gives 30.7. The top is
// 0.5 higher. The cap runs from x 1 to 9, inset from the ridge's 0 to 10.
TEST_F(RoofCapTest, LevelRidgeWithBothEndsFree) {
  edge({0, 0, 6000, 100, 0, 6000, 3});
  ASSERT_EQ(capVertices(), 24);
  const rm::MeshBuilder& g = *ctx.GroupMB;
  const float lo = 30.7f, hi = 31.2f;
  const float want[8][3] = {{1, lo, .5f}, {9, lo, .5f}, {1, lo, -.5f}, {9, lo, -.5f},
                            {1, hi, .2f}, {9, hi, .2f}, {1, hi, -.2f}, {9, hi, -.2f}};
  for (int k = 0; k < 8; ++k) EXPECT_VEC(g.GetVertex(k), want[k][0], want[k][1], want[k][2]);
  EXPECT_VEC(g.GetVertex(8 + 0), 0.9f, 30.7f, 0.6f);  // end plate 1
  EXPECT_VEC(g.GetVertex(8 + 5), 1.0f, 31.3f, 0.3f);
  EXPECT_VEC(g.GetVertex(16 + 0), 9.1f, 30.7f, 0.6f);  // end plate 2
  EXPECT_VEC(g.GetVertex(16 + 1), 9.0f, 30.7f, 0.6f);
  EXPECT_EQ(g.GetFaceCount(), 30);
  EXPECT_EQ(test::faceIndices(*ctx.PartMB)[8], (std::vector<int>{7, 5, 1, 3}));  // inner face of a plate
}

// Only the lower end is free, so one plate is added: 8 + 8 vertices. k is 0.005 scene units per
// mm, so 2000 mm gives 10 + 0.7.
TEST_F(RoofCapTest, HipWithAFreeLowerEnd) {
  edge({0, 0, 1000, 50, 50, 2000, 4});
  ASSERT_EQ(capVertices(), 16);  // end 2 is the higher end: closed
  const rm::MeshBuilder& g = *ctx.GroupMB;
  const double k = 96.0 / 1920 / 10;
  // Case C from the cut-back end (7, 7) at 1141 mm to (50, 50) at 2000 mm.
  EXPECT_VEC(g.GetVertex(0), 0.4f, float(1141 * k + 0.7), 1.0f);
  EXPECT_VEC(g.GetVertex(1), 4.7f, float(2000 * k + 0.7), 5.3f);
  // The plate's outer face at 1127 mm, 9 units in.
  EXPECT_VEC(g.GetVertex(8), 0.3f, float(1127 * k + 0.7), 0.9f);
  EXPECT_VEC(g.GetVertex(9), 0.5f, float(1141 * k + 0.7), 1.1f);
}

// Only ridges (3) and hips (4) get caps. A hip whose lower end meets a valley gets only its body.
// The ridge between two hips has both ends closed (8), and each hip adds a body and a plate (16).
// A hip of zero plan length gets nothing.
TEST_F(RoofCapTest, WhichEntriesGetCaps) {
  struct Case {
    const char* what;
    std::vector<std::array<float, 7>> edges;
    int vertices;
  } cases[] = {
      {"hip meeting a valley at its lower end", {{0, 0, 1000, 50, 50, 2000, 4}, {0, 0, 1000, -50, 0, 1000, 5}}, 8},
      {"valleys and wall lines get none", {{0, 0, 1000, 50, 0, 1000, 5}, {0, 0, 1000, 50, 0, 1000, 6}}, 0},
      {"ridge between two hips", {{0, 0, 2000, 100, 0, 2000, 3}, {-50, 50, 1000, 0, 0, 2000, 4},
                                   {150, 50, 1000, 100, 0, 2000, 4}}, 8 + 2 * 16},
      {"ends meeting in plan", {{10, 10, 1000, 10, 10, 2000, 4}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.roof.clearEdges();
    ctx.GroupMB = rm::CreateMeshBuilder();
    for (const auto& e : c.edges) edge(e);
    EXPECT_EQ(capVertices(), c.vertices);
  }
}

// The edge survives sizeWorkTables, which clears the covering face. Because the group count builds
// up, the three zeros mean nothing was added, and the last call adds all 24.
TEST_F(RoofCapTest, CoveredRidgesAndSwitches) {
  edge({0, 0, 3000, 100, 0, 3000, 3});
  const Corner over[4] = {{-10, -10, 5000}, {200, -10, 5000}, {200, 10, 5000}, {-10, 10, 5000}};
  addFace(ctx.roof, 1, over, 4);
  EXPECT_EQ(capVertices(), 0);  // a face above the quarter points
  sizeWorkTables(ctx.roof, 2);
  st().CgSwitch(26) = 0;
  EXPECT_EQ(capVertices(), 0);
  st().CgSwitch(26) = 1;
  showRoof(false);
  EXPECT_EQ(capVertices(), 0);
  showRoof(true);
  EXPECT_EQ(capVertices(), 24);
}

// In these cases direction 1 means height grows toward larger y and 3 means it falls that way. 2
// means height falls toward larger x and 4 means it grows that way. 0 is given to the piece with
// no side along either axis.
TEST_F(RoofBuildTest, SlopeDirections) {
  struct Case {
    Outline piece;
    int dir;
  } cases[] = {
      {{{100, 0, 3000}, {0, 0, 3000}, {0, 50, 4000}, {100, 50, 4000}}, 1},
      {{{100, 0, 3000}, {0, 0, 3000}, {0, 50, 2000}, {100, 50, 2000}}, 3},
      {{{0, 0, 3000}, {0, 50, 3000}, {40, 50, 2000}}, 2},
      {{{0, 0, 3000}, {0, 50, 3000}, {40, 50, 4000}}, 4},
      {{{100, 0, 3000}, {0, 0, 4000}, {0, 50, 4000}}, 2},  // edge along x, end 1 higher
      {{{100, 0, 3000}, {50, 20, 3500}, {60, 50, 4000}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoofBuilder::SlopeDir(c.piece), c.dir);
  float u, v;
  RoofBuilder::roofUV(1, 1820, 10.5f, 16.624f, -3.0f, u, v);
  // u = 10.5 / (9600 / 1820) = 1.990625.
  EXPECT_NEAR(u, 1.990625, 1e-5);
  EXPECT_NEAR(v, 2.582883, 1e-5);
}

// A whole gable: two facets over a 2 x 2 module floor, eaves 3000 mm along x
// at plan y 0 and 1920, ridge at y 960.
class GableHouseTest : public ::testing::Test {
 protected:
  // Both facets list the ridge, so the same ridge line is stored twice. Heights are given as codes
  // for a 1820 mm module.
  GableHouseTest() {
    test::initCgPlan(st);
    st.KihonSet(9) = 1;
    st.RoofLineTbl.redim(Range{1, 10}, Range{1, MaxRoofLines});
    const int e = heightCode(3000, 1820), r = heightCode(5000, 1820);
    line(0, 0, e, 1920, 0, e, 1);       // eave
    line(1920, 0, e, 1920, 960, r, 2);  // verge
    line(0, 960, r, 1920, 960, r, 3);   // ridge
    line(0, 0, e, 0, 960, r, 2);
    line(0, 960, r, 1920, 960, r, 3);   // facet 2
    line(1920, 960, r, 1920, 1920, e, 2);
    line(0, 1920, e, 1920, 1920, e, 1);
    line(0, 960, r, 0, 1920, e, 2);
  }
  void line(int x1, int y1, int h1, int x2, int y2, int h2, int edge) {
    const int n = st.RoofCnt(1);
    const int f[8] = {x1, y1, h1, x2, y2, h2, 100 + edge, 1};
    for (int k = 0; k < 8; ++k) st.RoofLineTbl(k + 1, n) = int16_t(f[k]);
    st.RoofCnt(1) = int16_t(n + 1);
  }
  // Builds from the fixture's plan. The callback always answers true.
  std::shared_ptr<BuildContext> build() {
    BuildInput in{st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
    return builder.CGbild(in);
  }
  AppState st;
  test::ScriptedUi ui;
  SceneBuilder builder;
};

// Each outline gives a rim and a quadrilateral, 8 + 8 vertices each. The free ridge adds 3 × 8, so
// RoofMB holds 32 + 24 = 56 vertices. Plan 1920 and 960 become corner 192 and -96.
TEST_F(GableHouseTest, TwoFacetsWithRims) {
  std::shared_ptr<BuildContext> ctx = build();
  ASSERT_TRUE(ctx);
  const int he = heightFromCode(heightCode(3000, 1820), 1820);
  const int hr = heightFromCode(heightCode(5000, 1820), 1820);
  // Two outlines of four corners: a rim and a quadrilateral each; the free
  // level ridge: a long cap and two end plates of 8 vertices, 10 faces.
  EXPECT_EQ(ctx->GroupMB->GetVertexCount(), 2 * (8 + 8) + 3 * 8);
  EXPECT_EQ(ctx->GroupMB->GetFaceCount(), 2 * (4 + 4) + 3 * 10);
  EXPECT_EQ(ctx->RoofMB->GetVertexCount(), 56);
  ASSERT_EQ(ctx->roof.RoofCgFaceCnt(1), 2);
  Corner c[4];
  ASSERT_EQ(faceCorners(ctx->roof, 1, 1, c), 4);
  EXPECT_EQ(c[0], (Corner{192, -96, hr}));
  EXPECT_EQ(c[1], (Corner{0, -96, hr}));
  EXPECT_EQ(c[2], (Corner{0, 0, he}));
  EXPECT_EQ(c[3], (Corner{192, 0, he}));
  ASSERT_EQ(faceCorners(ctx->roof, 1, 2, c), 4);
  EXPECT_EQ(c[0], (Corner{192, -192, he}));
  // Verges and ridges copied (no eaves), one ridge edge, no cut lines.
  EXPECT_EQ(ctx->roof.RoofCgLineCnt(1), 6);
  EXPECT_EQ(ctx->roof.RoofEdgeCnt(1), 1);
  // The walls ask the roof: half way up the near facet, less the foundation.
  ctx->CurFloor = 1;
  float h = 0;
  const float mid = ctx->roofHeights->YchkLine(96, -48, h, 96, -48);
  EXPECT_NEAR(mid, (he + hr) / 2.0 - 500, 0.01);
  EXPECT_NEAR(ctx->roofHeights->YchkLine(96, -96, h, 96, -96), hr - 500, 0.01);  // on the ridge
  // Lines were marked dead in the build's snapshot only.
  EXPECT_EQ(ctx->plan.RoofLineTbl(7, 1), 0);
  EXPECT_EQ(st.RoofLineTbl(7, 1), 101);
}

// The verge with code -32768 is dropped. One message box reports it, and the remaining five lines
// are copied.
TEST_F(GableHouseTest, ALineTooHighIsToldAndLeftOutAlone) {
  st.RoofLineTbl(6, 2) = -32768;  // a verge end far above any 16-bit height
  std::shared_ptr<BuildContext> ctx = build();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->skipped.parts, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  // The other lines of the plan's roofs are kept.
  EXPECT_EQ(ctx->roof.RoofCgLineCnt(1), 5);
}

TEST_F(GableHouseTest, NoCapsWhenRidgesAreOff) {
  st.CgSwitch(26) = 0;
  std::shared_ptr<BuildContext> ctx = build();
  ASSERT_TRUE(ctx);
  // With caps off, only the two rims and two quadrilaterals remain: 2 × (8 + 8) = 32.
  EXPECT_EQ(ctx->RoofMB->GetVertexCount(), 32);
}

TEST_F(GableHouseTest, HiddenRoofStillRecordsItsFaces) {
  st.CgSwitch(0) = 0;
  std::shared_ptr<BuildContext> ctx = build();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->roof.RoofCgFaceCnt(1), 2);
  EXPECT_EQ(ctx->RoofMB->GetVertexCount(), 0);
}

TEST_F(GableHouseTest, FewerThanTwoEntriesBuildNoRoof) {
  // A count of 2 means one stored entry, since RoofCnt(1) is the next free slot.
  st.RoofCnt(1) = 2;
  std::shared_ptr<BuildContext> ctx = build();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->roof.RoofCgLineCnt(1), 0);
  // The line table keeps its upper bound of 50 even though nothing is copied into it.
  EXPECT_EQ(ctx->roof.RoofCgLine.hi(2), 50);
  EXPECT_EQ(ctx->RoofMB->GetVertexCount(), 0);
}

}  // namespace
}  // namespace hx::cg::roof
