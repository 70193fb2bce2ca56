// The foundation and the wall phase on small plans worked out by hand:
// walls, openings with their fittings, columns, bay windows, walls cut to a
// gable roof of hand-made work tables, and hip-and-gable walls.
#include <QImage>
#include <algorithm>
#include <array>

#include "cgbuild/parts/parts.h"
#include "cgbuild/roof/roofqueries.h"
#include "cgbuild/roof/roofwork.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild_fixture.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::CgTest;

double canvas(double mm) { return mm * 96 / 1820; }
// h mm above the ground as a scene height.
float sceneY(double mm) { return float(canvas(mm) / 10); }
const float AT = float(105.0 / 2 * 96 / 1820) / 10;  // half the wall, scene units

struct Extent {
  float lo = 1e9f, hi = -1e9f;
};
struct Box {
  Extent x, y, z;
};
Box bounds(const rm::MeshBuilder& mb, int from = 0, int to = -1) {
  Box b;
  if (to < 0) to = mb.GetVertexCount();
  for (int i = from; i < to; ++i) {
    const rm::Vec3 v = mb.GetVertex(i);
    b.x.lo = std::min(b.x.lo, v.x), b.x.hi = std::max(b.x.hi, v.x);
    b.y.lo = std::min(b.y.lo, v.y), b.y.hi = std::max(b.y.hi, v.y);
    b.z.lo = std::min(b.z.lo, v.z), b.z.hi = std::max(b.z.hi, v.z);
  }
  return b;
}

class WallPhaseTest : public CgTest {
 protected:
  WallPhaseTest() {
    ctx.HouseMB = rm::CreateMeshBuilder();
    ctx.FittingMB = rm::CreateMeshBuilder();
    ctx.PartMB = rm::CreateMeshBuilder();
    ctx.TexScale = float(TexScale(1820));
    ctx.StepDown = 450;
    ctx.CurFloor = 1;
    st().KihonSet(9) = 2;
  }
  // An element with fields 1-8 (stored units).
  void elem(int floor, int x1, int y1, int x2, int y2, int kind, int code = 0, int fit = 0, int inner = 0) {
    test::addElem(st(), floor, x1, y1, x2, y2, kind);
    const int n = st().PlanElemCnt(floor) - 1;
    st().PlanElemTbl(6, floor, n) = int16_t(code);
    st().PlanElemTbl(7, floor, n) = int16_t(fit);
    st().PlanElemTbl(8, floor, n) = int16_t(inner);
  }
  void clear() {
    ctx.HouseMB = rm::CreateMeshBuilder();
    ctx.FittingMB = rm::CreateMeshBuilder();
    for (int f = 1; f <= 2; ++f) st().PlanElemCnt(f) = 1;
  }
  void walls(int floor = 1) {
    ctx.CurFloor = int16_t(floor);
    cg::wallsPhase(ctx);
  }
  uint32_t columnColour() { return test::rgb(st().CgColor(4, 0), st().CgColor(4, 1), st().CgColor(4, 2)); }
  uint32_t glass() {
    return rm::packRgba(st().CgColor(10, 0), st().CgColor(10, 1), st().CgColor(10, 2), 0.6f);
  }

  test::TempDir dir;
  QString picture(const QString& name) {
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    img.save(dir.host(name), "PNG");
    return dir.stored() + name;
  }

  // A gable over canvas x -10..xEnd, eaves at z 10 and -106 (3500 mm above
  // the ground), ridge along x at z -48 (3964 mm): 8 mm per canvas unit.
  // Over floor 2 it stands one storey (3000 mm) higher.
  void gableRoof(int xEnd = 202, int floor = 1) {
    cg::roof::sizeWorkTables(ctx.roof, 2);
    const int e = 3500 + 3000 * (floor - 1), r = e + 464;
    const cg::roof::Corner a[4] = {{-10, 10, e}, {xEnd, 10, e}, {xEnd, -48, r}, {-10, -48, r}};
    const cg::roof::Corner b[4] = {{-10, -48, r}, {xEnd, -48, r}, {xEnd, -106, e}, {-10, -106, e}};
    cg::roof::addFace(ctx.roof, floor, a, 4);
    cg::roof::addFace(ctx.roof, floor, b, 4);
    cg::roof::addLine(ctx.roof, floor, {-10, -48, r, xEnd, -48, r, cg::roof::code::Ridge});
    for (int x : {-10, xEnd}) {
      cg::roof::addLine(ctx.roof, floor, {x, 10, e, x, -48, r, cg::roof::code::Verge});
      cg::roof::addLine(ctx.roof, floor, {x, -48, r, x, -106, e, cg::roof::code::Verge});
    }
    ctx.roofHeights = std::make_shared<cg::roof::TableRoofHeights>(ctx);
  }
  // The gable's height over z (canvas units), mm above the ground.
  static double roofAt(double z) { return 3964 - 8 * std::abs(z + 48); }
};

// ---------------------------------------------------------------- foundation

TEST_F(WallPhaseTest, FoundationUnderWallsAndOpenings) {
  const double H = canvas(500), PH = double(float(105.0 / 2 * 96 / 1820)) - 0.5;
  struct Case {
    const char* name;
    int kind, code, fit, inner;
    int16_t view, floorOneWalls;
    int vertices;
    double top;  // scene height of the strip (0: nothing)
    bool sill;
  } cases[] = {
      {"wall, wall view", 1, 0, 0, 0, 1, 1, 8, H / 10, false},
      {"wall, column view: strip and sill", 1, 0, 0, 0, 0, 1, 16, (H - 2 * PH) / 10, true},
      {"wall, column view, floor 1 hidden", 1, 0, 0, 0, 0, 0, 8, H / 10, false},
      {"waist wall", 18, 0, 0, 0, 1, 1, 8, H / 10, false},
      {"bay-window waist wall", 318, 0, 0, 0, 1, 1, 8, H / 10, false},
      {"bay-window sash", 302, 2000, 1100, 1800, 1, 1, 0, 0, false},
      {"column", 3, 0, 0, 0, 1, 1, 0, 0, false},
      {"hanging wall", 8, 0, 0, 0, 1, 1, 0, 0, false},
      {"sash above the floor", 2, 2000, 1100, 1800, 1, 1, 8, H / 10, false},
      {"sash in the column view keeps its sill", 2, 2000, 1100, 1800, 0, 1, 16, (H - 2 * PH) / 10, true},
      {"no heights: 1800 high at 1800", 6, 0, 0, 0, 1, 1, 8, H / 10, false},
      {"side panel 44 lowered by the step", 4, 44, 2000, 2000, 1, 1, 8, canvas(50) / 10, false},
      {"lower strip in the column view, no sill", 4, 44, 2000, 2000, 0, 1, 8, canvas(50) / 10, false},
      {"only the fitting height: 900 below", 4, 0, 900, 0, 1, 1, 0, 0, false},
      {"reaching the ground: 1 mm", 4, 0, 1000, 500, 1, 1, 8, canvas(1) / 10, false},
      {"internal 44 is no side panel", 4, 44, -2000, 1800, 1, 1, 8, canvas(300) / 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    st().CgSwitch(13) = c.view;
    st().CgSwitch(5) = c.floorOneWalls;
    elem(1, 0, 0, 960, 0, c.kind, c.code, c.fit, c.inner);
    cg::foundationPhase(ctx);
    const rm::MeshBuilder& h = *ctx.HouseMB;
    ASSERT_EQ(h.GetVertexCount(), c.vertices);
    if (c.vertices == 0) continue;
    const Box strip = bounds(h, 0, 8);
    EXPECT_NEAR(strip.y.lo, 0, 1e-5);
    EXPECT_NEAR(strip.y.hi, c.top, 1e-5);
    EXPECT_NEAR(strip.z.hi, AT, 1e-5);
    EXPECT_NEAR(strip.x.hi, 9.6f + AT, 1e-5);
    EXPECT_EQ(h.faces()[0].colour, test::rgb(0.7f, 0.7f, 0.7f));
    if (!c.sill) continue;
    const Box sill = bounds(h, 8, 16);
    EXPECT_NEAR(sill.y.lo, (H - 2 * PH) / 10, 1e-5);
    EXPECT_NEAR(sill.y.hi, H / 10, 1e-5);
    EXPECT_NEAR(sill.z.hi, PH / 10, 1e-5);
    EXPECT_EQ(h.faces()[6].colour, columnColour());
  }
}

TEST_F(WallPhaseTest, FoundationPictureRunsOnFromStripToStrip) {
  st().TexOn(6) = 1;
  st().TexName(6) = picture("kiso.png");
  elem(1, 0, 0, 960, 0, 1);
  elem(1, 960, 0, 960, 960, 1);
  cg::foundationPhase(ctx);
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 16);
  ASSERT_NE(h.faces()[0].texture, nullptr);
  const float T = ctx.TexScale;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    float u = 0, v = 0;
    h.GetTextureCoordinates(i, u, v);
    const rm::Vec3 p = h.GetVertex(i);
    EXPECT_NEAR(v, 1 - p.y / T, 1e-5);
    // Corners 2 and 3 count forwards, 0 and 1 backwards.
    const int corner = (i % 8) / 2;
    const float along = (p.x + p.z) / T;
    EXPECT_NEAR(u, corner >= 2 ? along : 1 - along, 1e-5);
  }
  // A foundation picture that cannot be read leaves the strips grey.
  clear();
  st().TexName(6) = dir.stored() + "missing.png";
  elem(1, 0, 0, 960, 0, 1);
  cg::foundationPhase(ctx);
  EXPECT_EQ(ctx.HouseMB->faces()[0].texture, nullptr);
  EXPECT_EQ(ctx.HouseMB->faces()[0].colour, test::rgb(0.7f, 0.7f, 0.7f));
}

