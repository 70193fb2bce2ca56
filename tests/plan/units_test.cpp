// The unit conversions, each with the exact formula its users rely on.
#include <gtest/gtest.h>

#include "plan/units.h"

namespace hx {
namespace {

// KihonSet is filled as the plan's settings hold it: foundation in 1, floor levels of 3000 × floor
// in 2–6, wall in 8, three floors in 9 and the module in 10, with ModuleLen matching.
struct Settings : PlanTables {
  explicit Settings(int wall = 105, int module = 1820, int foundation = 500) {
    KihonSet.redim(Range{1, 15});
    KihonSet(1) = static_cast<int16_t>(foundation);
    for (int f = 1; f <= 5; ++f) KihonSet(f + 1) = static_cast<int16_t>(3000 * f);
    KihonSet(8) = static_cast<int16_t>(wall);
    KihonSet(9) = 3;
    KihonSet(10) = static_cast<int16_t>(module);
    ModuleLen = static_cast<int16_t>(module);
  }
};

TEST(Units, PlanAndCanvas) {
  EXPECT_EQ(canvasRounded(125), 12);   // halves to even
  EXPECT_EQ(canvasRounded(135), 14);
  EXPECT_EQ(canvasRounded(-125), -12);
  // Plan units are tenths of the canvas: 9600 gives 960.
  EXPECT_DOUBLE_EQ(canvasFromPlan(9600), 960);
  // 96 canvas units per module: mm × 96 / module.
  EXPECT_DOUBLE_EQ(canvasFromMm(1820, 1820), 96);
  EXPECT_DOUBLE_EQ(mmFromCanvas(96, 1820), 1820);
  EXPECT_DOUBLE_EQ(halfCanvasOfMm(1820, 1820), 48);
  EXPECT_FLOAT_EQ(halfCanvasOfMmF(105, 1820), 105.0f * 96 / 1820 / 2);
}

TEST(Units, RoofHeightCodes) {
  EXPECT_EQ(heightCode(3500, 1820), 4304);
  EXPECT_EQ(heightCode(0, 1820), 6150);
  EXPECT_EQ(heightFromCode(6150, 1820), 0);
  EXPECT_EQ(heightFromCode(4304, 1820), 3500);
  // Encoding and decoding a height comes back within 1 mm for a module of 1900.
  for (int mm : {0, 500, 2999, 3500, 9000}) EXPECT_NEAR(heightFromCode(heightCode(mm, 1900), 1900), mm, 1) << mm;
}

// The half widths of one name but different formulas stay apart.
TEST(Units, WallHalfWidths) {
  const Settings s;
  // 96 / 1820 × 105 = 5.538…: Int 5, / 2 + 0.1.
  EXPECT_DOUBLE_EQ(WallGlyphHalf(s), 2.6);
  EXPECT_DOUBLE_EQ(WallGlyphHalf(105, 1820), 2.6);
  // 52.5 × 96 / 1820 = 2.769…
  EXPECT_DOUBLE_EQ(HalfWall(s), 105 / 2.0 * 96 / 1820);
  EXPECT_DOUBLE_EQ(PostHalf(s), HalfWall(s) - 0.5);
  EXPECT_EQ(RoomBandHalf(s), 3);
  EXPECT_EQ(RoomBandHalf(Settings(95)), 3);   // 2.505… rounds up
  EXPECT_EQ(RoomBandHalf(Settings(94)), 2);   // 2.479…
  EXPECT_FLOAT_EQ(PanelBandHalf(105, 1820), static_cast<float>(96.0 / 1820 * 105 / 2 + 0.1));
  // The stairs' clearance: half width × 10 + 10 = 36 at the defaults.
  EXPECT_DOUBLE_EQ(WallGlyphHalf(s) * 10 + 10, 36);
}

TEST(Units, FloorsAndScene) {
  const Settings s(105, 1920, 500);
  // 500 mm × 96 / 1920 = 25; floor 2 adds KihonSet(2), 3000, to the foundation.
  EXPECT_DOUBLE_EQ(FloorBase(s, 1), 25);               // 500 mm
  EXPECT_DOUBLE_EQ(FloorBase(s, 2), 3500 * 96 / 1920.0);
  EXPECT_DOUBLE_EQ(StoreyHeight(s, 1), 150);           // 3000 mm
  // A storey is the difference of two levels, 9000 − 6000 = 3000 mm, and 3000 × 96 / 1920 = 150.
  EXPECT_DOUBLE_EQ(StoreyHeight(s, 3), 150);           // 9000 − 6000
  EXPECT_EQ(StepDown(s), 450);
  // Foundation 500 gives 450 and 300 gives 250: 50 below the foundation.
  EXPECT_EQ(StepDown(Settings(105, 1820, 300)), 250);
  EXPECT_DOUBLE_EQ(TexScale(1920), 5);

  SceneUnits u{1920, 10, -4};
  EXPECT_DOUBLE_EQ(u.x(2400), 14);
  EXPECT_DOUBLE_EQ(u.z(2400), -20);
  EXPECT_DOUBLE_EQ(u.height(1000), 5);
  EXPECT_DOUBLE_EQ(SceneUnits::rawZ(960), -9.6);
  EXPECT_DOUBLE_EQ(SceneUnits::fromCanvas(96), 9.6);
}

}  // namespace
}  // namespace hx
