// Colour numbers both ways: the palette that colours faces read from parts
// (the scene's and the picker's rules) and the matching of the export.
#include <gtest/gtest.h>

#include "dxf/colours.h"
#include "platform/rm/primitives.h"

namespace hx::dxf {
namespace {

TEST(AciMatch, FixedGreysAndLookups) {
  struct Case {
    int r, g, b, no;
  } const cases[] = {
      // fixed colours
      {0, 0, 0, 8}, {255, 0, 0, 1}, {255, 255, 0, 2}, {0, 255, 0, 3},
      {0, 255, 255, 4}, {0, 0, 255, 5}, {255, 0, 255, 6}, {255, 255, 255, 7},
      // greys by their bands
      {1, 1, 1, 250}, {128, 128, 128, 250}, {137, 137, 137, 250}, {138, 138, 138, 251},
      {159, 159, 159, 251}, {160, 160, 160, 252}, {199, 199, 199, 253}, {219, 219, 219, 254},
      {220, 220, 220, 255}, {254, 254, 254, 255},
      // a row of its own, and a blue between rows (first of the run / the row before)
      {255, 128, 0, 30}, {204, 153, 51, 45}, {204, 153, 52, 42}, {204, 153, 50, 42},
      // the third scan stops at the first greater blue, not the closest
      {255, 255, 128, 51},
      {200, 100, 50, 52}, {150, 150, 255, 155}, {100, 200, 100, 57}, {30, 60, 200, 142},
      {250, 0, 5, 221},
      // equal components keep red, green, blue (lists 1 and 4), no row of that value
      {200, 100, 200, 227}, {50, 50, 200, 227},
      // below the first row of the list: no number
      {20, 10, 5, 0}, {32, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AciMatch(c.r, c.g, c.b), c.no) << c.r << "," << c.g << "," << c.b;
}

TEST(AciMatch, EveryColourGivesANumberInRangeOrNone) {
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 3) {
        const int no = AciMatch(r, g, b);
        ASSERT_TRUE(no >= 0 && no <= 255) << r << "," << g << "," << b;
      }
}

TEST(Palette, SceneRule) {
  struct Case {
    int no;
    Rgb rgb;
  } const cases[] = {
      {1, {255, 0, 0}}, {7, {255, 255, 255}}, {8, {0, 0, 0}}, {9, {128, 128, 128}},
      {10, {255, 0, 0}}, {40, {255, 200, 0}}, {237, {192, 192, 192}}, {248, {0, 0, 0}},
      {250, {80, 80, 80}}, {255, {233, 233, 233}}, {256, {128, 128, 128}},
      {0, {128, 128, 128}}, {-3, {128, 128, 128}},
  };
  for (const Case& c : cases) EXPECT_EQ(DxfColorLookup(c.no), c.rgb) << c.no;
}

TEST(Palette, PickerRuleTakesTheFileValue) {
  struct Case {
    double n;
    Rgb rgb;
  } const cases[] = {
      {1, {255, 0, 0}}, {3, {0, 255, 0}}, {8, {0, 0, 0}}, {1.5, {128, 128, 128}},
      {10, {255, 0, 0}}, {10.5, {255, 0, 0}}, {11.5, {175, 0, 0}}, {255, {233, 233, 233}},
      {255.2, {128, 128, 128}}, {0, {128, 128, 128}}, {256, {128, 128, 128}},
  };
  for (const Case& c : cases) EXPECT_EQ(previewColour(c.n), c.rgb) << c.n;
}

// A part face's colour number becomes a face colour in the scene (palette,
// as the scene builder sets it) and a number again in the export (matching).
TEST(Palette, PartColourNumberThroughTheSceneToTheExport) {
  struct Case {
    int part, exported;
  } const cases[] = {
      {1, 1}, {3, 3}, {7, 7}, {8, 8}, {10, 1}, {30, 30}, {50, 2}, {45, 45},
      {250, 250}, {255, 255}, {237, 253}, {0, 250}, {256, 250}, {14, 14}, {170, 5},
  };
  for (const Case& c : cases) {
    const Rgb rgb = DxfColorLookup(c.part);
    rm::MeshBuilder mb;
    mb.SetColorRGB(float(rgb.r / 255.0), float(rgb.g / 255.0), float(rgb.b / 255.0));
    rm::AddFace(mb, {mb.AddVertex(0, 0, 0), mb.AddVertex(1, 0, 0), mb.AddVertex(0, 1, 0)});
    const uint32_t col = mb.faces()[0].colour;
    EXPECT_EQ(AciMatch(int((col >> 16) & 0xFF), int((col >> 8) & 0xFF), int(col & 0xFF)), c.exported) << c.part;
  }
}

}  // namespace
}  // namespace hx::dxf