// Under a wall drawn past its openings each opening keeps its own strip, as
// under a wall drawn in pieces: a door lowered by the step is not buried in
// the wall's, and a sash's is not doubled.
TEST_F(WallPhaseTest, FoundationOfAWallDrawnPastItsOpeningsLeavesThemTheirOwn) {
  struct El {
    int x1, x2, kind, code, fit, inner;
  };
  const El whole{0, 1920, 1, 0, 0, 0}, left{0, 480, 1, 0, 0, 0}, right{1440, 1920, 1, 0, 0, 0};
  const El steppedDoor{480, 1440, 4, 44, 2000, 2000}, sash{480, 1440, 2, 2000, 1100, 1800};
  struct Ray {
    int x;
    double mm;  // height above the ground
    int faces;
  };
  const struct {
    const char* name;
    std::vector<El> elems;
    std::vector<Ray> rays;
  } cases[] = {
      {"a door lowered by the step on a whole wall", {whole, steppedDoor}, {{960, 300, 0}, {960, 25, 2}, {240, 300, 2}}},
      {"the same wall split at the door", {left, steppedDoor, right}, {{960, 300, 0}, {960, 25, 2}, {240, 300, 2}}},
      {"a sash on a whole wall", {whole, sash}, {{960, 300, 2}, {240, 300, 2}, {1680, 300, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    st().CgSwitch(13) = 1;
    for (const El& e : c.elems) elem(1, e.x1, 0, e.x2, 0, e.kind, e.code, e.fit, e.inner);
    cg::foundationPhase(ctx);
    for (const Ray& r : c.rays) {
      SCOPED_TRACE(testing::Message() << "ray at " << r.x << ", " << r.mm << " mm");
      EXPECT_EQ(test::facesAcross(ctx, *ctx.HouseMB, r.x, 0, 1, 0, sceneY(r.mm)), r.faces);
    }
  }
}

// ---------------------------------------------------------------- walls

TEST_F(WallPhaseTest, WallOnARoomsEdgeIsShortenedAndCappedOnlyThere) {
  for (bool room : {true, false}) {
    SCOPED_TRACE(room ? "room beside" : "free");
    clear();
    st().RoomCnt(1) = 1;
    if (room) test::addRect(st(), 1, 0, 0, 1920, 960, 3);
    elem(1, 0, 0, 1920, 0, 1);
    walls();
    const rm::MeshBuilder& h = *ctx.HouseMB;
    // Two half slabs and the top line; with a room beside, a cap at each open end.
    ASSERT_EQ(h.GetVertexCount(), room ? 36 : 20);
    const Box b = bounds(h);
    EXPECT_NEAR(b.x.lo, -AT, 1e-5);
    EXPECT_NEAR(b.x.hi, 19.2f + AT, 1e-5);
    EXPECT_NEAR(b.y.lo, sceneY(500), 1e-5);
    EXPECT_NEAR(b.y.hi, sceneY(3500) + 0.02f, 1e-5);  // the top line over the slab
    EXPECT_NEAR(bounds(h, 0, 8).y.hi, sceneY(3500), 1e-5);
    // Shortened: the first half starts 0.05 inside the end it would reach.
    EXPECT_NEAR(bounds(h, 0, 8).x.lo, -AT + (room ? 0.05f : 0), 1e-5);
  }
}

TEST_F(WallPhaseTest, WallsOfUpperFloorsStandOnTheirBase) {
  elem(2, 0, 0, 1920, 0, 1);
  walls(2);
  const Box b = bounds(*ctx.HouseMB, 0, 8);
  EXPECT_NEAR(b.y.lo, sceneY(3500), 1e-5);
  EXPECT_NEAR(b.y.hi, sceneY(6500), 1e-5);
}

TEST_F(WallPhaseTest, WallInTheColumnViewIsABeamAtTheTop) {
  st().CgSwitch(13) = 0;
  elem(1, 0, 0, 1920, 0, 1);
  walls();
  const double PH = double(float(105.0 / 2 * 96 / 1820)) - 0.5;
  ASSERT_EQ(ctx.HouseMB->GetVertexCount(), 8);
  const Box b = bounds(*ctx.HouseMB);
  EXPECT_NEAR(b.y.hi, sceneY(3500), 1e-5);
  EXPECT_NEAR(b.y.lo, sceneY(3500) - 2 * PH / 10, 1e-5);
  EXPECT_EQ(ctx.HouseMB->faces()[0].colour, columnColour());
}

TEST_F(WallPhaseTest, GableEndWallIsSplitAtTheRidgeWithItsTopOnTheRoofPlanes) {
  gableRoof();
  elem(1, 0, 0, 0, 960, 1);  // the gable end, across the ridge
  walls();
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 40);  // two pieces, no room beside
  // Each piece's top at its ends is the roof over them: (0, 0) to (0, -47)
  // and (0, -49) to (0, -96).
  EXPECT_NEAR(h.GetVertex(1).y, sceneY(roofAt(0)), 1e-4);     // B: the end at z 0
  EXPECT_NEAR(h.GetVertex(0).y, sceneY(roofAt(-47)), 1e-4);   // A: the end by the ridge
  EXPECT_NEAR(h.GetVertex(1).z, AT, 1e-5);
  EXPECT_NEAR(h.GetVertex(0).z, -4.7f - AT, 1e-5);
  EXPECT_NEAR(h.GetVertex(21).y, sceneY(roofAt(-49)), 1e-4);
  EXPECT_NEAR(h.GetVertex(20).y, sceneY(roofAt(-96)), 1e-4);
  EXPECT_NEAR(h.GetVertex(20).z, -9.6f - AT, 1e-5);
  // Bottoms on the floor base.
  EXPECT_NEAR(bounds(h).y.lo, sceneY(500), 1e-5);
}

TEST_F(WallPhaseTest, EavesWallStopsAtTheRoofOrAtTheBeam) {
  gableRoof();
  for (int16_t toRoof : {1, 0}) {
    SCOPED_TRACE(toRoof);
    clear();
    st().CgSwitch(15) = toRoof;
    elem(1, 0, 0, 1920, 0, 1);  // under the eaves side, 3580 mm at z 0
    walls();
    ASSERT_EQ(ctx.HouseMB->GetVertexCount(), 20);
    EXPECT_NEAR(bounds(*ctx.HouseMB, 0, 8).y.hi, toRoof ? sceneY(roofAt(0)) : sceneY(3500), 1e-4);
  }
}

TEST_F(WallPhaseTest, RoofOverOneEndOnlyIsIgnored) {
  gableRoof();
  st().CgSwitch(15) = 1;
  elem(1, 500, -200, 500, 0, 1);  // from beyond the eave (z 20) to under the roof (z 0)
  walls();
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 20);  // one piece
  EXPECT_NEAR(h.GetVertex(0).z, -AT, 1e-5);
  EXPECT_NEAR(h.GetVertex(1).z, 2 + AT, 1e-5);
  EXPECT_NEAR(h.GetVertex(0).y, sceneY(3500), 1e-4);
  EXPECT_NEAR(h.GetVertex(1).y, sceneY(3500), 1e-4);
  EXPECT_NEAR(bounds(h, 0, 16).y.hi, sceneY(3500), 1e-4);
  EXPECT_NEAR(bounds(h, 0, 16).y.lo, sceneY(500), 1e-5);
}

TEST_F(WallPhaseTest, UpperFloorWallTopOnTheRoofAtBothEnds) {
  gableRoof(202, 2);
  st().CgSwitch(15) = 1;
  elem(2, 0, 0, 0, 400, 1);  // a gable end of floor 2, z 0 to -40
  walls(2);
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 20);
  EXPECT_NEAR(h.GetVertex(1).z, AT, 1e-5);
  EXPECT_NEAR(h.GetVertex(0).z, -4 - AT, 1e-5);
  EXPECT_NEAR(h.GetVertex(1).y, sceneY(roofAt(0) + 3000), 1e-4);
  EXPECT_NEAR(h.GetVertex(0).y, sceneY(roofAt(-40) + 3000), 1e-4);
  EXPECT_NEAR(bounds(h, 0, 16).y.lo, sceneY(3500), 1e-5);
}

