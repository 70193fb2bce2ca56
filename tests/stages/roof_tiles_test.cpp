// Tile lines of faces that are not convex, through corners, and short pieces.
#include <algorithm>
#include <cmath>

#include "roof_fixture.h"

namespace hx::test {
namespace {

class RoofTiles : public RoofFixture {
 protected:
  // Whether (x, y) lies in the closed polygon (the face's outline counts).
  static bool inClosed(const std::vector<Pt>& f, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = f.size() - 1; i < f.size(); j = i++) {
      const double xi = f[i][0], yi = f[i][1], xj = f[j][0], yj = f[j][1];
      // On an edge, within the rounding of a stored end.
      const double len2 = (xj - xi) * (xj - xi) + (yj - yi) * (yj - yi);
      const double s = std::clamp(((x - xi) * (xj - xi) + (y - yi) * (yj - yi)) / len2, 0.0, 1.0);
      if (std::hypot(xi + s * (xj - xi) - x, yi + s * (yj - yi) - y) <= 1.0) return true;
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  }
  void expectInside(const std::vector<Pt>& face) {
    for (const TileRow& t : tiles())
      for (double s : {0.0, 0.25, 0.5, 0.75, 1.0})
        EXPECT_TRUE(inClosed(face, t[0] + s * (t[3] - t[0]), t[1] + s * (t[4] - t[1])))
            << t[0] << "," << t[1] << " - " << t[3] << "," << t[4] << " at " << s;
  }
};

const std::vector<Pt> LShape = {{0, 0}, {1920, 0}, {1920, 960}, {960, 960}, {960, 1920}, {0, 1920}};
const std::vector<Pt> Notch = {{0, 0}, {1920, 0}, {1920, 960}, {960, 480}, {0, 960}};

TEST_F(RoofTiles, ConcaveLShapeSquareTiles) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(LShape), at(960, 0)), FaceResult::Stored);
  const auto t = tiles();
  ASSERT_EQ(t.size(), 17u);
  for (int i = 0; i < 17; ++i) {
    // The line at x = 960 runs through the inside up to the inner corner,
    // not on along the inner edge.
    const int x = 120 * i;
    const TileRow want = x < 960 ? TileRow{x, 0, 4304, x, 1920, 3536} : TileRow{x, 0, 4304, x, 960, 3920};
    EXPECT_EQ(t[static_cast<size_t>(i)], want) << x;
  }
  expectInside(LShape);
}

TEST_F(RoofTiles, ConcaveLShapeParallelTiles) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f, RoofBase::Eave, tiledir::Parallel), poly(LShape), at(960, 0)),
            FaceResult::Stored);
  const auto t = tiles();
  ASSERT_EQ(t.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    const int y = 120 * (i + 1), h = 4304 - y * 2 / 5;
    EXPECT_EQ(t[static_cast<size_t>(i)], (TileRow{0, y, h, y < 960 ? 1920 : 960, y, h})) << y;
  }
  expectInside(LShape);
}

TEST_F(RoofTiles, NotchSplitsALineAndItsTipCountsByItsEdges) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f, RoofBase::Eave, tiledir::Parallel), poly(Notch), at(960, 0)),
            FaceResult::Stored);
  const auto t = tiles();
  auto at = [&](int y) {
    std::vector<TileRow> v;
    std::copy_if(t.begin(), t.end(), std::back_inserter(v), [&](const TileRow& r) { return r[1] == y; });
    return v;
  };
  // The tip (960, 480) has both edges below the line y = 480: passed over.
  EXPECT_EQ(at(480), (std::vector<TileRow>{{0, 480, 4112, 1920, 480, 4112}}));
  EXPECT_EQ(at(600), (std::vector<TileRow>{{0, 600, 4064, 720, 600, 4064}, {1200, 600, 4064, 1920, 600, 4064}}));
  expectInside(Notch);
}

TEST_F(RoofTiles, PiecesRunFromTheFirstCrossingInEdgeOrder) {
  // The notch's upright side as the reference edge: square lines across the
  // notch meet the far side first in edge order, so the far piece comes first.
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(Notch), at(0, 480)), FaceResult::Stored);
  const auto t = tiles();
  std::vector<TileRow> at600;
  std::copy_if(t.begin(), t.end(), std::back_inserter(at600), [](const TileRow& r) { return r[1] == 600 && r[4] == 600; });
  EXPECT_EQ(at600, (std::vector<TileRow>{{1200, 600, 3824, 1920, 600, 3536}, {0, 600, 4304, 720, 600, 4016}}));
  expectInside(Notch);
}

