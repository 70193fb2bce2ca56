// Columns under a roof, the segment helpers and the room kind at a point.
#include <map>

#include "cgbuild/parts/parts.h"
#include "cgbuild_fixture.h"

namespace hx {
namespace {

using test::CgTest;

// Roof heights by corner point (canvas units, y negated); 0 elsewhere.
class CornerRoof : public cg::RoofHeights {
 public:
  // Keys are the exact float corners the column code probes, so a height stored at P[k] is found
  // only when a probe hits that point exactly; every other point reads 0.
  std::map<std::pair<float, float>, float> at;
  // Returns the roof height stored for the point, or 0 when none is stored, and always sets h to
  // 0; the last two arguments are ignored.
  float YchkLine(float x, float y, float& h, float, float) const override {
    h = 0;
    auto it = at.find({x, y});
    return it == at.end() ? 0 : it->second;
  }
};

class ColumnTest : public CgTest {
 protected:
  std::shared_ptr<CornerRoof> roof = std::make_shared<CornerRoof>();
  // Installing the stub in the context makes every column built by these tests read its roof
  // heights from roof->at.
  ColumnTest() { ctx.roofHeights = roof; }
  // Corners of a column at (100, -50) with TAT 3, YAT 4, in probe order.
  static constexpr std::pair<float, float> P[4] = {{96, -47}, {104, -47}, {104, -53}, {96, -53}};
  // Converts plan millimetres to canvas units at 96 per 1820 mm, so 3000 mm gives about 158.24;
  // mesh heights are these canvas values divided by 10.
  float canvas(double mm) const { return float(mm * 96 / 1820); }
};

TEST_F(ColumnTest, SquareColumnWithoutRoofIsABoxWithItsCap) {
  ctx.OffX = 1, ctx.OffY = 2;
  st().CgSwitch(15) = 1;
  // With no roof set, the column runs from foot 26 up to 26 + 150 = 176, which is 2.6 to 17.6
  // after dividing by 10; x and z are the corner canvas values over 10, minus OffX and OffY.
  rm::MeshBuilderRef mb = cg::Hasira(ctx, 100, -50, 3, 4, 26, 150, 0);
  // Eight box vertices plus four for the cap, which sits 0.02 above the top at 17.62.
  ASSERT_EQ(mb->GetVertexCount(), 12);
  EXPECT_VEC(mb->GetVertex(0), 9.6f - 1, 17.6f, -4.7f - 2);
  EXPECT_VEC(mb->GetVertex(2), 10.4f - 1, 17.6f, -5.3f - 2);
  EXPECT_VEC(mb->GetVertex(4), 9.6f - 1, 2.6f, -4.7f - 2);
  EXPECT_VEC(mb->GetVertex(8), 9.6f - 1, 17.62f, -4.7f - 2);
  auto faces = test::blockFaces2();
  // The cap quad appears in both windings, so it shows from above and from below.
  faces.push_back({8, 9, 10, 11});
  faces.push_back({11, 10, 9, 8});
  EXPECT_EQ(test::faceIndices(*mb), faces);
  const float* wall = &st().CgColor(3, 0);
  EXPECT_EQ(mb->faces()[0].colour, test::rgb(wall[0], st().CgColor(3, 1), st().CgColor(3, 2)));
  EXPECT_EQ(mb->faces()[12].colour, test::rgb(0.18f, 0.18f, 0.18f));
  // The last argument picks the colour row: 0 uses CgColor row 3 and 1 uses row 4.
  mb = cg::Hasira(ctx, 100, -50, 3, 4, 26, 150, 1);
  EXPECT_EQ(mb->faces()[0].colour, test::rgb(st().CgColor(4, 0), st().CgColor(4, 1), st().CgColor(4, 2)));
}

TEST_F(ColumnTest, SquareColumnFollowsTheRoofUnlessCappedAtTheBeam) {
  // Each corner gets a different height, 3500 to 3800, so each top vertex shows it read its own
  // probe point.
  for (int k = 0; k < 4; ++k) roof->at[P[k]] = 3500 + 100 * k;
  st().CgSwitch(15) = 0;
  // With switch 15 off, every corner is capped at the beam top of 17.6, whatever the roof says.
  rm::MeshBuilderRef mb = cg::Hasira(ctx, 100, -50, 3, 4, 26, 150, 0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(mb->GetVertex(k).y, 17.6f, 1e-4);
  st().CgSwitch(15) = 1;
  mb = cg::Hasira(ctx, 100, -50, 3, 4, 26, 150, 0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(mb->GetVertex(k).y, (26 + canvas(3500 + 100 * k)) / 10, 1e-4);
  // Floor 2: the roof counts from the floor's level, KihonSet(2).
  ctx.CurFloor = 2;
  mb = cg::Hasira(ctx, 100, -50, 3, 4, 26, 300, 0);
  // On floor 2 the level of 3000 is taken off the roof height of 3500, leaving canvas(500) above
  // the foot.
  EXPECT_NEAR(mb->GetVertex(0).y, (26 + canvas(3500 - 3000)) / 10, 1e-4);
}

TEST_F(ColumnTest, ACornerWithARoofBelowItsFloorCountsAsFullHeight) {
  ctx.CurFloor = 2;
  st().CgSwitch(15) = 1;
  roof->at[P[0]] = 2000;  // below the floor's level of 3000
  rm::MeshBuilderRef mb = cg::Hasira(ctx, 100, -50, 3, 4, 26, 150, 0);
  // A roof below the floor's level counts as no roof, so the top falls back to the beam at (26 +
  // 150) / 10.
  EXPECT_NEAR(mb->GetVertex(0).y, 17.6f, 1e-4);
}

TEST_F(ColumnTest, RoundColumnTakesItsLowestCorner) {
  st().CgSwitch(15) = 1;
  const float h1 = 26, h2 = canvas(3000);
  struct Case {
    const char* name;
    float roofs[4];  // 0 = no roof
    float top;       // canvas units above the foot
  } cases[] = {
      {"three roofs and one open corner", {2500, 2400, 2600, 0}, canvas(2400)},
      {"corner 0 open, the others roofed", {0, 2500, 2400, 2600}, canvas(2400)},
      {"no roof at all", {0, 0, 0, 0}, h2},
      {"roof above the beam", {4000, 4000, 4000, 4000}, canvas(4000)},
  };
  // The cases show that the top is the lowest roofed corner, open corners are skipped, no roof at
  // all falls back to h2, and a roof above the beam is followed past h2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    roof->at.clear();
    for (int k = 0; k < 4; ++k)
      if (c.roofs[k] > 0) roof->at[P[k]] = c.roofs[k];
    rm::MeshBuilderRef mb = cg::HasiraO(ctx, 100, -50, 3, 4, h1, h2);
    // 24 sides of the column, then 24 of its cap.
    ASSERT_EQ(mb->GetVertexCount(), 96);
    float lo = 1e9f, hi = -1e9f;
    // Only the 48 side vertices set this span; the cap is checked on its own below.
    for (int i = 0; i < 48; ++i) lo = std::min(lo, mb->GetVertex(i).y), hi = std::max(hi, mb->GetVertex(i).y);
    EXPECT_NEAR(lo, h1 / 10, 1e-4);
    EXPECT_NEAR(hi, (h1 + c.top) / 10, 1e-4);
    // The cap's first vertex sits 0.01 above the top of the sides.
    EXPECT_NEAR(mb->GetVertex(48).y, (h1 + c.top) / 10 + 0.01f, 1e-4);
  }
  // Capped at the beam when walls stop there.
  st().CgSwitch(15) = 0;
  // The map still holds the 4000 roofs from the last case, so this shows that capping at h2
  // ignores a roof above the beam.
  rm::MeshBuilderRef mb = cg::HasiraO(ctx, 100, -50, 3, 4, h1, h2);
  EXPECT_NEAR(mb->GetVertex(0).y, (h1 + h2) / 10, 1e-4);
}

TEST_F(ColumnTest, RoundColumnOfNoRadiusIsEmpty) {
  rm::MeshBuilderRef mb = cg::HasiraO(ctx, 100, -50, 0, 4, 26, 150);
  // A radius of 0 yields a mesh with no vertices at all.
  EXPECT_EQ(mb->GetVertexCount(), 0);
}

TEST(SegmentHelpers, HpxyInsetsSixOnEachAxisTheSegmentRunsAlong) {
  struct Case {
    float in[4], out[4];
  } cases[] = {
      {{0, 0, 0, 100}, {0, 6, 0, 94}},
      {{100, 0, 0, 0}, {94, 0, 6, 0}},
      {{0, 0, 100, 50}, {6, 6, 94, 44}},
      {{5, 5, 5, 5}, {5, -1, 5, 11}},
  };
  // The pairs (in0, in2) and (in1, in3) are the two axes. A run of 0..100 on the second axis
  // becomes 6..94, while a point keeps its x and has its y pushed outward, so 5 and 5 become -1
  // and 11.
  for (const auto& c : cases) {
    float o[4];
    cg::Hpxy(c.in[0], c.in[1], c.in[2], c.in[3], o[0], o[1], o[2], o[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o[i], c.out[i]) << i;
  }
}

TEST_F(CgTest, LineTrimMovesOnlyEndsThatMeetAWallEnd) {
  // Walls of floor 1 ending at canvas (0, 0), (30, -40) and (0, -100).
  test::addElem(st(), 1, 0, 0, -500, 0, 1);
  test::addElem(st(), 1, 300, 400, 900, 400, 301);  // a bay-window wall counts as a wall
  // Because kind 3 is not a wall, the (0, -100) end in the first case stays where it is.
  test::addElem(st(), 1, 0, 1000, 0, 1000, 3);      // a column does not
  struct Case {
    const char* name;
    float in[4], d, out[4];
  } cases[] = {
      {"one end at a wall", {0, 0, 0, -100}, 5, {0, -5, 0, -100}},
      {"oblique, both ends", {0, 0, 30, -40}, 5, {3, -4, 27, -36}},
      {"neither end", {1, 1, 50, 1}, 5, {1, 1, 50, 1}},
      {"a fraction off", {0.5f, 0, 0.5f, -40}, 5, {0.5f, 0, 0.5f, -40}},
      {"outward", {0, 0, 0, -100}, -5, {0, 5, 0, -100}},
      {"a point", {0, 0, 0, 0}, 5, {0, 0, 0, 0}},
  };
  // Ends that meet a wall end move d along the segment. In the 3-4-5 oblique case each end moves
  // by 5, to (3, -4) and (27, -36). A negative d moves outward, an end 0.5 off is not matched, and
  // a zero-length segment is left unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    cg::LineTrim(ctx, v[0], v[1], v[2], v[3], c.d);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.out[i], 1e-5) << i;
  }
}

TEST(RoomKind, DirectionInWholeDegrees) {
  struct Case {
    float x, y;
    int deg;
  } cases[] = {{1, 1, 45},  {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315},       {0, 5, 90},
               {0, -5, 270}, {0, 0, 270}, {-3, 0, 180},  {1, -0.0001f, 360}};
  // Angles count anticlockwise from +x in whole degrees. A point just below +x rounds to 360, not
  // 0, and the origin itself gives 270.
  for (const auto& c : cases) EXPECT_EQ(cg::HYchkS(0, 0, c.x, c.y), c.deg) << c.x << "," << c.y;
}

TEST_F(CgTest, RoomKindAtAPoint) {
  // Canvas (x, y negated) = (plan x / 10, -plan y / 10).
  test::addRect(st(), 1, 0, 0, 100, 100, 6);        // porch over everything below
  test::addRect(st(), 1, 0, 0, 100, 100, 3);        // western room (0..10, -10..0)
  test::addRect(st(), 1, 50, 50, 150, 150, 2);      // overlaps, later in the table
  test::addRect(st(), 1, 300, 0, 300, 100, 4);      // no width: holds no point
  test::addRect(st(), 1, 500, 0, 600, 100, 12);     // stairs
  test::addRect(st(), 1, 700, 0, 800, 100, 19);     // bay window alone
  test::addTriangle(st(), 1, {1000, 0}, {1100, 0}, {1000, -100}, 9);   // (100,0) (110,0) (100,10)
  test::addTriangle(st(), 1, {2000, 0}, {2000, -100}, {2100, 0}, 10);  // the other turn
  struct Case {
    const char* name;
    float x, y;
    int kind;
  } cases[] = {
      {"inside the porch and a room", 2, -2, 3},
      {"on the border", 0, -5, 0},
      {"on a corner", 0, -10, 0},
      {"two rooms: the lower index", 7, -7, 3},
      {"only the later room", 12, -12, 2},
      {"no width", 30, -5, 0},
      {"stairs as they are", 55, -5, 12},
      {"bay window only", 75, -5, 0},
      {"triangle inside", 102, 2, 9},
      {"triangle box but outside", 106, 6, 0},
      {"triangle of the other turn", 202, 2, 10},
  };
  // Points on an edge or a corner return 0, overlapping rooms give the earlier table entry, a bay
  // window alone gives 0, and a point inside a triangle's box but outside the triangle gives 0.
  for (const auto& c : cases) EXPECT_EQ(cg::HYchk(ctx, c.x, c.y), c.kind) << c.name;
}

}  // namespace
}  // namespace hx