TEST_F(WallPhaseTest, SplitWallsSecondPieceStartsAtItsOwnHeight) {
  gableRoof(150);  // the roof ends at a verge over x 150
  elem(1, 0, 200, 3000, 200, 1);
  walls();
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 40);
  // The first piece under the roof: 3740 mm over z -20 at both ends.
  const Box first = bounds(h, 0, 16);
  EXPECT_NEAR(first.y.hi, sceneY(roofAt(-20)), 1e-4);
  EXPECT_NEAR(first.x.hi, 14.9f + AT, 1e-5);
  // The second, out of the roof from x 151: the storey height at both ends,
  // not the first piece's start height.
  const Box second = bounds(h, 20, 36);
  EXPECT_NEAR(second.x.lo, 15.1f - AT, 1e-5);
  EXPECT_NEAR(second.y.hi, sceneY(3500), 1e-5);
  EXPECT_NEAR(second.y.lo, sceneY(500), 1e-5);
}

TEST_F(WallPhaseTest, WallAboveAnOpeningUnderALowRoof) {
  // A roof falling along x from 2600 mm over x 0 to 1800 mm over x 100.
  cg::roof::sizeWorkTables(ctx.roof, 2);
  const cg::roof::Corner a[4] = {{-20, 10, 2760}, {120, 10, 1640}, {120, -10, 1640}, {-20, -10, 2760}};
  cg::roof::addFace(ctx.roof, 1, a, 4);
  ctx.roofHeights = std::make_shared<cg::roof::TableRoofHeights>(ctx);
  struct Case {
    const char* name;
    int x1, x2, inner;
    int house;
  } cases[] = {
      {"left to right: a wedge 300 high at x 0, 0 at x 100", 0, 1000, 1800, 20 + 16},
      {"right to left: the roof heights follow the ends", 1000, 0, 1800, 20 + 16},
      {"the roof below the head at both ends: no wall above", 0, 1000, 2500, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    elem(1, c.x1, 0, c.x2, 0, 2, 2000, 1100, c.inner);
    walls();
    const rm::MeshBuilder& h = *ctx.HouseMB;
    ASSERT_EQ(h.GetVertexCount(), c.house);
    if (c.house == 16) continue;
    EXPECT_NEAR(h.GetVertex(0).x, -AT, 1e-5);
    EXPECT_NEAR(h.GetVertex(0).y, sceneY(2600), 1e-4);
    EXPECT_NEAR(h.GetVertex(1).x, 10 + AT, 1e-5);
    EXPECT_NEAR(h.GetVertex(1).y, sceneY(2300), 1e-4);  // clamped to the head
    EXPECT_NEAR(bounds(h, 0, 16).y.lo, sceneY(2300), 1e-5);
  }
}

// ---------------------------------------------------------------- openings

TEST_F(WallPhaseTest, SashOpeningWallAboveWaistWallAndPane) {
  st().TexOn(14) = 1;
  st().TexName(113) = picture("sash2.png");  // two leaves, 900-1799 mm high
  elem(1, 0, 0, 960, 0, 2, 2000, 1100, 1800);
  walls();
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 20 + 16);
  const Box above = bounds(h, 0, 16), waist = bounds(h, 20, 36);
  EXPECT_NEAR(above.y.lo, sceneY(2300), 1e-5);
  EXPECT_NEAR(above.y.hi, sceneY(3500), 1e-5);
  EXPECT_NEAR(waist.y.lo, sceneY(500), 1e-5);
  EXPECT_NEAR(waist.y.hi, sceneY(1200), 1e-5);
  const rm::MeshBuilder& f = *ctx.FittingMB;
  ASSERT_EQ(f.GetVertexCount(), 8);
  const Box pane = bounds(f);
  EXPECT_NEAR(pane.y.lo, sceneY(1200), 1e-5);
  EXPECT_NEAR(pane.y.hi, sceneY(2300), 1e-5);
  ASSERT_NE(f.faces()[0].texture, nullptr);
  EXPECT_TRUE(f.faces()[0].texture->GetName().endsWith("sash2.png"));
  // Textured glass takes its own colour and alpha switch.
  st().CgSwitch(19) = 3;
  clear();
  elem(1, 0, 0, 960, 0, 2, 2000, 1100, 1800);
  walls();
  EXPECT_EQ(ctx.FittingMB->faces()[0].colour,
            rm::packRgba(st().CgColor(11, 0), st().CgColor(11, 1), st().CgColor(11, 2), 0.3f));
  // Without pictures: plain glass with the glass alpha.
  st().TexOn(14) = 0;
  st().CgSwitch(16) = 4;
  clear();
  elem(1, 0, 0, 960, 0, 2, 2000, 1100, 1800);
  walls();
  EXPECT_EQ(ctx.FittingMB->faces()[0].colour,
            rm::packRgba(st().CgColor(10, 0), st().CgColor(10, 1), st().CgColor(10, 2), 0.4f));
}

