// Roof faces into roof lines: heights, provisional edge kinds, counters, the
// panel's reference level, the outline and the reference click.
#include <QString>
#include <limits>

#include "roof_fixture.h"

namespace hx::test {
namespace {

using namespace hx::roof;

// Checks how the roof stage turns clicked faces into stored roof lines and tile lines. Height
// codes fall as the height rises, so a face's higher edges carry smaller codes. roofFaceParams
// turns panel values into the parameters that RoofEngine::YaneMen takes along with the outline and
// the reference click. Each fixture test builds an engine and then reads back the line table, the
// tile table, the counters in RoofCnt and the draw calls. A refusal must leave every counter and
// table slot as it was and show one message box.
TEST(RoofHeightCode, SpecExpressionWithHalfToEven) {
  const struct {
    double mm;
    int module, code;
  } cases[] = {
      {0, 1820, 6150}, {0, 1900, 6150}, {3500, 1820, 4304}, {3500, 1840, 4324},
      {15, 1920, 6142},  // 6142.5: to the even neighbour, not away from zero
      {20000, 1820, -4399},
  };
  // The cases fit code = 6150 − mm / module × 960, rounded half to even: 3500 mm at 1820 gives
  // 6150 − 1846.15 = 4303.85, so 4304, and 20000 mm gives −4399.45, so −4399.
  for (const auto& c : cases) EXPECT_EQ(hx::heightCode(c.mm, c.module), c.code) << c.mm << " mm at " << c.module;
  EXPECT_EQ(heightFromCode(4304, 1820), 3500);
  EXPECT_EQ(heightFromCode(6150, 1820), 0);
}

// roofFaceParams adds the floor base KihonSet(1) to the panel's eave height (2500 + 500 = 3000 mm)
// and turns pitch 4 into slope 0.4.
TEST(RoofFaceParamsTest, ReferenceLevelOfEachRoofBase) {
  AppState st;
  st.KihonSet.redim(Range{1, 15});
  st.KihonSet(1) = 500;
  st.ModuleLen = 1820;
  RoofPanelValues v;
  v.eaveHeight = 2500;  // 3000 mm above the ground: code 4567.58 -> 4568
  v.overhang = 600;
  v.pitch = 4;
  v.ridgeHeight = 5000;
  v.tileDir = tiledir::Parallel;
  // Eave adds the overhang's rise to the eave code: 600 mm is 600 / 1820 × 960 ≈ 316.5 codes
  // across, and at 0.4 that is ≈ 126.6, so the level is ≈ 4694.6. EaveTip does the same with 1 mm.
  // Ridge takes the unrounded code of 5000 + 500 mm. Flat keeps the rounded eave code.
  const struct {
    RoofBase base;
    double ref;
    int overhang;
  } cases[] = {
      {RoofBase::Eave, 4568 + 96.0 / 1820 * 600 * 10 * 0.4, 600},
      {RoofBase::EaveTip, 4568 + 96.0 / 1820 * 1 * 10 * 0.4, 1},
      {RoofBase::Ridge, (615 - 5500.0 / 1820 * 96) * 10, 1},
      {RoofBase::Flat, 4568, 600},
  };
  for (const auto& c : cases) {
    const RoofFaceParams p = roofFaceParams(st, v, c.base);
    EXPECT_NEAR(p.refLevel, c.ref, 1e-3) << static_cast<int>(c.base);
    EXPECT_EQ(p.overhang, c.overhang);
    EXPECT_EQ(p.eaveHeight, 3000);
    EXPECT_FLOAT_EQ(p.slope, 0.4f);
    EXPECT_EQ(p.tileDir, tiledir::Parallel);
  }
}

// KijunKyori gives the signed right-angle distance from the point to the line through both ends,
// the rounded foot and the rise. The point (0, 960) lies 960 / √2 ≈ 678.8 from the diagonal, so it
// rounds to 679 with the foot at (480, 480).
TEST(RoofKijunKyori, SignedDistanceAndFoot) {
  const struct {
    double ax, ay, bx, by, px, py;
    int d, fx, fy;
  } cases[] = {
      {0, 0, 1920, 0, 500, -300, 300, 500, 0},     // smaller-y side positive
      {0, 0, 1920, 0, 500, 300, -300, 500, 0},
      {0, 0, 0, 960, 300, 100, 300, 0, 100},      // upright: greater-x side positive
      {0, 960, 0, 0, -300, 100, -300, 0, 100},
      {0, 0, 960, 960, 0, 960, -679, 480, 480},   // below a rising diagonal
      {960, 960, 0, 0, 960, 0, 679, 480, 480},    // ends in either order
      // A steep edge: 5 units to its left lies on its greater-y side,
      // however little the foot's y differs from the point's.
      {0, 0, 50, 960, 20, 480, -5, 25, 480},
      {0, 0, 50, 960, 30, 480, 5, 25, 480},
  };
  // Comparing the rise with d × 0.5 means it comes from the rounded distance: 679 gives 339.5, not
  // 678.8 × 0.5.
  for (const auto& c : cases) {
    const Kyori k = KijunKyori(c.ax, c.ay, c.bx, c.by, c.px, c.py, 0.5f);
    EXPECT_EQ(k.d, c.d) << c.px << "," << c.py;
    EXPECT_EQ(k.footX, c.fx);
    EXPECT_EQ(k.footY, c.fy);
    EXPECT_FLOAT_EQ(k.rise, c.d * 0.5f);
  }
}

class RoofFace : public RoofFixture {};

const std::vector<Pt> Rect = {{0, 0}, {1920, 0}, {1920, 960}, {0, 960}};

// At slope 0.4 the edge 960 units from the eave is 384 codes higher, 4304 − 384 = 3920. Field 7
// holds roof number × 100 + edge kind, so 101 is roof 1's eave, 102 its sides and 103 its ridge.
// Each row lists the end with the smaller x first, then the one with the smaller y.
TEST_F(RoofFace, EaveBasedRectangleHeightsKindsAndCounters) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(Rect), at(960, 0)), FaceResult::Stored);
  const std::vector<LineRow> want = {
      {0, 0, 4304, 1920, 0, 4304, 101},
      {1920, 0, 4304, 1920, 960, 3920, 102},
      {0, 960, 3920, 1920, 960, 3920, 103},
      {0, 0, 4304, 0, 960, 3920, 102},
  };
  EXPECT_EQ(lines(), want);
  for (int i = 1; i <= 4; ++i) {
    // Field 8 reads as overhang × 10 + floor. So 600 mm on floor 1 gives 6001, the ridge-based 1
    // mm gives 11, and the flat face's 455 mm on floor 2 gives 4552. Field 9 is the eave height in
    // mm.
    EXPECT_EQ(st.RoofLineTbl(8, i), 6001);
    EXPECT_EQ(st.RoofLineTbl(9, i), 3000);
  }
  // Each counter points at its next free slot: four lines fill slots 1 to 4 so RoofCnt(1) is 5,
  // seventeen tiles make RoofCnt(2) 18, and the roof number moves from 1 to 2.
  EXPECT_EQ(st.RoofCnt(1), 5);
  EXPECT_EQ(st.RoofCnt(2), 18);
  EXPECT_EQ(st.RoofCnt(3), 2);
  EXPECT_EQ(e.RoofAdded, 1);
  EXPECT_EQ(drawnLines, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(st.CurStep, 0);
  // Square to the eave: x = 0, 120, ... 1920, the first and last on the short sides.
  const auto t = tiles();
  // 1920 / 120 + 1 = 17 tiles, each running from the eave at 4304 to the ridge at 3920.
  ASSERT_EQ(t.size(), 17u);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(t[static_cast<size_t>(i)], (TileRow{120 * i, 0, 4304, 120 * i, 960, 3920})) << i;
    EXPECT_EQ(st.RoofAuxTbl(7, i + 1), 1);
    EXPECT_EQ(st.RoofAuxTbl(8, i + 1), 1);
    EXPECT_EQ(st.RoofAuxTbl(9, i + 1), 3000);
  }
  EXPECT_EQ(drawnTiles.size(), 17u);
}