TEST_F(RoofTiles, SquareLineThroughTheNotchTip) {
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(Notch), at(960, 0)), FaceResult::Stored);
  const auto t = tiles();
  ASSERT_EQ(t.size(), 17u);
  // The tip's edges lie on either side of x = 960: it counts once.
  EXPECT_EQ(t[8], (TileRow{960, 0, 4304, 960, 480, 4112}));
  EXPECT_EQ(t[7], (TileRow{840, 0, 4304, 840, 540, 4088}));
  expectInside(Notch);
}

TEST_F(RoofTiles, UprightReferenceEdge) {
  const std::vector<Pt> face = {{0, 0}, {960, 0}, {960, 1920}, {0, 1920}};
  const struct {
    int16_t dir;
    size_t count;
    TileRow first, last;
  } cases[] = {
      // Square to the edge: level lines y = 0 ... 1920, the end ones along the sides.
      {tiledir::Square, 17, {0, 0, 4304, 960, 0, 3920}, {0, 1920, 4304, 960, 1920, 3920}},
      // Parallel: x = 0 (the reference edge itself) ... 840.
      {tiledir::Parallel, 8, {0, 0, 4304, 0, 1920, 4304}, {840, 0, 3968, 840, 1920, 3968}},
  };
  for (const auto& c : cases) {
    init();
    RoofEngine e = engine();
    // The reference edge is the last one, run from (0, 1920) to (0, 0).
    ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f, RoofBase::Eave, c.dir), poly(face), at(0, 960)), FaceResult::Stored);
    EXPECT_EQ(lines()[3], (LineRow{0, 0, 4304, 0, 1920, 4304, 101}));
    EXPECT_EQ(lines()[1], (LineRow{960, 0, 3920, 960, 1920, 3920, 103}));
    const auto t = tiles();
    ASSERT_EQ(t.size(), c.count) << c.dir;
    EXPECT_EQ(t.front(), c.first) << c.dir;
    EXPECT_EQ(t.back(), c.last) << c.dir;
    expectInside(face);
  }
}

TEST_F(RoofTiles, SlantingReferenceEdge) {
  // A square turned 45 degrees on its lower-right side.
  const std::vector<Pt> face = {{0, 0}, {960, 960}, {0, 1920}, {-960, 960}};
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(face), at(480, 480)), FaceResult::Stored);
  const std::vector<LineRow> want = {
      {0, 0, 4304, 960, 960, 4304, 101},
      {0, 1920, 3761, 960, 960, 4304, 102},
      {-960, 960, 3761, 0, 1920, 3761, 103},
      {-960, 960, 3761, 0, 0, 4304, 102},
  };
  EXPECT_EQ(lines(), want);
  auto t = tiles();
  ASSERT_EQ(t.size(), 12u);
  EXPECT_EQ(t[0], (TileRow{-960, 960, 3761, 0, 0, 4304})) << "along the verge";
  EXPECT_EQ(t[1], (TileRow{-875, 1045, 3761, 85, 85, 4304}));
  expectInside(face);

  init();
  RoofEngine p = engine();
  ASSERT_EQ(p.YaneMen(sloped(4304, 0.4f, RoofBase::Eave, tiledir::Parallel), poly(face), at(480, 480)),
            FaceResult::Stored);
  EXPECT_EQ(tiles().size(), 10u);
  expectInside(face);
}

TEST_F(RoofTiles, ShortPiecesAreDropped) {
  // A square face, cut by lines across its corner at (0, 0).
  const std::vector<Pt> sq = {{0, 0}, {960, 0}, {960, 960}, {0, 960}, {0, 0}};
  for (size_t i = 0; i < sq.size(); ++i) {
    st.RoofPtF(1, static_cast<int>(i + 1)) = static_cast<float>(sq[i][0]);
    st.RoofPtF(2, static_cast<int>(i + 1)) = static_cast<float>(sq[i][1]);
    st.RoofPtF(3, static_cast<int>(i + 1)) = 4000;
  }
  RoofEngine e = engine();
  std::vector<TilePiece> out;
  e.KawaraClip(5, 0, 29, 29, 0, out);
  EXPECT_TRUE(out.empty()) << "29 by 29";
  e.KawaraClip(5, 0, 30, 30, 0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].x1, 0);
  EXPECT_EQ(out[0].y1, 30);
  EXPECT_EQ(out[0].x2, 30);
  EXPECT_EQ(out[0].y2, 0);
  out.clear();
  // Touching the corner (960, 960) from outside gives nothing.
  e.KawaraClip(5, 0, 1920, 1920, 0, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace hx::test