TEST_F(WallPhaseTest, SashSwitchesSidesAndColumnView) {
  struct Case {
    const char* name;
    int fit;
    int16_t external, internal, view;
    int house, fitting;
  } cases[] = {
      {"external fittings hidden", 1100, 0, 1, 1, 36, 0},
      {"internal shown", -1100, 0, 1, 1, 36, 8},
      {"internal hidden", -1100, 1, 0, 1, 36, 0},
      {"column view: top, lintel and sill beams", 1100, 1, 1, 0, 24, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    st().CgSwitch(11) = c.external;
    st().CgSwitch(12) = c.internal;
    st().CgSwitch(13) = c.view;
    elem(1, 0, 0, 960, 0, 2, 2000, c.fit, 1800);
    walls();
    EXPECT_EQ(ctx.HouseMB->GetVertexCount(), c.house);
    EXPECT_EQ(ctx.FittingMB->GetVertexCount(), c.fitting);
  }
  // The column view's beams: tops at the beam, the head and the sill.
  const double PH = double(float(105.0 / 2 * 96 / 1820)) - 0.5;
  const rm::MeshBuilder& h = *ctx.HouseMB;
  EXPECT_NEAR(bounds(h, 0, 8).y.hi, sceneY(3500), 1e-5);
  EXPECT_NEAR(bounds(h, 8, 16).y.hi, sceneY(2300), 1e-5);
  EXPECT_NEAR(bounds(h, 16, 24).y.hi, sceneY(1200), 1e-5);
  EXPECT_NEAR(bounds(h, 16, 24).y.lo, sceneY(1200) - 2 * PH / 10, 1e-5);
}

TEST_F(WallPhaseTest, HeadAboveTheBeamBuildsNoWallAbove) {
  // On floor 2 a head at 3500 mm lies above the floor's beam (6000 - 3000 = 3000).
  elem(2, 0, 0, 960, 0, 6, 0, 600, 3500);
  walls(2);
  ASSERT_EQ(ctx.HouseMB->GetVertexCount(), 16);  // the waist wall only
  EXPECT_NEAR(bounds(*ctx.HouseMB).y.hi, sceneY(3500 + 2900), 1e-5);
}

TEST_F(WallPhaseTest, DoorsFixedWindowsShuttersAndFoldingDoors) {
  st().TexOn(14) = 1;
  struct Case {
    const char* name;
    int kind, code, fit, inner;
    int slot;           // the picture slot of its pane
    bool reversed;      // drawn against the axis: the picture mirrored
    int house;          // wall above and waist wall
    double paneLo, paneHi;  // mm above the ground
  } cases[] = {
      {"door", 4, 0, 2000, 2000, 121, false, 20, 500, 2500},
      {"double door", 4, 20000, 2000, 2000, 124, false, 20, 500, 2500},
      {"door drawn right to left", 4, 0, 2000, 2000, 121, true, 20, 500, 2500},
      {"fixed window", 6, 0, 600, 1800, 129, false, 36, 1700, 2300},
      {"shutter", 7, 0, 2000, 2000, 170, false, 20, 500, 2500},
      {"folding door", 11, 0, 2000, 2000, 130, false, 20, 500, 2500},
      {"entrance door picture by its number", 4, 85, 2000, 2000, 97, false, 20, 500, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    st().TexOn(13) = 1;
    const QString file = picture(QString("slot%1.png").arg(c.slot));
    st().TexName(c.slot) = file;
    if (c.reversed) elem(1, 960, 0, 0, 0, c.kind, c.code, c.fit, c.inner);
    else elem(1, 0, 0, 960, 0, c.kind, c.code, c.fit, c.inner);
    walls();
    st().TexName(c.slot).clear();
    EXPECT_EQ(ctx.HouseMB->GetVertexCount(), c.house);
    const rm::MeshBuilder& f = *ctx.FittingMB;
    ASSERT_EQ(f.GetVertexCount(), 8);
    const Box pane = bounds(f);
    EXPECT_NEAR(pane.y.lo, sceneY(c.paneLo), 1e-5);
    EXPECT_NEAR(pane.y.hi, sceneY(c.paneHi), 1e-5);
    EXPECT_NEAR(pane.z.hi - pane.z.lo, AT, 1e-5);  // half as thick as the wall
    ASSERT_NE(f.faces()[0].texture, nullptr);
    EXPECT_TRUE(f.faces()[0].texture->GetName().endsWith(QString("slot%1.png").arg(c.slot)));
    EXPECT_NE(f.faces()[0].material, nullptr);
    float u = 0, v = 0;
    f.GetTextureCoordinates(0, u, v);
    EXPECT_EQ(u, c.reversed ? 1.f : 0.f);
  }
}

TEST_F(WallPhaseTest, SingleSlidingDoorClosesOneHalf) {
  for (int code : {10000, 0}) {
    SCOPED_TRACE(code);
    clear();
    elem(1, 0, 0, 1920, 0, 5, code, 2000, 2000);
    walls();
    // Wall above (20), then the half wall as a level slab (16).
    ASSERT_EQ(ctx.HouseMB->GetVertexCount(), 36);
    const Box half = bounds(*ctx.HouseMB, 20, 36), pane = bounds(*ctx.FittingMB);
    EXPECT_NEAR(half.y.lo, sceneY(500), 1e-5);
    EXPECT_NEAR(half.y.hi, sceneY(2500), 1e-5);
    if (code == 10000) {
      EXPECT_NEAR(half.x.lo, 9.6f - AT, 1e-5);
      EXPECT_NEAR(pane.x.hi, 9.6f + AT / 2, 1e-5);
    } else {
      EXPECT_NEAR(half.x.hi, 9.6f + AT, 1e-5);
      EXPECT_NEAR(pane.x.lo, 9.6f - AT / 2, 1e-5);
    }
    EXPECT_EQ(ctx.FittingMB->faces()[0].colour, glass());
  }
}

TEST_F(WallPhaseTest, PaneOfNoHeightIsNotBuilt) {
  elem(1, 0, 0, 960, 0, 6, 0, 1, 1800);  // 1 mm high: a pane
  elem(1, 0, 960, 960, 960, 6, 0, 0, 1800);
  walls();
  EXPECT_EQ(ctx.FittingMB->GetVertexCount(), 8);
  // Both still get their waist walls up to the head and the wall above.
  EXPECT_EQ(ctx.HouseMB->GetVertexCount(), 2 * 36);
}

// ---------------------------------------------------------------- columns

TEST_F(WallPhaseTest, PlainColumnAtAWallEndInBothViews) {
  struct Case {
    const char* name;
    int16_t view, columnView;
    int floor;
    int vertices;
  } cases[] = {
      {"wall view: hidden by the wall", 1, 0, 1, 20},
      {"column view: a post on the ground", 0, 1, 1, 8 + 8},
      {"wall view showing columns", 1, 1, 1, 20 + 8},
      {"floor 2 column view: from its base", 0, 1, 2, 8 + 8},
  };
  const float side = AT - 0.05f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    st().CgSwitch(13) = c.view;
    st().CgSwitch(14) = c.columnView;
    elem(c.floor, 0, 0, 1920, 0, 1);
    elem(c.floor, 0, 0, 0, 0, 3);
    walls(c.floor);
    const rm::MeshBuilder& h = *ctx.HouseMB;
    ASSERT_EQ(h.GetVertexCount(), c.vertices);
    if (c.vertices % 20 == 0) continue;
    const Box post = bounds(h, h.GetVertexCount() - 8);
    EXPECT_NEAR(post.x.hi, side, 1e-5);
    EXPECT_NEAR(post.z.lo, -side, 1e-5);
    EXPECT_NEAR(post.y.lo, c.floor == 1 ? 0 : sceneY(3500), 1e-5);
    EXPECT_NEAR(post.y.hi, c.floor == 1 ? sceneY(3500) : sceneY(6500), 1e-5);
    EXPECT_EQ(h.faces().back().colour, columnColour());
  }
}

// A wall drawn whole past a sash ends where the sash does, as the wall drawn
// in pieces would: a post there is hidden in the wall view; one inside the
// sash's span is no wall's end.
TEST_F(WallPhaseTest, PostsWhereAWallDrawnPastASashIsCutForIt) {
  const struct {
    int x;
    bool shown;
  } posts[] = {{0, false}, {480, false}, {1440, false}, {1920, false}, {960, true}};
  const struct {
    const char* name;
    std::vector<std::array<int, 2>> walls;
  } ways[] = {
      {"whole", {{0, 1920}}}, {"whole, drawn east to west", {{1920, 0}}}, {"in pieces", {{0, 480}, {1440, 1920}}}};
  for (const auto& w : ways)
    for (const auto& p : posts) {
      SCOPED_TRACE(testing::Message() << w.name << ", post at " << p.x);
      clear();
      st().CgSwitch(13) = 1;
      st().CgSwitch(14) = 0;
      for (const auto& x : w.walls) elem(1, x[0], 0, x[1], 0, 1);
      elem(1, 480, 0, 1440, 0, 2, 2000, 1100, 1800);
      elem(1, p.x, 0, p.x, 0, 3);
      walls();
      const auto& faces = ctx.HouseMB->faces();
      const bool shown =
          std::any_of(faces.begin(), faces.end(), [&](const rm::FaceData& f) { return f.colour == columnColour(); });
      EXPECT_EQ(shown, p.shown);
    }
}

TEST_F(WallPhaseTest, ColumnUnderTheRoofStopsAtItOrAtTheBeam) {
  gableRoof();
  for (int16_t toRoof : {1, 0}) {
    SCOPED_TRACE(toRoof);
    clear();
    st().CgSwitch(15) = toRoof;
    elem(1, 1000, 480, 1000, 480, 3);  // under the ridge: 3964 mm
    walls();
    ASSERT_EQ(ctx.HouseMB->GetVertexCount(), 8);
    EXPECT_NEAR(bounds(*ctx.HouseMB).y.hi, toRoof ? sceneY(3964) : sceneY(3500), 1e-4);
  }
}

TEST_F(WallPhaseTest, SizedColumns) {
  // A square column 300 deep (field 7) and 150 wide (field 6).
  elem(1, 1000, 500, 1000, 500, 14, 150, 300, 0);
  elem(1, 0, 0, 0, 0, 12, 150, 300, 0);  // H-section: nothing
  walls();
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 8 + 4);  // the block and its cap
  const Box b = bounds(h, 0, 8);
  const float TAT = float(300.0 / 1820 * 48), YAT = float(150.0 / 1820 * 48);
  EXPECT_NEAR(b.x.lo, (100 - YAT) / 10, 1e-5);
  EXPECT_NEAR(b.x.hi, (100 + YAT) / 10, 1e-5);
  EXPECT_NEAR(b.z.lo, (-50 - TAT) / 10, 1e-5);
  EXPECT_NEAR(b.z.hi, (-50 + TAT) / 10, 1e-5);
  EXPECT_NEAR(b.y.lo, sceneY(500), 1e-5);
  EXPECT_NEAR(b.y.hi, sceneY(3500), 1e-5);
  EXPECT_NEAR(TAT, 7.91f, 0.01f);
}