TEST_F(RoofFace, ParallelTilesOnEitherSideOfTheEave) {
  const struct {
    const char* name;
    std::vector<Pt> face;
    std::vector<int> ys;
  } cases[] = {
      {"face below", Rect, {120, 240, 360, 480, 600, 720, 840}},
      {"face above", {{0, 0}, {1920, 0}, {1920, -960}, {0, -960}}, {0, -120, -240, -360, -480, -600, -720, -840}},
  };
  for (const auto& c : cases) {
    init();
    RoofEngine e = engine();
    ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f, RoofBase::Eave, tiledir::Parallel), poly(c.face), at(960, 0)),
              FaceResult::Stored);
    const auto t = tiles();
    ASSERT_EQ(t.size(), c.ys.size()) << c.name;
    for (size_t i = 0; i < t.size(); ++i) {
      // A tile's code falls by |y| × 0.4, written as × 2 / 5 to stay in integers, so y = 480 gives
      // 4304 − 192 = 4112.
      const int y = c.ys[i], h = 4304 - std::abs(y) * 2 / 5;
      EXPECT_EQ(t[i], (TileRow{0, y, h, 1920, y, h})) << c.name << " " << i;
    }
    // Either side, the far side is the ridge, 384 codes higher.
    EXPECT_EQ(st.RoofLineTbl(3, 3), 3920) << c.name;
    EXPECT_EQ(st.RoofLineTbl(7, 3), 103) << c.name;
  }
}

