/*
 * Checks the P* drawing helpers against a RecordingPictureBox, which keeps each call as a Figure
 * with its coordinates, colour, style and mode. The helpers divide stored units by ten, turn
 * palette indices into colours, and restore the solid style after a patterned line. They also keep
 * whatever draw mode is in force and move the current position that PLineTo starts from.
 */
#include <gtest/gtest.h>

#include "canvas/primitives.h"

namespace hx {
namespace {

TEST(CanvasPrimitives, StoredUnitsAreDrawnAtOneTenth) {
  RecordingPictureBox pb;
  PLine(pb, 0, 0, 960, 0, 0);
  // Mixed argument types: -3 as int16_t becomes -0.3, worked in single precision, and 13350.0f
  // becomes 1335. Index 15 gives white.
  PLine(pb, -9760, 125, int16_t{-3}, 13350.0f, 15);
  ASSERT_EQ(pb.figures.size(), 2u);
  const Figure& a = pb.figures[0];
  EXPECT_EQ(a.kind, Figure::Line);
  EXPECT_EQ(a.x2, 96);
  EXPECT_EQ(a.color, qRgb(0, 0, 0));
  const Figure& b = pb.figures[1];
  EXPECT_EQ(b.x1, -976);  // the left edge of the plan area
  EXPECT_EQ(b.y1, 12.5);
  // The expected value is a float -0.3 widened to double, so a division done in double would fail
  // here.
  EXPECT_EQ(b.x2, static_cast<double>(-0.3f));  // rounded to single precision
  EXPECT_EQ(b.y2, 1335);
  EXPECT_EQ(b.color, qRgb(255, 255, 255));
}

TEST(CanvasPrimitives, PatternedLinesSetTheirStyleAndLeaveSolid) {
  RecordingPictureBox pb;
  const struct {
    void (*fn)(PictureBox&, double, double, double, double, int);
    DrawStyle style;
  } cases[] = {{PLineDot, DrawStyle::Dot}, {PLineDash, DrawStyle::DashDot}, {PLineDash2, DrawStyle::DashDotDot}};
  for (const auto& c : cases) {
    c.fn(pb, 0, 0, 100, 100, 2);
    EXPECT_EQ(pb.figures.back().style, c.style);
    // After each patterned helper, drawStyle is Solid again, so the following PLine draws solid.
    EXPECT_EQ(pb.drawStyle, DrawStyle::Solid);
    PLine(pb, 0, 0, 10, 10, 2);
    EXPECT_EQ(pb.figures.back().style, DrawStyle::Solid);
  }
}

TEST(CanvasPrimitives, CurrentPositionAndShapes) {
  RecordingPictureBox pb;
  pb.drawMode = DrawMode::NotXor;  // primitives keep the pen in force
  PLine(pb, 0, 0, 100, 200, 4);
  PLineTo(pb, 300, 400, 4);
  // PLineTo starts where the previous line ended, at (100, 200) in stored units, which is (10,
  // 20).
  EXPECT_EQ(pb.figures.back().x1, 10);
  EXPECT_EQ(pb.figures.back().y1, 20);
  EXPECT_EQ(pb.figures.back().mode, DrawMode::NotXor);
  PBox(pb, 10, 20, 30, 40, 7);
  EXPECT_EQ(pb.figures.back().kind, Figure::Box);
  PLineTo(pb, 0, 0, 7);
  // PBox(10, 20, 30, 40) leaves the current position at its second corner, 30 / 10 = 3.
  EXPECT_EQ(pb.figures.back().x1, 3);  // after a box: its second corner
  PBoxF(pb, 10, 20, 30, 40, 7);
  EXPECT_EQ(pb.figures.back().kind, Figure::BoxFilled);
  PCircle(pb, 500, 600, 70, 9);
  EXPECT_EQ(pb.figures.back().kind, Figure::Circle);
  EXPECT_EQ(pb.figures.back().r, 7);
  PLineTo(pb, 0, 0, 7);
  // After PCircle the current position is its centre, 500 / 10 = 50.
  EXPECT_EQ(pb.figures.back().x1, 50);  // after a circle: its centre
  PArc(pb, 0, 0, 480, 0, 1.5708, 13);
  const Figure& arc = pb.figures.back();
  EXPECT_EQ(arc.kind, Figure::Arc);
  EXPECT_EQ(arc.r, 48);
  // Angles pass through unscaled, apart from the float rounding of 1.5708.
  EXPECT_EQ(arc.end, static_cast<double>(1.5708f));  // angles are not scaled
}

}  // namespace
}  // namespace hx