// ---------------------------------------------------------------- walls drawn past openings

// A ray across the wall line through the middle of an opening meets no wall
// face however the wall was drawn: whole past the opening, in pieces ending
// at it, either way round, slanted, cut to the roof; a ray through the wall
// beside the opening still meets its slab (two halves, 8 faces).
TEST_F(WallPhaseTest, AWallDrawnPastItsOpeningsLeavesTheirSpansOut) {
  struct El {
    int x1, y1, x2, y2, kind, code, fit, inner;
  };
  constexpr int Sash = 2, Door = 4;
  auto wall = [](int x1, int y1, int x2, int y2) { return El{x1, y1, x2, y2, 1, 0, 0, 0}; };
  auto sash = [](int x1, int y1, int x2, int y2) { return El{x1, y1, x2, y2, Sash, 2000, 1100, 1800}; };
  auto door = [](int x1, int y1, int x2, int y2) { return El{x1, y1, x2, y2, Door, 0, 2000, 2000}; };
  // A point of the plan (stored units) on the wall line and the faces there.
  struct Ray {
    int x, y, faces;
  };
  struct Case {
    const char* name;
    std::vector<El> floor1, floor2;
    std::vector<Ray> rays;
    bool gable;  // under the gable, its ridge over y 480
  } cases[] = {
      {"a whole wall with a sash", {wall(0, 0, 1920, 0), sash(480, 0, 1440, 0)}, {},
       {{960, 0, 0}, {600, 0, 0}, {240, 0, 8}, {1680, 0, 8}}, false},
      {"the wall split at the sash's ends", {wall(0, 0, 480, 0), sash(480, 0, 1440, 0), wall(1440, 0, 1920, 0)}, {},
       {{960, 0, 0}, {240, 0, 8}, {1680, 0, 8}}, false},
      {"the sash drawn against the wall", {wall(0, 0, 1920, 0), sash(1440, 0, 480, 0)}, {},
       {{960, 0, 0}, {240, 0, 8}, {1680, 0, 8}}, false},
      {"the wall drawn from its other end", {wall(1920, 0, 0, 0), sash(480, 0, 1440, 0)}, {},
       {{960, 0, 0}, {240, 0, 8}, {1680, 0, 8}}, false},
      {"a sash and a door on one wall", {wall(0, 0, 1920, 0), sash(240, 0, 720, 0), door(1200, 0, 1680, 0)}, {},
       {{480, 0, 0}, {1440, 0, 0}, {120, 0, 8}, {960, 0, 8}, {1800, 0, 8}}, false},
      {"a door at the wall's end", {door(0, 0, 480, 0), wall(0, 0, 1920, 0)}, {},
       {{240, 0, 0}, {60, 0, 0}, {1200, 0, 8}}, false},
      {"a door reaching past the wall's end", {wall(0, 0, 1920, 0), door(-240, 0, 240, 0)}, {},
       {{120, 0, 0}, {1200, 0, 8}}, false},
      {"two sashes side by side", {wall(0, 0, 1920, 0), sash(240, 0, 960, 0), sash(960, 0, 1440, 0)}, {},
       {{600, 0, 0}, {960, 0, 0}, {1200, 0, 0}, {120, 0, 8}, {1680, 0, 8}}, false},
      {"a sash and a door overlapping", {wall(0, 0, 1920, 0), sash(240, 0, 960, 0), door(720, 0, 1440, 0)}, {},
       {{600, 0, 0}, {900, 0, 0}, {1200, 0, 0}, {120, 0, 8}, {1680, 0, 8}}, false},
      // Openings are cut along the wall, whatever order they were entered in.
      {"a door entered before a sash west of it", {wall(0, 0, 1920, 0), door(1200, 0, 1680, 0), sash(240, 0, 720, 0)},
       {}, {{480, 0, 0}, {1440, 0, 0}, {120, 0, 8}, {960, 0, 8}, {1800, 0, 8}}, false},
      {"a sash entered before a door, the wall drawn east to west",
       {wall(1920, 0, 0, 0), sash(240, 0, 720, 0), door(1200, 0, 1680, 0)}, {},
       {{480, 0, 0}, {1440, 0, 0}, {120, 0, 8}, {960, 0, 8}, {1800, 0, 8}}, false},
      {"a door inside a sash", {wall(0, 0, 1920, 0), sash(240, 0, 1440, 0), door(480, 0, 960, 0)}, {},
       {{360, 0, 0}, {720, 0, 0}, {1200, 0, 0}, {120, 0, 8}, {1680, 0, 8}}, false},
      {"a door inside a sash, the wall drawn east to west",
       {wall(1920, 0, 0, 0), sash(1440, 0, 240, 0), door(960, 0, 480, 0)}, {},
       {{360, 0, 0}, {720, 0, 0}, {1200, 0, 0}, {120, 0, 8}, {1680, 0, 8}}, false},
      {"a sash leaving the wall's line at its second end", {wall(0, 0, 1920, 0), sash(480, 0, 1440, 240)}, {},
       {{960, 0, 8}, {600, 0, 8}}, false},
      {"a sash leaving the wall's line at its first end", {wall(0, 0, 1920, 0), sash(480, 240, 1440, 0)}, {},
       {{960, 0, 8}, {1320, 0, 8}}, false},
      {"a bay window's sash on the wall's line", {wall(0, 0, 1920, 0), {480, 0, 1440, 0, 300 + Sash, 2000, 1100, 1800}},
       {}, {{960, 0, 8}}, false},
      {"a wall under the sash alone", {wall(480, 0, 1440, 0), sash(480, 0, 1440, 0)}, {}, {{960, 0, 0}}, false},
      {"a wall along y", {wall(0, 0, 0, 1920), sash(0, 480, 0, 1440)}, {}, {{0, 960, 0}, {0, 240, 8}, {0, 1680, 8}}, false},
      {"a slanted wall", {wall(0, 0, 960, 960), sash(240, 240, 720, 720)}, {},
       {{480, 480, 0}, {120, 120, 8}, {840, 840, 8}}, false},
      {"a sash on floor 2 leaves floor 1's wall whole", {wall(0, 0, 1920, 0)}, {sash(480, 0, 1440, 0)},
       {{960, 0, 8}, {240, 0, 8}}, false},
      {"a sash beside the wall's line leaves it whole", {wall(0, 0, 1920, 0), sash(480, 10, 1440, 10)}, {},
       {{960, 0, 8}}, false},
      // The gable end, cut at the ridge (z -48): the sash spans the cut.
      {"a sash across the ridge of a wall cut to the roof", {wall(0, 0, 0, 960), sash(0, 240, 0, 720)}, {},
       {{0, 480, 0}, {0, 360, 0}, {0, 600, 0}, {0, 120, 8}, {0, 840, 8}}, true},
  };
  const float h = sceneY(1600);  // inside the sash's pane (1200-2300) and the door's (500-2500)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    ctx.roofHeights = std::make_shared<cg::RoofHeights>();
    if (c.gable) gableRoof();
    for (int f : {1, 2})
      for (const El& e : f == 1 ? c.floor1 : c.floor2) elem(f, e.x1, e.y1, e.x2, e.y2, e.kind, e.code, e.fit, e.inner);
    walls();
    const El& w = *std::find_if(c.floor1.begin(), c.floor1.end(), [](const El& e) { return e.kind == 1; });
    for (const Ray& r : c.rays) {
      SCOPED_TRACE(testing::Message() << "ray at " << r.x << ", " << r.y);
      EXPECT_EQ(test::facesAcross(ctx, *ctx.HouseMB, r.x, r.y, w.x2 - w.x1, w.y2 - w.y1, h), r.faces);
    }
  }
}