// Based at the ridge, the clicked edge at y = 0 becomes kind 3 at 3920, and the far edge becomes
// the eave at 4304, lower in height.
TEST_F(RoofFace, RidgeBasedRectangleSwapsTheKinds) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(3920, 0.4f, RoofBase::Ridge), poly(Rect), at(960, 0)), FaceResult::Stored);
  const std::vector<LineRow> want = {
      {0, 0, 3920, 1920, 0, 3920, 103},
      {1920, 0, 3920, 1920, 960, 4304, 102},
      {0, 960, 4304, 1920, 960, 4304, 101},
      {0, 0, 3920, 0, 960, 4304, 102},
  };
  EXPECT_EQ(lines(), want);
  EXPECT_EQ(st.RoofLineTbl(8, 1), 11) << "ridge-based faces store an overhang of 1 mm";
  EXPECT_EQ(st.RoofPtF(4, 1), 3);
  EXPECT_EQ(st.RoofPtF(4, 3), 1);
}

// At slope 0.5 the top edge, 480 units in, is 240 codes higher (3760), and the slanting ends climb
// to it as hips, kind 4.
TEST_F(RoofFace, TrapezoidHasHipsAndARidge) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4000, 0.5f), poly({{0, 0}, {1920, 0}, {1440, 480}, {480, 480}}), at(500, 0)),
            FaceResult::Stored);
  const std::vector<LineRow> want = {
      {0, 0, 4000, 1920, 0, 4000, 101},
      {1440, 480, 3760, 1920, 0, 4000, 104},
      {480, 480, 3760, 1440, 480, 3760, 103},
      {0, 0, 4000, 480, 480, 3760, 104},
  };
  EXPECT_EQ(lines(), want);
  e.YaneKindSet();
  EXPECT_EQ(lines(), want) << "no room, ridge above its hips, hips at right angles to the eave";
  // Square tiles from x = 120 to 1800; the two corners on the eave only touch.
  const auto t = tiles();
  ASSERT_EQ(t.size(), 15u);
  // The first tile, at x = 120, stops on the hip from (0, 0) to (480, 480) at y = 120, which is 60
  // codes higher: 3940.
  EXPECT_EQ(t.front(), (TileRow{120, 0, 4000, 120, 120, 3940}));
  EXPECT_EQ(t[3], (TileRow{480, 0, 4000, 480, 480, 3760})) << "through the corner (480, 480)";
  EXPECT_EQ(t[7], (TileRow{960, 0, 4000, 960, 480, 3760}));
  EXPECT_EQ(t[11], (TileRow{1440, 0, 4000, 1440, 480, 3760}));
  EXPECT_EQ(t.back(), (TileRow{1800, 0, 4000, 1800, 120, 3940}));
}

