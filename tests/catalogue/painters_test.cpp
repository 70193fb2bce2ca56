/*
 * Checks the plan painters Hei01 to Hei17 and the primitives Dline3, DlineS and Dcir2 against a
 * RecordingPictureBox, which keeps every drawn figure in order with its kind, end points, style,
 * colour and arc data. Each test calls one painter with chosen geometry and compares the recorded
 * figures, their count and often their exact rounded coordinates, so a change in rounding or
 * drawing order fails here. Most tests also require the box's draw style to be back to solid after
 * the painter returns.
 */
#include "catalogue/painters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace hx;
using namespace hx::paint;

namespace {

constexpr double Z = 2.6;  // half wall width for 105 mm walls on a 1820 mm module
constexpr double Pi = 3.14159;

// Expected end points of one figure; for boxes these are the two opposite corners.
struct Seg {
  double x1, y1, x2, y2;
};

// Coordinates are compared exactly, so expectations must be the rounded whole numbers the painters
// record; `what` labels the failing case.
void expectLine(const Figure& f, Seg s, const char* what) {
  EXPECT_EQ(f.x1, s.x1) << what;
  EXPECT_EQ(f.y1, s.y1) << what;
  EXPECT_EQ(f.x2, s.x2) << what;
  EXPECT_EQ(f.y2, s.y2) << what;
}

// Angles the same up to whole turns.
bool sameAngle(double a, double b) {
  // fmod folds the absolute difference into [0, 2*Pi), and a result near either end counts as
  // equal, so an arc recorded at -Pi/2 matches an expected 3*Pi/2.
  const double d = std::fmod(std::fabs(a - b), 2 * Pi);
  return d < 1e-4 || 2 * Pi - d < 1e-4;
}

}  // namespace

TEST(Painters, WallAlongAnAxisIsAWideBox) {
  RecordingPictureBox pb;
  // A wall along the x axis becomes one box widened by Z on every side: 0 - 2.6 and 96 + 2.6 round
  // to -3 and 99.
  Hei01(pb, 0, 0, 96, 0, Z, 0);
  ASSERT_EQ(pb.figures.size(), 1u);
  EXPECT_EQ(pb.figures[0].kind, Figure::Box);
  expectLine(pb.figures[0], {-3, -3, 99, 3}, "wall box");
}

TEST(Painters, SlopingWallIsAClosedBandWithoutOverhang) {
  RecordingPictureBox pb;
  // A sloping wall becomes four lines, each starting where the previous ends and the last closing
  // on the first, all in palette colour 3 from the last argument.
  Hei01(pb, 0, 0, 60, -60, Z, 3);
  ASSERT_EQ(pb.figures.size(), 4u);
  const auto& f = pb.figures;
  for (std::size_t i = 0; i + 1 < f.size(); ++i) {
    EXPECT_EQ(f[i].x2, f[i + 1].x1);
    EXPECT_EQ(f[i].y2, f[i + 1].y1);
  }
  EXPECT_EQ(f[3].x2, f[0].x1);
  EXPECT_EQ(f[3].y2, f[0].y1);
  // P(0, -Z) of an axis pointing up-right lies up-left of the start.
  expectLine(f[0], {-2, -2, 58, -62}, "first side");
  // Z across the axis is about 1.84 on each coordinate at (60, -60): 58.16 and 61.84 round to 58
  // and 62, so the end joins the sides without passing the end point.
  expectLine(f[1], {58, -62, 62, -58}, "far end");
  for (const Figure& x : f) EXPECT_EQ(x.color, paletteColor(3));
}