// The probes a phase holds are taken into the build cache's room, which the
// floor before left full: they answer as probes taken fresh.
TEST_F(WallPhaseTest, ProbesTakenIntoTheCachesRoomAnswerAsTakenFresh) {
  for (int i = 0; i < 40; ++i) {
    test::addRect(st(), 1, i * 480, 0, i * 480 + 480, 480, 1 + i % 5);
    elem(1, i * 480, 0, i * 480 + 480, 0, 1);
    elem(1, i * 480 + 120, 0, i * 480 + 360, 0, 2, 2000, 1100, 1800);
  }
  test::addRect(st(), 2, 0, 0, 960, 960, 3);
  elem(2, 0, 0, 1920, 0, 1);
  elem(2, 480, 0, 960, 0, 2, 2000, 1100, 1800);
  const BoxGrid::Box everywhere{-1e6, 1e6, -1e6, 1e6};
  auto entries = [&](const BoxGrid& g) {
    std::vector<int32_t> out;
    g.within(everywhere, out);
    return out;
  };
  auto rooms = [](const cg::FloorProbes& p) {
    std::vector<std::array<float, 8>> out;
    for (const auto& r : p.rooms) out.push_back({float(r.kind), float(r.triangle), r.x1, r.y1, r.x2, r.y2, r.x3, r.y3});
    return out;
  };
  for (const int floor : {1, 2, 1}) {
    SCOPED_TRACE(floor);
    ctx.CurFloor = int16_t(floor);
    const std::shared_ptr<const cg::FloorProbes> fresh = cg::takeFloorProbes(ctx);
    const cg::HeldFloorProbes held(ctx);
    const cg::FloorProbes& kept = *ctx.probes;
    EXPECT_EQ(kept.floor, floor);
    EXPECT_EQ(rooms(kept), rooms(*fresh));
    EXPECT_EQ(kept.openings, fresh->openings);
    EXPECT_EQ(kept.wallEnds, fresh->wallEnds);
    EXPECT_EQ(kept.plainWallEnds, fresh->plainWallEnds);
    EXPECT_EQ(entries(kept.openingCells), entries(fresh->openingCells));
    EXPECT_EQ(entries(kept.roomCells), entries(fresh->roomCells));
  }
}

// ---------------------------------------------------------------- partial walls