// This face widens away from the eave, so its slanting edges come out as kind 5 and its top as
// kind 3, and YaneKindSet keeps them.
TEST_F(RoofFace, FaceWideningFromTheEaveHasValleys) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4000, 0.5f), poly({{480, 0}, {1440, 0}, {1920, 480}, {0, 480}}), at(960, 0)),
            FaceResult::Stored);
  EXPECT_EQ(kindOf(2), 5);
  EXPECT_EQ(kindOf(3), 3);
  EXPECT_EQ(kindOf(4), 5);
  e.YaneKindSet();
  EXPECT_EQ(kindOf(2), 5) << "obtuse at the lower end, against an eave";
  EXPECT_EQ(kindOf(4), 5);
  EXPECT_EQ(kindOf(3), 3);
  EXPECT_EQ(e.RoofAdded, 0);
}

TEST_F(RoofFace, TriangleOnTheEaveHasTwoHips) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4000, 0.5f), poly({{0, 0}, {960, 0}, {480, 480}}), at(480, 0)), FaceResult::Stored);
  EXPECT_EQ(lines().size(), 3u);
  EXPECT_EQ(kindOf(2), 4);
  EXPECT_EQ(kindOf(3), 4);
}

TEST_F(RoofFace, FlatFaceIsOneLevelOfEaves) {
  RoofEngine e = engine();
  RoofFaceParams p = sloped(4567.6f, 0.4f, RoofBase::Flat);
  p.overhang = 455;
  st.CurFloor = 2;
  ASSERT_EQ(e.YaneMen(p, poly(Rect)), FaceResult::Stored);
  const std::vector<LineRow> want = {
      {0, 0, 4568, 1920, 0, 4568, 101},
      {1920, 0, 4568, 1920, 960, 4568, 101},
      {0, 960, 4568, 1920, 960, 4568, 101},
      {0, 0, 4568, 0, 960, 4568, 101},
  };
  EXPECT_EQ(lines(), want);
  EXPECT_EQ(st.RoofLineTbl(8, 1), 4552);
  EXPECT_EQ(st.RoofCnt(2), 1) << "no tile lines on a flat roof";
  EXPECT_EQ(st.RoofCnt(3), 2);
}

TEST_F(RoofFace, LinesKeepFaceOrderFromTheFirstClick) {
  RoofEngine e = engine();
  // Reference edge is the third edge; appending still starts with edge 1.
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f), poly({{1920, 960}, {0, 960}, {0, 0}, {1920, 0}}), at(960, 0)),
            FaceResult::Stored);
  const auto l = lines();
  EXPECT_EQ(l[0], (LineRow{0, 960, 3920, 1920, 960, 3920, 103}));
  EXPECT_EQ(l[2], (LineRow{0, 0, 4304, 1920, 0, 4304, 101}));
}

// Clicks are written in plan units and divided by 10 into canvas points; the stored vertices come
// back in plan units.
TEST_F(RoofFace, OutlineCollection) {
  const struct {
    const char* name;
    std::vector<Pt> clicks;  // plan units, the canvas's last point included
    std::vector<Pt> vertices;
  } cases[] = {
      {"too close to the last corner is dropped", {{0, 0}, {960, 0}, {1000, 40}, {960, 960}, {0, 960}, {0, 0}},
       {{0, 0}, {960, 0}, {960, 960}, {0, 960}, {0, 0}}},
      {"straightened within 50", {{0, 0}, {960, 40}, {1000, 960}, {0, 960}, {0, 0}},
       {{0, 0}, {960, 0}, {960, 960}, {0, 960}, {0, 0}}},
      {"a corner near the first closes the face", {{0, 0}, {960, 0}, {960, 960}, {30, 20}, {0, 960}, {0, 0}},
       {{0, 0}, {960, 0}, {960, 960}, {0, 0}}},
      // The closing click lies within 80 of the last corner: still closes.
      {"closing click near the last corner", {{0, 0}, {960, 0}, {960, 960}, {0, 70}, {0, 0}},
       {{0, 0}, {960, 0}, {960, 960}, {0, 70}, {0, 0}}},
  };
  for (const auto& c : cases) {
    init();
    RoofEngine e = engine();
    std::vector<QPointF> pts;
    for (const Pt& p : c.clicks) pts.emplace_back(p[0] / 10.0, p[1] / 10.0);
    ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f, RoofBase::Flat), pts), FaceResult::Stored) << c.name;
    for (size_t i = 0; i < c.vertices.size(); ++i) {
      EXPECT_EQ(st.RoofPtF(1, static_cast<int>(i + 1)), c.vertices[i][0]) << c.name << " " << i;
      EXPECT_EQ(st.RoofPtF(2, static_cast<int>(i + 1)), c.vertices[i][1]) << c.name << " " << i;
    }
    // RoofCnt(1) equals the vertex count including the closing point: five points close four edges
    // into slots 1 to 4.
    EXPECT_EQ(st.RoofCnt(1), static_cast<int>(c.vertices.size())) << c.name;
  }
}

