// Tile lines of faces that are not convex, through corners, and short pieces.
#include <algorithm>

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
      // On an edge.
      const double cross = (xj - xi) * (y - yi) - (yj - yi) * (x - xi);
      if (std::abs(cross) < 1e-6 && x >= std::min(xi, xj) - 1e-6 && x <= std::max(xi, xj) + 1e-6 &&
          y >= std::min(yi, yj) - 1e-6 && y <= std::max(yi, yj) + 1e-6)
        return true;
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
    const int x = 120 * i;
    const TileRow want = x <= 960 ? TileRow{x, 0, 4304, x, 1920, 3536} : TileRow{x, 0, 4304, x, 960, 3920};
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
    EXPECT_EQ(t[static_cast<size_t>(i)], (TileRow{0, y, h, y <= 960 ? 1920 : 960, y, h})) << y;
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