TEST_F(WallPhaseTest, HangingWaistAndCorrectionWalls) {
  struct Case {
    const char* name;
    int kind;
    int16_t view;
    int vertices;
    double lo, hi;  // mm above the ground of the first piece
  } cases[] = {
      {"hanging wall: 1800 to 3000 above the floor", 8, 1, 20, 2300, 3500},
      {"waist wall up to 900", 18, 1, 16, 500, 1400},
      {"waist wall in the column view: two posts and a beam", 18, 0, 24, 500, 1400},
      {"correction wall: the 140 under the beam", 308, 1, 16, 3360, 3500},
      {"correction wall: nothing in the column view", 308, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    st().CgSwitch(13) = c.view;
    elem(1, 0, 0, 1920, 0, c.kind);
    walls();
    ASSERT_EQ(ctx.HouseMB->GetVertexCount(), c.vertices);
    if (c.vertices == 0) continue;
    const Box b = bounds(*ctx.HouseMB, 0, 8);
    EXPECT_NEAR(b.y.lo, sceneY(c.lo), 1e-5);
    EXPECT_NEAR(b.y.hi, sceneY(c.hi), 1e-5);
  }
}

TEST_F(WallPhaseTest, HangingWallUnderALowRoofDropsItsBottom) {
  // A roof falling from 2000 to 1500 mm above the floor-1 level along x.
  cg::roof::sizeWorkTables(ctx.roof, 2);
  const cg::roof::Corner a[4] = {{-20, 10, 2500}, {120, 10, 2000}, {120, -10, 2000}, {-20, -10, 2500}};
  cg::roof::addFace(ctx.roof, 1, a, 4);
  ctx.roofHeights = std::make_shared<cg::roof::TableRoofHeights>(ctx);
  elem(1, 0, 0, 1000, 0, 8);
  walls();
  ASSERT_EQ(ctx.HouseMB->GetVertexCount(), 20);
  const rm::MeshBuilder& h = *ctx.HouseMB;
  // The bottom drops to the lower roof end (about 1571 mm over x 100): 0 high there.
  const Box b = bounds(h, 0, 8);
  EXPECT_NEAR(b.y.lo, h.GetVertex(1).y, 1e-4);
  EXPECT_LT(b.y.lo, sceneY(500 + 1800));
  EXPECT_GT(h.GetVertex(0).y, h.GetVertex(1).y + 0.5f);
}

TEST_F(WallPhaseTest, CorrectionWallRisesToTheRoof) {
  gableRoof();
  elem(1, 0, 0, 1920, 0, 308);  // 3580 mm over z 0
  walls();
  ASSERT_EQ(ctx.HouseMB->GetVertexCount(), 16);
  const Box b = bounds(*ctx.HouseMB, 0, 8);
  EXPECT_NEAR(b.y.lo, sceneY(3360), 1e-5);
  EXPECT_NEAR(b.y.hi, sceneY(roofAt(0)), 1e-4);
}

// ---------------------------------------------------------------- bay windows

TEST_F(WallPhaseTest, BayWindowMembersAndBoards) {
  elem(1, 0, 0, 960, 0, 318);                         // waist wall, x 0-96 at z 0
  elem(1, 960, 0, 960, 480, 302, 2000, 1100, 1800);   // sash to z -48
  elem(1, 0, 480, 960, 480, 306, 0, 1000, 1700);      // fixed window, drawn the other way
  walls();
  // Waist-wall member: wall above 1800-3000 (20), waist wall 0-700 (16);
  // then the head board's two faces (8) and the sill board's (8).
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 20 + 16 + 8 + 8);
  EXPECT_NEAR(bounds(h, 0, 16).y.lo, sceneY(2300), 1e-5);
  EXPECT_NEAR(bounds(h, 20, 36).y.hi, sceneY(1200), 1e-5);
  const float Yh = sceneY(2300), Ys = sceneY(1200);
  const Box head = bounds(h, 36, 44), sill = bounds(h, 44, 52);
  EXPECT_NEAR(head.y.lo, Yh - 0.1f, 1e-5);
  EXPECT_NEAR(head.y.hi, Yh + 0.1f, 1e-5);
  EXPECT_NEAR(sill.y.lo, Ys, 1e-5);
  EXPECT_NEAR(sill.y.hi, Ys + 0.2f, 1e-5);
  EXPECT_VEC(h.GetVertex(36), 0, Yh + 0.1f, 0);
  EXPECT_VEC(h.GetVertex(38), 9.6f, Yh + 0.1f, -4.8f);
  EXPECT_EQ(h.faces()[h.GetFaceCount() - 1].colour, test::rgb(0.8f, 0.6f, 0));
  // Fittings: the sash pane, the fixed pane (the largest heights of the
  // members: 1100 high, head at 1800), then four edges of each board.
  const rm::MeshBuilder& f = *ctx.FittingMB;
  ASSERT_EQ(f.GetVertexCount(), 8 + 8 + 8 * 8);
  EXPECT_NEAR(bounds(f, 8, 16).y.lo, Ys, 1e-5);
  EXPECT_NEAR(bounds(f, 8, 16).y.hi, Yh, 1e-5);
  EXPECT_NEAR(bounds(f, 16, 48).y.lo, Yh - 0.1f, 1e-5);
  // The sill board's edges lie in the board, Ys to Ys + 0.2.
  EXPECT_NEAR(bounds(f, 48, 80).y.lo, Ys, 1e-5);
  EXPECT_NEAR(bounds(f, 48, 80).y.hi, Ys + 0.2f, 1e-5);
  // With external fittings hidden: the walls only.
  clear();
  st().CgSwitch(11) = 0;
  elem(1, 0, 0, 960, 0, 318);
  elem(1, 960, 0, 960, 480, 302, 2000, 1100, 1800);
  elem(1, 0, 480, 960, 480, 306, 0, 1000, 1700);
  walls();
  EXPECT_EQ(ctx.HouseMB->GetVertexCount(), 36);
  EXPECT_EQ(ctx.FittingMB->GetVertexCount(), 0);
}

TEST_F(WallPhaseTest, BayWindowChainTakesNoElementTwiceAndStopsAtTen) {
  elem(1, 0, 0, 960, 0, 318);
  // Twelve bay walls drawn back and forth over one segment.
  for (int i = 0; i < 12; ++i) elem(1, 960, i % 2 ? 480 : 0, 960, i % 2 ? 0 : 480, 301);
  walls();
  // Ten thin wall panels, each two thirds of the wall thick.
  const rm::MeshBuilder& f = *ctx.FittingMB;
  // Then the twelve edges of each board along the eleven corners and back.
  ASSERT_EQ(f.GetVertexCount(), 10 * 8 + 2 * 12 * 8);
  EXPECT_EQ(f.faces()[0].colour, test::rgb(st().CgColor(3, 0), st().CgColor(3, 1), st().CgColor(3, 2)));
  // A lone bay-window item and a bay-window column leave nothing.
  clear();
  elem(1, 0, 0, 960, 0, 302, 2000, 1100, 1800);
  elem(1, 0, 0, 0, 0, 303);
  walls();
  EXPECT_EQ(ctx.HouseMB->GetVertexCount(), 0);
  EXPECT_EQ(ctx.FittingMB->GetVertexCount(), 0);
}

// The upper ring of a head board at 2200 mm above the ground (a head 1700
// above floor 1): the only vertices of the house builder at that height.
std::vector<rm::Vec3> headRing(const rm::MeshBuilder& h) {
  std::vector<rm::Vec3> ring;
  for (int i = 0; i < h.GetVertexCount(); ++i)
    if (std::abs(h.GetVertex(i).y - (sceneY(2200) + 0.1f)) < 1e-5) ring.push_back(h.GetVertex(i));
  return ring;
}