// na picks the opening side: 0 puts the leaf at negative y with the swing from 0 to Pi/2, 1000
// mirrors the leaf to positive y with the swing from 3*Pi/2 to 2*Pi.
TEST(Painters, DoorLeafAndSwing) {
  struct Case {
    int na;
    double leafY1, leafY2, start, end;
  } cases[] = {
      {0, -91, -3, 0, Pi / 2},           // opens upward
      {1000, 91, 3, 3 * Pi / 2, 2 * Pi},  // the other side
  };
  for (const Case& c : cases) {
    RecordingPictureBox pb;
    // Expected order is the dotted opening line in colour 6 (the last argument), two solid leaf
    // lines at x 5 and 6, then an arc centred on the second leaf's end.
    Hei04(pb, 0, 0, 96, 0, c.na, Z, 0, 6);
    const auto& f = pb.figures;
    ASSERT_EQ(f.size(), 4u) << c.na;
    EXPECT_EQ(f[0].style, DrawStyle::Dot);
    EXPECT_EQ(f[0].color, paletteColor(6));
    expectLine(f[0], {0, 0, 96, 0}, "opening");
    expectLine(f[1], {5, c.leafY1, 5, c.leafY2}, "leaf 1");
    expectLine(f[2], {6, c.leafY1, 6, c.leafY2}, "leaf 2");
    EXPECT_EQ(f[1].style, DrawStyle::Solid);
    EXPECT_EQ(f[3].kind, Figure::Arc);
    EXPECT_EQ(f[3].x1, 6);
    EXPECT_EQ(f[3].y1, c.leafY2);
    // Radius 96 - 3*Z = 88.2 is kept unrounded, while the line ends are rounded.
    EXPECT_NEAR(f[3].r, 88.2, 1e-9);
    EXPECT_TRUE(sameAngle(f[3].start, c.start)) << f[3].start;
    EXPECT_TRUE(sameAngle(f[3].end, c.end)) << f[3].end;
    EXPECT_EQ(pb.drawStyle, DrawStyle::Solid);
  }
}

TEST(Painters, DoubleDoorHasTwoHalfLeavesHingedAtBothEnds) {
  RecordingPictureBox pb;
  // Code 20000 draws seven figures: the opening line, then leaf, leaf and arc for each half.
  Hei04(pb, 0, 0, 96, 0, 20000, Z, 0, 6);
  const auto& f = pb.figures;
  ASSERT_EQ(f.size(), 7u);
  // First leaf at the first end, second at the far end of the midpoint's half.
  EXPECT_EQ(f[1].x1, 5);
  EXPECT_EQ(f[2].x1, 6);
  EXPECT_EQ(f[4].x1, 48 + 48 - 5);  // 48 + L/2 - 2Z = 90.8
  EXPECT_EQ(f[5].x1, 90);
  // Each half swings with radius 48 - 3*Z = 40.2.
  EXPECT_NEAR(f[3].r, 48 - 3 * Z, 1e-9);
  EXPECT_NEAR(f[6].r, 48 - 3 * Z, 1e-9);
  EXPECT_EQ(f[3].x1, 6);
  EXPECT_EQ(f[6].x1, 90);
}

TEST(Painters, SashMarksOnlyWhenSloping) {
  RecordingPictureBox diag;
  // A sloping sash gets two cross marks; the axis-parallel sash below is a single line pulled in
  // by Z at each end, 93.4 and 2.6 rounding to 93 and 3, drawn from 96 towards 0 as given.
  Hei02(diag, 0, 0, 90, 90, 3000, 0, Z, 0);
  ASSERT_EQ(diag.figures.size(), 3u);  // the line and two cross marks
  // Marks at a third and two thirds of the length, 8 units either side.
  EXPECT_EQ(diag.figures[1].x1, 30 + 6);
  EXPECT_EQ(diag.figures[1].y1, 30 - 6);
  EXPECT_EQ(diag.figures[2].x1, 60 + 6);

  RecordingPictureBox axis;
  Hei02(axis, 96, 0, 0, 0, 3000, 0, Z, 0);
  ASSERT_EQ(axis.figures.size(), 1u);
  expectLine(axis.figures[0], {93, 0, 3, 0}, "shortened, clicked order kept");
}

TEST(Painters, OpeningLines) {
  struct Case {
    const char* what;
    std::function<void(PictureBox&)> draw;
    std::vector<Seg> lines;
    DrawStyle style;
  } cases[] = {
      {"fixed window", [](PictureBox& p) { Hei06(p, 0, 0, 96, 0, Z, 0); }, {{3, 0, 93, 0}}, DrawStyle::Solid},
      {"shutter", [](PictureBox& p) { Hei07(p, 0, 0, 96, 0, Z, 0); }, {{3, 0, 93, 0}}, DrawStyle::DashDotDot},
      {"hanging wall",
       [](PictureBox& p) { Hei08(p, 0, 0, 0, 96, Z, 0); },
       {{3, 3, 3, 93}, {-3, 3, -3, 93}},
       DrawStyle::Dot},
      {"single sliding door",
       [](PictureBox& p) { Hei05(p, 0, 0, 96, 0, 0, Z, 0); },
       {{3, 1, 48, 1}, {3, 2, 48, 2}, {3, 2, 48, 2}, {45, -1, 91, -1}, {68, -11, 68, 13}},
       DrawStyle::Solid},
      {"folding door",
       [](PictureBox& p) { Hei11(p, 0, 0, 96, 0, 0, 1820, 6, 0); },
       {{0, 0, 96, 0}, {2, -2, 25, -26}, {25, -26, 48, -2}},
       DrawStyle::Solid},
  };
  // Each case names its painter, the exact lines in order and the style of the last one; every
  // painter must leave the box back at solid.
  for (const Case& c : cases) {
    RecordingPictureBox pb;
    c.draw(pb);
    ASSERT_EQ(pb.figures.size(), c.lines.size()) << c.what;
    for (std::size_t i = 0; i < c.lines.size(); ++i) expectLine(pb.figures[i], c.lines[i], c.what);
    const std::size_t last = c.lines.size() - 1;
    EXPECT_EQ(pb.figures[last].style, c.style) << c.what;
    EXPECT_EQ(pb.drawStyle, DrawStyle::Solid) << c.what;
  }
}