// Both outlines collapse to two edges, so YaneMen returns TooFewEdges and the line and roof
// counters stay at 1.
TEST_F(RoofFace, TwoEdgesStoreNothing) {
  RoofEngine e = engine();
  // Back to the first point after one corner, and a second point near the first.
  EXPECT_EQ(e.YaneMen(sloped(4304, 0.4f, RoofBase::Flat), poly({{0, 0}, {960, 0}}, true)), FaceResult::TooFewEdges);
  EXPECT_EQ(e.YaneMen(sloped(4304, 0.4f, RoofBase::Flat), poly({{0, 0}, {960, 0}, {40, 30}}, true)),
            FaceResult::TooFewEdges);
  EXPECT_EQ(st.RoofCnt(1), 1);
  EXPECT_EQ(st.RoofCnt(3), 1);
  EXPECT_EQ(e.RoofAdded, 0);
}

// Only the first fifty RoofPt slots are snap targets: slot 3's (1000, 1000), about 56.6 from
// (1040, 960), pulls that corner in, while slot 51 is ignored.
TEST_F(RoofFace, SnapToTheFirstFiftyRoofPoints) {
  st.RoofPt(1, 3) = 1000, st.RoofPt(2, 3) = 1000;
  st.RoofPt(1, 51) = 0, st.RoofPt(2, 51) = 990;
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f, RoofBase::Flat), poly({{0, 0}, {960, 0}, {1040, 960}, {40, 960}})),
            FaceResult::Stored);
  // (1040, 960) takes the point (1000, 1000), then x straightens to 960.
  EXPECT_EQ(st.RoofPtF(1, 3), 960);
  EXPECT_EQ(st.RoofPtF(2, 3), 1000);
  EXPECT_EQ(st.RoofPtF(1, 4), 40) << "slot 51 is not looked at";
  EXPECT_EQ(st.RoofPtF(2, 4), 1000);
}

// The level edge takes clicks up to 20 off and not 21, nor 21 past its end at x = 1941. The
// slanting edge from (960, 0) to (1440, 960) takes 19 along x but refuses 20, although that is
// only about 17.9 at right angles.
TEST_F(RoofFace, ReferenceClick) {
  const std::vector<Pt> slanted = {{0, 0}, {960, 0}, {1440, 960}, {0, 960}};
  const struct {
    const char* name;
    std::vector<Pt> face;
    int x, y;
    bool taken;
  } cases[] = {
      {"level edge, 20 off", Rect, 960, 20, true},
      {"level edge, 21 off", Rect, 960, 21, false},
      {"level edge, beyond its end", Rect, 1941, 0, false},
      {"slanting edge on it", slanted, 1200, 480, true},
      {"slanting edge 20 off along x", slanted, 1220, 480, false},
      {"slanting edge 19 off along x", slanted, 1219, 480, true},
      // On the line of the slanting edge, past its end: not the edge.
      {"slanting edge, past its end", slanted, 1460, 1000, false},
  };
  for (const auto& c : cases) {
    init();
    RoofEngine e = engine();
    const FaceResult r = e.YaneMen(sloped(4304, 0.4f), poly(c.face), at(c.x, c.y));
    EXPECT_EQ(r, c.taken ? FaceResult::Stored : FaceResult::NoReferenceEdge) << c.name;
    if (!c.taken) {
      EXPECT_EQ(st.RoofCnt(1), 1) << c.name;
    }
  }
}