TEST_F(WallPhaseTest, BayWindowClosedOutlineAndTheColumnView) {
  // Waist wall, bay wall, fixed window and sash around a rectangle back to
  // the start: x 0-96, z 0 to 48.
  auto draw = [&] {
    elem(1, 0, 0, 960, 0, 318);
    elem(1, 960, 0, 960, -480, 301);
    elem(1, 960, -480, 0, -480, 306, 0, 1000, 1700);
    elem(1, 0, -480, 0, 0, 302, 2000, 1000, 1700);
  };
  const uint32_t wall = test::rgb(st().CgColor(3, 0), st().CgColor(3, 1), st().CgColor(3, 2));
  for (int16_t view : {1, 0}) {
    SCOPED_TRACE(view ? "wall view" : "column view");
    clear();
    st().CgSwitch(13) = view;
    draw();
    walls();
    // The repeated start is dropped: four edges per board, rings of four.
    const rm::MeshBuilder& f = *ctx.FittingMB;
    const int members = view ? 8 + 8 + 8 : 8 + 8;  // the bay wall only in the wall view
    ASSERT_EQ(f.GetVertexCount(), members + 2 * 4 * 8);
    EXPECT_EQ(f.faces()[0].colour == wall, view == 1);
    const rm::MeshBuilder& h = *ctx.HouseMB;
    ASSERT_GE(h.GetFaceCount(), 8);
    EXPECT_EQ(h.faces().back().corners.size(), 4u);
    const std::vector<rm::Vec3> ring = headRing(h);
    ASSERT_EQ(ring.size(), 4u);
    const float want[4][2] = {{0, 0}, {9.6f, 0}, {9.6f, 4.8f}, {0, 4.8f}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(ring[size_t(i)].x, want[i][0], 1e-5) << i;
      EXPECT_NEAR(ring[size_t(i)].z, want[i][1], 1e-5) << i;
      EXPECT_NEAR(ring[size_t(i)].y, sceneY(2200) + 0.1f, 1e-5) << i;
    }
  }
}

TEST_F(WallPhaseTest, SecondWaistWallCutsTheBoardsToTheFirstWallsSide) {
  // Waist wall along x at z 0, a bay wall and a fixed window out to z 48,
  // then a second waist wall from z 48 back across the first one's line to
  // z -48: the boards keep the points at z <= 0, closed on the first.
  elem(1, 0, 0, 960, 0, 318);
  elem(1, 960, 0, 960, -480, 301);
  elem(1, 960, -480, 0, -480, 306, 0, 1000, 1700);
  elem(1, 0, -480, 0, 480, 318);
  walls();
  // Edges follow the whole outline (five points); the faces the cut one.
  const rm::MeshBuilder& f = *ctx.FittingMB;
  ASSERT_EQ(f.GetVertexCount(), 8 + 8 + 2 * 5 * 8);
  const std::vector<rm::Vec3> ring = headRing(*ctx.HouseMB);
  ASSERT_EQ(ring.size(), 4u);
  const float want[4][2] = {{0, 0}, {9.6f, 0}, {0, -4.8f}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ring[size_t(i)].x, want[i][0], 1e-5) << i;
    EXPECT_NEAR(ring[size_t(i)].z, want[i][1], 1e-5) << i;
  }
  // The outline on both sides again, the second waist wall wholly at
  // z <= 0: the boards keep the points at z >= 0.
  clear();
  elem(1, 0, 0, 960, 0, 318);
  elem(1, 960, 0, 960, -480, 301);
  elem(1, 960, -480, 0, -480, 306, 0, 1000, 1700);
  elem(1, 0, -480, 0, 480, 301);
  elem(1, 0, 480, 480, 480, 318);
  walls();
  ASSERT_EQ(ctx.FittingMB->GetVertexCount(), 8 + 8 + 8 + 2 * 6 * 8);
  const std::vector<rm::Vec3> kept = headRing(*ctx.HouseMB);
  ASSERT_EQ(kept.size(), 5u);
  const float want2[5][2] = {{0, 0}, {9.6f, 0}, {9.6f, 4.8f}, {0, 4.8f}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(kept[size_t(i)].x, want2[i][0], 1e-5) << i;
    EXPECT_NEAR(kept[size_t(i)].z, want2[i][1], 1e-5) << i;
  }
}

// ---------------------------------------------------------------- hip-and-gable walls

class GableWallTest : public WallPhaseTest {
 protected:
  // A lower ridge along z at x 50 (z 0 to -40, 5000 mm) and a higher one
  // along x at z -20 (6000 mm), under a level roof face at 6000 mm.
  void ridges(float lowerEnd = -40, float lowerH = 5000) {
    cg::roof::sizeWorkTables(ctx.roof, 2);
    ctx.roof.clearEdges();
    cg::roof::addEdge(ctx.roof, 1, {50, 0, lowerH, 50, lowerEnd, lowerH, 3});
    cg::roof::addEdge(ctx.roof, 1, {0, -20, 6000, 100, -20, 6000, 3});
    const cg::roof::Corner a[4] = {{0, 0, 6000}, {100, 0, 6000}, {100, -40, 6000}, {0, -40, 6000}};
    if (face) cg::roof::addFace(ctx.roof, 1, a, 4);
    ctx.roofHeights = std::make_shared<cg::roof::TableRoofHeights>(ctx);
  }
  bool face = true;
};

TEST_F(GableWallTest, TwoPiecesRiseFromTheLowerRidgeToTheHigherOne) {
  for (int16_t toRoof : {1, 0}) {
    SCOPED_TRACE(toRoof);
    clear();
    st().CgSwitch(15) = toRoof;
    ridges();
    walls();
    const rm::MeshBuilder& h = *ctx.HouseMB;
    ASSERT_EQ(h.GetVertexCount(), 16);
    // First piece from the crossing (z -2) to the far end (z -4): its top at
    // the far end on the lower ridge, at the crossing on the higher one.
    EXPECT_VEC(h.GetVertex(0), 5 - AT, sceneY(5000), -4 - AT);
    EXPECT_VEC(h.GetVertex(1), 5 - AT, sceneY(6000), -2 + AT);
    EXPECT_VEC(h.GetVertex(4), 5 - AT, sceneY(4940), -4 - AT);
    // Second piece from the ridge's first end (z 0) to the crossing.
    EXPECT_VEC(h.GetVertex(8), 5 - AT, sceneY(6000), -2 - AT);
    EXPECT_VEC(h.GetVertex(9), 5 - AT, sceneY(5000), 0 + AT);
    EXPECT_EQ(h.faces()[0].colour, test::rgb(st().CgColor(12, 0), st().CgColor(12, 1), st().CgColor(12, 2)));
  }
}

TEST_F(GableWallTest, NothingWithoutACrossingOrWhenSwitchedOff) {
  struct Case {
    const char* name;
    float lowerEnd, lowerH;
    bool face;
    int16_t sw27, roof1, view;
  } cases[] = {
      {"T junction", -20, 5000, true, 0, 1, 1},
      {"equal heights", -40, 6000, true, 0, 1, 1},
      {"no roof face over the pieces", -40, 5000, false, 0, 1, 1},
      {"switched off", -40, 5000, true, 1, 1, 1},
      {"roof of the floor hidden", -40, 5000, true, 0, 0, 1},
      {"column view", -40, 5000, true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    face = c.face;
    st().CgSwitch(27) = c.sw27;
    st().CgSwitch(0) = c.roof1;
    st().CgSwitch(13) = c.view;
    ridges(c.lowerEnd, c.lowerH);
    walls();
    EXPECT_EQ(ctx.HouseMB->GetVertexCount(), 0);
  }
}

}  // namespace
}  // namespace hx