TEST(Painters, ColumnsByKind) {
  struct Case {
    const char* what;
    std::function<void(PictureBox&)> draw;
    std::vector<Figure::Kind> kinds;
    Seg first;
  } cases[] = {
      {"square column", [](PictureBox& p) { Hei03(p, 10, 10, 0, 0, Z, 0, 6); }, {Figure::BoxFilled}, {7, 7, 13, 13}},
      {"half column upright", [](PictureBox& p) { Hei09(p, 10, 10, Z, 5); }, {Figure::BoxFilled}, {9, 7, 11, 13}},
      {"half column across", [](PictureBox& p) { Hei10(p, 10, 10, Z, 5); }, {Figure::BoxFilled}, {7, 9, 13, 11}},
      // H-section 455 wide, no depth: flanges collapse to lines.
      {"H upright",
       [](PictureBox& p) { Hei12(p, 0, 0, 455, 0, 1820, 3); },
       {Figure::BoxFilled, Figure::BoxFilled, Figure::BoxFilled},
       {-12, 0, 12, 0}},
      {"H across",
       [](PictureBox& p) { Hei13(p, 0, 0, 455, 0, 1820, 3); },
       {Figure::BoxFilled, Figure::BoxFilled, Figure::BoxFilled},
       {-12, 0, -11, 0}},
      {"box column", [](PictureBox& p) { Hei14(p, 0, 0, 455, 455, 1820, 3); }, {Figure::Box, Figure::Box}, {-12, -12, 12, 12}},
  };
  // Only the first figure's corners are compared, the rest by kind. The square column at (10, 10)
  // spans 10 ± 2.6, rounded to 7 and 13; in the H and box cases 455 is a quarter of 1820, and ±12
  // is half of a quarter of 96.
  for (const Case& c : cases) {
    RecordingPictureBox pb;
    c.draw(pb);
    ASSERT_EQ(pb.figures.size(), c.kinds.size()) << c.what;
    for (std::size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(pb.figures[i].kind, c.kinds[i]) << c.what;
    expectLine(pb.figures[0], c.first, c.what);
  }
}

TEST(Painters, TurnedColumnKeepsItsDirection) {
  RecordingPictureBox pb;
  // Direction (0.6, 0.8): the fields hold cosine and sine x 10000, / 10.
  Hei03(pb, 50, 50, 600, 800, 5, 0, 6);
  const auto& f = pb.figures;
  ASSERT_EQ(f.size(), 6u);
  const QRgb c1 = paletteColor(0), c2 = paletteColor(6);
  const QRgb colours[] = {c2, c2, c1, c2, c1, c2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[static_cast<std::size_t>(i)].color, colours[i]) << i;
  expectLine(f[0], {43, 49, 51, 43}, "K1-K2");
  expectLine(f[2], {57, 51, 43, 49}, "K3 to K1 from the current point");
}

TEST(Painters, RoundColumns) {
  RecordingPictureBox ring;
  // The centre rounds from (10.4, 20.6) to (10, 21); two unfilled circles of radius 12 and 10.8
  // make the ring.
  Hei15(ring, 10.4, 20.6, 455, 1820, 3);
  ASSERT_EQ(ring.figures.size(), 2u);
  EXPECT_EQ(ring.figures[0].x1, 10);
  EXPECT_EQ(ring.figures[0].y1, 21);
  EXPECT_NEAR(ring.figures[0].r, 12, 1e-9);
  EXPECT_NEAR(ring.figures[1].r, 10.8, 1e-9);
  EXPECT_FALSE(ring.figures[0].fillSolid);

  RecordingPictureBox disc;
  // Hei17 records one solid-filled circle in colour 3 and leaves the box's own fill setting off.
  Hei17(disc, 0, 0, 455, 1820, 3);
  ASSERT_EQ(disc.figures.size(), 1u);
  EXPECT_TRUE(disc.figures[0].fillSolid);
  EXPECT_EQ(disc.figures[0].fillColor, paletteColor(3));
  EXPECT_FALSE(disc.fillSolid);
}

TEST(Painters, RcColumnHatch) {
  RecordingPictureBox flat;
  // The hatch uses palette colour 7 while the body's colour argument is 3.
  Hei16(flat, 0, 0, 455, 0, 1820, 3);
  // Body, then hatch lines at x = -5, -2, 1, 7, 10 (the next would pass the edge).
  ASSERT_EQ(flat.figures.size(), 6u);
  const double xs[] = {-5, -2, 1, 7, 10};
  for (int i = 0; i < 5; ++i) {
    const Figure& h = flat.figures[static_cast<std::size_t>(i + 1)];
    EXPECT_EQ(h.x1, xs[i]);
    EXPECT_EQ(h.color, paletteColor(7));
  }

  RecordingPictureBox deep;
  Hei16(deep, 0, 0, 455, 455, 1820, 3);
  ASSERT_GT(deep.figures.size(), 2u);
  // For the square column every hatch line stays within ±12 and has equal x and y extent.
  for (std::size_t i = 1; i < deep.figures.size(); ++i) {
    const Figure& h = deep.figures[i];
    // Every hatch line stays inside the column and falls at 45 degrees.
    EXPECT_GE(std::min(h.x1, h.x2), -12);
    EXPECT_LE(std::max(h.x1, h.x2), 12);
    EXPECT_GE(std::min(h.y1, h.y2), -12);
    EXPECT_LE(std::max(h.y1, h.y2), 12);
    EXPECT_EQ(std::fabs(h.x1 - h.x2), std::fabs(h.y1 - h.y2));
  }
}

TEST(Painters, ZeroLengthElementsDrawNothing) {
  // Coincident end points must neither throw nor record a figure; the Hei15 case passes 0 where
  // the others pass the module 1820.
  const std::function<void(PictureBox&)> draws[] = {
      [](PictureBox& p) { Hei02(p, 5, 5, 5, 5, 2000, 0, Z, 0); },
      [](PictureBox& p) { Hei04(p, 5, 5, 5, 5, 20000, Z, 0, 6); },
      [](PictureBox& p) { Hei05(p, 5, 5, 5, 5, 0, Z, 0); },
      [](PictureBox& p) { Hei06(p, 5, 5, 5, 5, Z, 0); },
      [](PictureBox& p) { Hei07(p, 5, 5, 5, 5, Z, 0); },
      [](PictureBox& p) { Hei08(p, 5, 5, 5, 5, Z, 0); },
      [](PictureBox& p) { Hei11(p, 5, 5, 5, 5, 0, 1820, 6, 0); },
      [](PictureBox& p) { Hei15(p, 5, 5, 455, 0, 3); },
  };
  for (const auto& d : draws) {
    RecordingPictureBox pb;
    EXPECT_NO_THROW(d(pb));
    EXPECT_TRUE(pb.figures.empty());
  }
}

TEST(Painters, PrimitivesSetStyleOnlyForTheirLine) {
  RecordingPictureBox pb;
  // Dline3 records style 2 as dash-dot without leaving it set; DlineS then draws from where Dline3
  // ended, (10, 0), in colour 4; Dcir2 records an arc with aspect 0.5.
  Dline3(pb, 0, 0, 10, 0, 2);
  DlineS(pb, 10, 10, 4);
  Dcir2(pb, 1, 2, 3, 0.5, 1.5, 0.5, 9);
  ASSERT_EQ(pb.figures.size(), 3u);
  EXPECT_EQ(pb.figures[0].style, DrawStyle::DashDot);
  EXPECT_EQ(pb.figures[1].style, DrawStyle::Solid);
  expectLine(pb.figures[1], {10, 0, 10, 10}, "from the current point");
  EXPECT_EQ(pb.figures[1].color, paletteColor(4));
  EXPECT_EQ(pb.figures[2].kind, Figure::Arc);
  EXPECT_EQ(pb.figures[2].aspect, 0.5);
}