// Each case sets the counters just at a limit. 295 lines plus a rectangle's 4 fit a sloped face
// and 296 do not; a flat face allows 496 + 4 = 500; 1482 tiles plus 17 reach 1499. A flat face
// with roof number 101 passes, but 328 × 100 + 1 exceeds 32767 in field 7.
TEST_F(RoofFace, RefusalsStoreNothing) {
  const struct {
    const char* name;
    RoofBase base;
    int lines, tiles, roofNo;
    bool refused;
    const char* msg;
  } cases[] = {
      {"sloped within 300", RoofBase::Eave, 295, 0, 5, false, ""},
      {"sloped over 300", RoofBase::Eave, 296, 0, 5, true, "full"},
      {"roof number 100", RoofBase::Eave, 0, 0, 100, false, ""},
      {"roof number 101", RoofBase::Eave, 0, 0, 101, true, "full"},
      {"flat up to 500", RoofBase::Flat, 496, 0, 101, false, ""},
      {"flat over 500", RoofBase::Flat, 497, 0, 5, true, "full"},
      {"tiles up to 1499", RoofBase::Eave, 0, 1482, 5, false, ""},
      {"tiles over 1499", RoofBase::Eave, 0, 1483, 5, true, "full"},
      {"field 7 over 16 bits", RoofBase::Flat, 0, 0, 328, true, "range"},
  };
  for (const auto& c : cases) {
    init();
    st.RoofCnt(1) = static_cast<int16_t>(c.lines + 1);
    st.RoofCnt(2) = static_cast<int16_t>(c.tiles + 1);
    st.RoofCnt(3) = static_cast<int16_t>(c.roofNo);
    RoofEngine e = engine();
    const FaceResult r = e.YaneMen(sloped(4304, 0.4f, c.base), poly(Rect), at(960, 0));
    if (c.refused) {
      EXPECT_EQ(r, FaceResult::Refused) << c.name;
      EXPECT_EQ(st.RoofCnt(1), c.lines + 1) << c.name;
      EXPECT_EQ(st.RoofCnt(2), c.tiles + 1) << c.name;
      EXPECT_EQ(st.RoofCnt(3), c.roofNo) << c.name;
      EXPECT_EQ(st.RoofLineTbl(7, c.lines + 1), 0) << c.name;
      EXPECT_EQ(e.RoofAdded, 0) << c.name;
      ASSERT_EQ(ui.boxes.size(), 1u) << c.name;
      EXPECT_EQ(ui.boxes[0].text, QString(c.msg) == "full" ? roofFullMsg() : roofRangeMsg()) << c.name;
      EXPECT_EQ(ui.boxes[0].title, QStringLiteral("屋根伏図入力"));
      EXPECT_TRUE(drawnLines.empty() && drawnTiles.empty()) << c.name;
    } else {
      EXPECT_EQ(r, FaceResult::Stored) << c.name;
      EXPECT_EQ(st.RoofCnt(1), c.lines + 5) << c.name;
      EXPECT_TRUE(ui.boxes.empty()) << c.name;
    }
  }
}

// 30000 units at slope 1.65 is a rise of 49500 codes, which takes 4304 far below −32768.
TEST_F(RoofFace, HeightsBeyondSixteenBitsAreRefused) {
  RoofEngine e = engine();
  // 30000 plan units at 16.5 寸 rise far above the highest code.
  const FaceResult r =
      e.YaneMen(sloped(4304, 1.65f), poly({{0, 0}, {960, 0}, {960, 30000}, {0, 30000}}), at(480, 0));
  EXPECT_EQ(r, FaceResult::Refused);
  EXPECT_EQ(st.RoofCnt(1), 1);
  EXPECT_EQ(st.RoofCnt(2), 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, roofRangeMsg());
}

// A pick on no edge leaves CurPtKind and CurStep as they were, so the wait goes on; a stored face
// sets them to 6 and 0.
TEST_F(RoofFace, WaitingForTheReferenceClickEndsWithTheFirstLine) {
  st.CurPtKind = 7;
  st.CurStep = 5;
  RoofEngine e = engine();
  EXPECT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(Rect), at(5000, 5000)), FaceResult::NoReferenceEdge);
  EXPECT_EQ(st.CurPtKind, 7);
  EXPECT_EQ(st.CurStep, 5);
  EXPECT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(Rect), at(960, 0)), FaceResult::Stored);
  EXPECT_EQ(st.CurPtKind, 6);
  EXPECT_EQ(st.CurStep, 0);
}

}  // namespace
}  // namespace hx::test

namespace hx::test {
namespace {

// Each case goes through roofFaceParams, so panel values and outline points alike must end in
// Refused with the range message and both counters still at 1.
TEST_F(RoofFace, HostileValuesAreRefusedBeforeAnyArithmetic) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  auto panel = [](double eave, double pitch) {
    RoofPanelValues v;
    v.eaveHeight = eave;
    v.overhang = 600;
    v.pitch = pitch;
    v.ridgeHeight = eave;
    return v;
  };
  const std::vector<Pt> rect = {{0, 0}, {1920, 0}, {1920, 960}, {0, 960}};
  const struct {
    const char* name;
    RoofPanelValues values;
    std::vector<QPointF> face;
    QPointF pick;
  } cases[] = {
      {"eave height no number", panel(nan, 4), poly(rect), at(960, 0)},
      {"eave height past every code", panel(1e30, 4), poly(rect), at(960, 0)},
      {"eave height past 16 bits of mm", panel(40000, 4), poly(rect), at(960, 0)},
      {"pitch infinite", panel(3000, inf), poly(rect), at(960, 0)},
      {"corner far off", panel(3000, 4), {{0, 0}, {1e8, 0}, {1e8, 96}, {0, 96}, {0, 0}}, at(960, 0)},
      {"corner no number", panel(3000, 4), {{0, 0}, {nan, 0}, {192, 96}, {0, 96}, {0, 0}}, at(960, 0)},
      {"pick no number", panel(3000, 4), poly(rect), QPointF(nan, 0)},
      // 30 m eaves at 10 寸: the ridge's height in mm would not fit the 3D build.
      {"ridge past 16 bits of mm", panel(30000, 10), poly({{0, 0}, {1920, 0}, {1920, 4800}, {0, 4800}}), at(960, 0)},
  };
  for (const auto& c : cases) {
    init();
    RoofEngine e = engine();
    EXPECT_EQ(e.YaneMen(roofFaceParams(st, c.values, RoofBase::Eave), c.face, c.pick), FaceResult::Refused) << c.name;
    EXPECT_EQ(st.RoofCnt(1), 1) << c.name;
    EXPECT_EQ(st.RoofCnt(2), 1) << c.name;
    ASSERT_EQ(ui.boxes.size(), 1u) << c.name;
    EXPECT_EQ(ui.boxes[0].text, roofRangeMsg()) << c.name;
  }
}

// One case has the line counter at 0, the other the tile counter; either way slot 1 of both tables
// stays zero and nothing is drawn.
TEST_F(RoofFace, CountersOutsideTheirTablesStoreNothing) {
  for (int lineCnt : {0, 1}) {
    init();
    st.RoofCnt(1) = static_cast<int16_t>(lineCnt);
    st.RoofCnt(2) = static_cast<int16_t>(1 - lineCnt);  // one of the two below 1
    RoofEngine e = engine();
    EXPECT_EQ(e.YaneMen(sloped(4304, 0.4f), poly({{0, 0}, {1920, 0}, {1920, 960}, {0, 960}}), at(960, 0)),
              FaceResult::Refused);
    EXPECT_EQ(st.RoofLineTbl(7, 1), 0) << lineCnt;
    EXPECT_EQ(st.RoofAuxTbl(7, 1), 0) << lineCnt;
    EXPECT_TRUE(drawnLines.empty()) << lineCnt;
  }
}

}  // namespace
}  // namespace hx::test
