// Geometry of the wall, column and opening glyphs and the digit strokes, read
// from the recording surface.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "canvas/glyphs.h"
#include "canvas/symbols.h"
#include "platform/imagepicturebox.h"
#include "draw_fixture.h"

namespace hx {
namespace {

using test::isLine;
using test::near;

// One recorded stroke as its two ends, in the same order as a Figure's x1, y1, x2, y2, so expected
// lists can be written as plain braces.
struct L {
  double x1, y1, x2, y2;
};

// The lines recorded, in order, as plain segments.
std::vector<L> lines(const RecordingPictureBox& pb) {
  // Keeps only Line figures, in recording order, so boxes, circles and arcs drawn by the same
  // glyph never shift the indices that the expected lists rely on.
  std::vector<L> out;
  for (const Figure& f : pb.figures)
    if (f.kind == Figure::Line) out.push_back({f.x1, f.y1, f.x2, f.y2});
  return out;
}

// The count is asserted first, so the loop below never indexes past the recorded strokes; each end
// then has to match within near's default 1e-3.
void expectLines(const RecordingPictureBox& pb, const std::vector<L>& want, const char* what) {
  const std::vector<L> got = lines(pb);
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(near(got[i].x1, want[i].x1) && near(got[i].y1, want[i].y1) && near(got[i].x2, want[i].x2) &&
                near(got[i].y2, want[i].y2))
        << what << " line " << i << ": got (" << got[i].x1 << "," << got[i].y1 << ")-(" << got[i].x2 << ","
        << got[i].y2 << ")";
  }
}

// Every stage from 0 to 4 must record exactly one box, and only stage 3 fills it. The segment
// (10,20)-(100,20) grows by 3 on every side: 10 becomes 7, 100 becomes 103, and 20 becomes 17 and
// 23.
TEST(WallGlyphs, AxisParallelWallIsABoxFilledOnlyInTheCgSymbolStage) {
  for (int stage : {0, 1, 2, 3, 4}) {
    RecordingPictureBox pb;
    KabeDsp(pb, stage, 10, 20, 100, 20, 2.6, 1);
    ASSERT_EQ(pb.figures.size(), 1u);
    const Figure& f = pb.figures[0];
    EXPECT_EQ(f.kind, stage == 3 ? Figure::BoxFilled : Figure::Box) << stage;
    EXPECT_TRUE(near(f.x1, 7) && near(f.y1, 17) && near(f.x2, 103) && near(f.y2, 23));
    EXPECT_EQ(f.color, paletteColor(1));
  }
}

// The segment (0,0)-(30,40) has length 50, unit (0.6, 0.8) and normal (0.8, -0.6). Offsetting by
// 2.6 gives 2.08 and 1.56, kept unrounded, and the four lines go around the band and close back on
// its first corner.
TEST(WallGlyphs, SlopingWallIsItsUnroundedBand) {
  RecordingPictureBox pb;
  KabeDsp(pb, 3, 0, 0, 30, 40, 2.6, 0);
  expectLines(pb, {{2.08, -1.56, 32.08, 38.44}, {32.08, 38.44, 27.92, 41.56}, {27.92, 41.56, -2.08, 1.56},
                   {-2.08, 1.56, 2.08, -1.56}},
              "sloping wall");
}

// With offsets 0, 0 the column is one filled box, 3 either side of its centre (47 to 53), in
// palette colour 6.
TEST(ColumnGlyphs, PlainColumnSquareOrTurnedDiamond) {
  {
    RecordingPictureBox pb;
    HasiraDsp(pb, 50, 50, 0, 0, 3.1, 0, 6);
    ASSERT_EQ(pb.figures.size(), 1u);
    EXPECT_EQ(pb.figures[0].kind, Figure::BoxFilled);
    EXPECT_EQ(pb.figures[0].color, paletteColor(6));
    EXPECT_TRUE(near(pb.figures[0].x1, 47) && near(pb.figures[0].y1, 47) && near(pb.figures[0].x2, 53));
  }
  RecordingPictureBox pb;
  HasiraDsp(pb, 50, 50, 707, 707, 3.1, 0, 6);
  // A (46,50), B (50,46), C (50,54), D (54,50): sides in e, diagonals D-A and C-B in c.
  expectLines(pb, {{46, 50, 50, 46}, {50, 54, 54, 50}, {54, 50, 46, 50}, {46, 50, 50, 54}, {50, 54, 50, 46},
                   {50, 46, 54, 50}},
              "diamond");
  // The third and fifth recorded strokes are the two diagonals, so those two are expected in
  // palette 0 and the rest in palette 6.
  const std::vector<QRgb> colours = {paletteColor(6), paletteColor(6), paletteColor(0),
                                     paletteColor(6), paletteColor(0), paletteColor(6)};
  for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(pb.figures[i].color, colours[i]) << i;
}

// Each case pairs a drawer with its boxes in recording order; the figure count must equal the box
// count, so an extra or missing box fails before any coordinate is compared.
TEST(ColumnGlyphs, HalfAndSizedColumns) {
  struct Case {
    const char* what;
    std::function<void(PictureBox&)> draw;
    std::vector<std::array<double, 4>> boxes;  // filled or outline boxes, in order
  };
  // The square column's box is expected twice with the same corners, and the H column's web is a
  // box whose x ends are equal.
  const std::vector<Case> cases = {
      {"vertical half column", [](PictureBox& p) { HanHasiraTDsp(p, 40, 60, 2.6, 5); }, {{39, 57, 41, 63}}},
      {"horizontal half column", [](PictureBox& p) { HanHasiraYDsp(p, 40, 60, 2.6, 5); }, {{37, 59, 43, 61}}},
      // a = 3.165, b = 3.956: the web's x ends both round to x1.
      {"H column", [](PictureBox& p) { HHasiraTDsp(p, 100, 100, 120, 150, 1820, 3); },
       {{97, 96, 103, 96}, {97, 104, 103, 104}, {100, 96, 100, 104}}},
      {"square column", [](PictureBox& p) { KakuHasiraDsp(p, 100, 100, 240, 240, 1820, 3); },
       {{94, 94, 106, 106}, {94, 94, 106, 106}}},
  };
  // A fresh recorder is made for each case, so no figure carries over from the previous drawer.
  for (const Case& c : cases) {
    RecordingPictureBox pb;
    c.draw(pb);
    ASSERT_EQ(pb.figures.size(), c.boxes.size()) << c.what;
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      const Figure& f = pb.figures[i];
      EXPECT_TRUE(near(f.x1, c.boxes[i][0]) && near(f.y1, c.boxes[i][1]) && near(f.x2, c.boxes[i][2]) &&
                  near(f.y2, c.boxes[i][3]))
          << c.what << " box " << i << ": (" << f.x1 << "," << f.y1 << ")-(" << f.x2 << "," << f.y2 << ")";
    }
  }
}

// With a = b = 12 the box spans 88 to 112. Each hatch line has a constant x + y, from 183 up to
// 222 in steps of 3, with 192, 204 and 216 absent. Every line ends on the box edges.
TEST(ColumnGlyphs, RcColumnHatchingClippedToTheBox) {
  RecordingPictureBox pb;
  RcHasiraDsp(pb, 100, 100, 455, 455, 1820, 3);  // a = b = 12
  ASSERT_EQ(pb.figures[0].kind, Figure::BoxFilled);
  // The filled box is removed so that the colour loop below checks only the hatching, which must
  // all be in palette 7.
  pb.figures.erase(pb.figures.begin());
  expectLines(pb,
              {{95, 88, 88, 95}, {98, 88, 88, 98}, {101, 88, 88, 101}, {107, 88, 88, 107}, {110, 88, 88, 110},
               {112, 89, 89, 112}, {112, 95, 95, 112}, {112, 98, 98, 112}, {112, 101, 101, 112},
               {112, 107, 107, 112}, {112, 110, 110, 112}},
              "hatching");
  for (const Figure& f : pb.figures) EXPECT_EQ(f.color, paletteColor(7));
}

// A round column of size 0 records two figures, both of radius 0. The RC round column of size 910
// on a module of 1820 gives radius 24.
TEST(ColumnGlyphs, RoundColumnsAndTheirFill) {
  RecordingPictureBox pb;
  MaruHasiraDsp(pb, 10, 20, 0, 1820, 3);
  ASSERT_EQ(pb.figures.size(), 2u);
  EXPECT_EQ(pb.figures[0].r, 0);
  EXPECT_EQ(pb.figures[1].r, 0);
  RcMaruHasiraDsp(pb, 10, 20, 910, 1820, 3);
  // The RC round column's own figure is solid-filled, while the recorder's fill state is expected
  // back to transparent afterwards.
  EXPECT_TRUE(pb.figures[2].fillSolid);
  EXPECT_NEAR(pb.figures[2].r, 24, 1e-4);
  EXPECT_FALSE(pb.fillSolid) << "the fill style is transparent again";
}

// A wall 96 long is drawn from 3 to 93, at 3 either side, with the first line dotted; afterwards
// the recorder's style must be back to Solid.
TEST(ColumnGlyphs, HangingWallStopsShortOfBothEnds) {
  RecordingPictureBox pb;
  TareKabeDsp(pb, 0, 0, 96, 0, 2.6, 0);
  expectLines(pb, {{3, -3, 93, -3}, {3, 3, 93, 3}}, "hanging wall");
  EXPECT_EQ(pb.figures[0].style, DrawStyle::Dot);
  EXPECT_EQ(pb.drawStyle, DrawStyle::Solid);
}

TEST(ColumnGlyphs, FarColumnIsDrawnWhole) {
  // Near the end of the stored range the strokes times ten no longer fit
  // 16 bits; every stroke is still drawn.
  RecordingPictureBox pb;
  HasiraDsp(pb, 3270, 3270, 707, 707, 3.1, 0, 6);
  // Six strokes, the same count as the diamond drawn at (50,50).
  EXPECT_EQ(lines(pb).size(), 6u);
}

// ---------------------------------------------------------------- openings

TEST(SashGlyph, PanelTicksMarkAndCentreLine) {
  // Each case gives the sash ends, its code and the expected centre of the circle mark; the mark's
  // radius is 4 in every case.
  struct Case {
    const char* what;
    int x1, y1, x2, y2, code;
    double cx, cy;
    std::vector<L> want;
  };
  // Reversing the ends moves the mark from y = 16 to y = -16. For three panels the 100-unit sash
  // is ticked at 33 and 66, which are 100/3 and 200/3 cut to whole units. Centre lines stop 3
  // short of each end, and ticks reach 8 either side.
  const std::vector<Case> cases = {
      {"two panels", 0, 0, 96, 0, 2000, 48, 16, {{48, -8, 48, 8}, {3, 0, 93, 0}}},
      {"reversed", 96, 0, 0, 0, 2000, 48, -16, {{48, -8, 48, 8}, {93, 0, 3, 0}}},
      {"panel digit 0 is two", 0, 0, 96, 0, 0, 48, 16, {{48, -8, 48, 8}, {3, 0, 93, 0}}},
      {"three panels", 0, 0, 100, 0, 3000, 50, 16, {{33, -8, 33, 8}, {66, -8, 66, 8}, {3, 0, 97, 0}}},
      {"vertical", 0, 0, 0, 96, 2000, -16, 48, {{-8, 48, 8, 48}, {0, 3, 0, 93}}},
  };
  for (const Case& c : cases) {
    RecordingPictureBox pb;
    // The circle is always the first figure; the ticks and then the centre line follow it as Line
    // figures.
    HikiDsp(pb, c.x1, c.y1, c.x2, c.y2, c.code, 0, 2.6, 0);
    ASSERT_FALSE(pb.figures.empty());
    EXPECT_EQ(pb.figures[0].kind, Figure::Circle) << c.what;
    EXPECT_TRUE(near(pb.figures[0].x1, c.cx) && near(pb.figures[0].y1, c.cy) && near(pb.figures[0].r, 4)) << c.what;
    expectLines(pb, c.want, c.what);
  }
}

TEST(SashGlyph, SlopingSashMarkOnTheRightHandSide) {
  RecordingPictureBox pb;
  // Expected ends are rounded to the nearest unit: 2.6 along (0.6, 0.8) is (1.56, 2.08), giving
  // (2, 2), and 47.4 is (28.44, 37.92), giving (28, 38). The tick at 25 is at (15, 20) ± 8·(-0.8,
  // 0.6), giving (21, 15) and (9, 25).
  HikiDsp(pb, 0, 0, 30, 40, 2000, 0, 2.6, 0);
  // The mark is the midpoint (15, 20) moved by -8 in x and +8 in y.
  EXPECT_TRUE(near(pb.figures[0].x1, 15 - 8) && near(pb.figures[0].y1, 20 + 8));
  // centre line from 2.6 to 47.4 along u = (0.6, 0.8); one tick at 25 across r = (-0.8, 0.6).
  expectLines(pb, {{2, 2, 28, 38}, {21, 15, 9, 25}}, "sloping sash");
}

TEST(SashGlyph, StormShutterPocket) {
  {
    RecordingPictureBox pb;
    // Code 2005 adds three pocket strokes after the tick and the centre line: from the end at 96
    // out to 140 at y = -12, a short drop at 140, and a dotted inner line at y = -6. The dotted
    // one is recorded last.
    HikiDsp(pb, 0, 0, 96, 0, 2005, 0, 2.6, 0);
    expectLines(pb, {{48, -8, 48, 8}, {3, 0, 93, 0}, {96, -12, 140, -12}, {140, -12, 140, -4}, {96, -6, 132, -6}},
                "pocket kind 1");
    EXPECT_EQ(pb.figures.back().style, DrawStyle::Dot);
  }
  {
    // Kind 2 of a reversed sash: at point 2, on the right.
    RecordingPictureBox pb;
    // The third stroke starts at point 2, (0,0), and runs 44 units outward to -44.
    HikiDsp(pb, 96, 0, 0, 0, 2006, 0, 2.6, 0);
    const auto got = lines(pb);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_TRUE(near(got[2].x1, 0) && near(got[2].y1, -12) && near(got[2].x2, -44) && near(got[2].y2, -12));
  }
  {
    // Sloping sash (0,0)-(30,40), kind 1: beyond point 2 on the left. Slope
    // 4/3, k = 0.6: offset d = (9, -7), Q = (56, 75).
    RecordingPictureBox pb;
    HikiDsp(pb, 0, 0, 30, 40, 2005, 0, 2.6, 0);
    const auto got = lines(pb);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_TRUE(near(got[2].x1, 56) && near(got[2].y1, 75) && near(got[2].x2, 65) && near(got[2].y2, 68));
    EXPECT_TRUE(near(got[3].x1, 39) && near(got[3].y1, 33) && near(got[3].x2, 65) && near(got[3].y2, 68));
    EXPECT_TRUE(near(got[4].x1, 34) && near(got[4].y1, 36) && near(got[4].x2, 60) && near(got[4].y2, 72));
  }
  // Code 2005 with height -1, and code 2009 with height 0, leave only the tick and the centre
  // line, with no pocket.
  for (auto [code, height] : {std::pair{2005, -1}, std::pair{2009, 0}}) {
    RecordingPictureBox pb;
    HikiDsp(pb, 0, 0, 96, 0, code, height, 2.6, 0);
    EXPECT_EQ(lines(pb).size(), 2u) << code << " " << height;
  }
}

// A single door records four figures: the dotted centre line in palette 6, two leaf lines, and a
// quarter arc of radius 88.2 about (6, -3), ending at half of 3.14159. The first end passed by
// reference stays at 0.
TEST(DoorGlyph, LeafSwingArcAndCentreLine) {
  RecordingPictureBox pb;
  int16_t x1 = 0, y1 = 0;
  DoorDsp(pb, x1, y1, 96, 0, 0, 2.6, 0, 6);
  ASSERT_EQ(pb.figures.size(), 4u);
  EXPECT_TRUE(isLine(pb.figures[0], 0, 0, 96, 0));
  EXPECT_EQ(pb.figures[0].style, DrawStyle::Dot);
  EXPECT_EQ(pb.figures[0].color, paletteColor(6));
  EXPECT_TRUE(isLine(pb.figures[1], 5, -91, 5, -3));
  EXPECT_TRUE(isLine(pb.figures[2], 6.2, -90.8, 6.2, -2.6));
  const Figure& arc = pb.figures[3];
  EXPECT_EQ(arc.kind, Figure::Arc);
  EXPECT_TRUE(near(arc.x1, 6) && near(arc.y1, -3) && near(arc.r, 88.2));
  EXPECT_NEAR(arc.start, 0, 1e-6);
  EXPECT_NEAR(arc.end, 1.570795, 1e-5);
  EXPECT_EQ(x1, 0);
}

// When the door runs down the y axis, the arc starts near 4.7155 and ends just past 0, so its
// start is greater than its end.
TEST(DoorGlyph, VerticalDoorArcWrapsPastZero) {
  RecordingPictureBox pb;
  int16_t x1 = 0, y1 = 0;
  DoorDsp(pb, x1, y1, 0, 96, 0, 2.6, 0, 6);
  EXPECT_NEAR(pb.figures[3].start, 4.715546, 1e-5);
  EXPECT_NEAR(pb.figures[3].end, 0.003161, 1e-5);
}

// Code 20000 writes the midpoint (48, 0) back into x1 and y1 and records seven figures. The second
// leaf stands at 91 and is 40 long, and its arc of radius 40.2 about (90, -3) sweeps from a half
// to a whole 3.14159.
TEST(DoorGlyph, DoubleDoorLeavesItsMidpoint) {
  RecordingPictureBox pb;
  int16_t x1 = 0, y1 = 0;
  DoorDsp(pb, x1, y1, 96, 0, 20000, 2.6, 0, 6);
  EXPECT_EQ(x1, 48);
  EXPECT_EQ(y1, 0);
  ASSERT_EQ(pb.figures.size(), 7u);
  EXPECT_TRUE(isLine(pb.figures[4], 91, -43, 91, -3));
  const Figure& arc = pb.figures[6];
  EXPECT_TRUE(near(arc.x1, 90) && near(arc.y1, -3) && near(arc.r, 40.2));
  EXPECT_NEAR(arc.start, 1.570795, 1e-5);
  EXPECT_NEAR(arc.end, 3.14159, 1e-5);
}

TEST(OpeningGlyphs, SlidingFoldingFixedAndShutter) {
  {
    RecordingPictureBox pb;
    KatabikiDsp(pb, 0, 0, 96, 0, 0, 2.6, 0);
    // The segment (3,2)-(48,2) is expected twice in a row, and the ticked stroke at x = 68 spans
    // -11 to 13.
    expectLines(pb, {{3, 1, 48, 1}, {3, 2, 48, 2}, {3, 2, 48, 2}, {45, -1, 91, -1}, {68, -11, 68, 13}},
                "single sliding door");
  }
  {
    RecordingPictureBox pb;
    OriDoDsp(pb, 0, 0, 96, 0, 0, 1820, 6, 0);
    // The folding door is a dotted baseline, then a peak rising from (2,0) to (26,-24) and falling
    // back to (50,0).
    expectLines(pb, {{0, 0, 96, 0}, {2, 0, 26, -24}, {26, -24, 50, 0}}, "folding door");
    EXPECT_EQ(pb.figures[0].style, DrawStyle::Dot);
  }
  {
    RecordingPictureBox pb;
    FixDsp(pb, 0, 0, 96, 0, 2.6, 0);
    // The fixed window and the shutter draw the same stroke from 3 to 93, solid and DashDotDot
    // respectively, and the recorder's style is Solid again afterwards.
    ShutterDsp(pb, 0, 0, 96, 0, 2.6, 0);
    expectLines(pb, {{3, 0, 93, 0}, {3, 0, 93, 0}}, "fixed window and shutter");
    EXPECT_EQ(pb.figures[0].style, DrawStyle::Solid);
    EXPECT_EQ(pb.figures[1].style, DrawStyle::DashDotDot);
    EXPECT_EQ(pb.drawStyle, DrawStyle::Solid);
  }
}

TEST(OpeningGlyphs, ElementShorterThanOneUnitDrawsNoStrayStroke) {
  // Stored ends 0.3 units apart land on one canvas point: the glyphs that
  // need a direction draw nothing rather than strokes through undefined points.
  ImagePictureBox img(100, 100);
  img.setScale(-50, -50, 50, 50);
  img.cls();
  int16_t x1 = 12, y1 = 12;
  DoorDsp(img, x1, y1, 12, 12, 20000, 2.6, 0, 6);
  TareKabeDsp(img, 12, 12, 12, 12, 2.6, 0);
  FixDsp(img, 12, 12, 12, 12, 2.6, 0);
  ShutterDsp(img, 12, 12, 12, 12, 2.6, 0);
  KatabikiDsp(img, 12, 12, 12, 12, 0, 2.6, 0);
  OriDoDsp(img, 12, 12, 12, 12, 0, 1820, 6, 0);
  HikiDsp(img, 12, 12, 12, 12, 2005, 0, 2.6, 0);
  // On the recorder, every coordinate that FixDsp and TareKabeDsp record for a zero-length element
  // must be finite.
  RecordingPictureBox pb;
  FixDsp(pb, 12, 12, 12, 12, 2.6, 0);
  TareKabeDsp(pb, 12, 12, 12, 12, 2.6, 0);
  for (const Figure& f : pb.figures) {
    EXPECT_TRUE(std::isfinite(f.x1) && std::isfinite(f.y1) && std::isfinite(f.x2) && std::isfinite(f.y2));
  }
}

// ---------------------------------------------------------------- digits

TEST(DigitStrokes, SegmentCountsAndOutOfRange) {
  // The number of strokes each digit 0 to 9 takes at height 6; every stroke starts on a whole x
  // and uses palette 0.
  const int segments[10] = {8, 3, 8, 11, 4, 8, 10, 3, 15, 11};
  for (int d = 0; d <= 9; ++d) {
    RecordingPictureBox pb;
    DigitDsp(pb, 2, 0, 0, d, 6);
    EXPECT_EQ(static_cast<int>(pb.figures.size()), segments[d]) << d;
    for (const Figure& f : pb.figures) {
      EXPECT_EQ(f.x1, std::round(f.x1)) << "height 6 keeps whole units";
      EXPECT_EQ(f.color, paletteColor(0));
    }
  }
  // Digits outside 0 to 9 draw nothing.
  for (int d : {-1, 10}) {
    RecordingPictureBox pb;
    DigitDsp(pb, 0, 0, 0, d, 8);
    EXPECT_TRUE(pb.figures.empty()) << d;
  }
}

TEST(DigitStrokes, UprightAndTurnedSeven) {
  RecordingPictureBox up;
  // Upright 7 at height 8: a top bar 16/3 wide, a slant to (8/3, 4) and a drop to the full height.
  // The turned 7 is the same shape with the axes swapped.
  DigitDsp(up, 0, 100, 50, 7, 8);
  expectLines(up, {{100, 50, 100 + 16.0 / 3, 50}, {100 + 16.0 / 3, 50, 100 + 8.0 / 3, 54}, {100 + 8.0 / 3, 54, 100 + 8.0 / 3, 58}},
              "upright 7");
  RecordingPictureBox turned;
  DigitDsp(turned, 1, 100, 50, 7, 8);
  expectLines(turned, {{100, 50 + 16.0 / 3, 100, 50}, {100, 50, 104, 50 + 8.0 / 3}, {104, 50 + 8.0 / 3, 108, 50 + 8.0 / 3}},
              "turned 7");
}

// The strokes a dimension value must draw: its digits at the given offsets.
std::vector<Figure> expectedDigits(int x, int y, int direction, const QString& digits, const std::vector<int>& offsets) {
  RecordingPictureBox want;
  for (int i = 0; i < digits.size(); ++i) {
    // Each digit comes from its character minus '0'. Direction 1 stacks the digits upward from (x
    // - 10, y - offset - 7), and any other direction lays them along x from (x + offset, y - 10).
    const int d = digits[i].unicode() - u'0';
    if (direction == 1)
      DigitDsp(want, 1, x - 10, y - offsets[static_cast<size_t>(i)] - 7, d, 8);
    else
      DigitDsp(want, direction, x + offsets[static_cast<size_t>(i)], y - 10, d, 8);
  }
  return want.figures;
}

// A tolerance of 1e-9 requires the strokes to match exactly, since both lists come from DigitDsp
// with the same arguments.
void expectSame(const std::vector<Figure>& got, const std::vector<Figure>& want, int value) {
  ASSERT_EQ(got.size(), want.size()) << value;
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(isLine(got[i], want[i].x1, want[i].y1, want[i].x2, want[i].y2, 1e-9)) << value << " stroke " << i;
}

TEST(DimensionValue, DigitOffsetsSignAndDirection) {
  struct Case {
    int value, direction;
    QString digits;
    std::vector<int> offsets;
  };
  const std::vector<Case> cases = {
      {0, 2, "0", {-4}},
      {12, 2, "12", {-7, 0}},
      {123, 2, "123", {-10, -4, 4}},
      {1234, 2, "1234", {-14, -7, 0, 7}},
      {12345, 2, "12345", {-18, -10, -4, 4, 10}},
      {-123, 2, "123", {-10, -4, 4}},  // the minus sign is not drawn
      {123, 0, "123", {-10, -4, 4}},   // any direction but 1 is horizontal
      {123, 3, "123", {-10, -4, 4}},
      {88, 1, "88", {-7, 0}},  // vertical: first digit lowest
  };
  for (const Case& c : cases) {
    RecordingPictureBox pb;
    const int mag = c.value < 0 ? -c.value : c.value;
    const int sign = c.value < 0 ? -1 : 1;
    // The tens of f3 carry the direction and its units the last digit, while f4 holds the rest of
    // the magnitude; both take the sign. For example, 123 in direction 2 gives f3 = 23 and f4 =
    // 12, and -123 gives -23 and -12.
    const int f3 = sign * (c.direction * 10 + mag % 10);
    const int f4 = sign * (mag / 10);
    // The value is drawn at (1000, 2000), but the reference strokes are built at (100, 200), a
    // tenth of those coordinates.
    SunpoDsp(pb, 1000, 2000, f3, f4);
    expectSame(pb.figures, expectedDigits(100, 200, c.direction, c.digits, c.offsets), c.value);
  }
}

TEST(DimensionValue, ValuesBeyondSixteenBitsAreWhole) {
  // 3276 * 10 + 9 = 32769 does not fit 16 bits; it is drawn as its five digits.
  RecordingPictureBox pb;
  // f3 = 29 carries direction 2 and the final digit 9.
  SunpoDsp(pb, 0, 0, 2 * 10 + 9, 3276);
  expectSame(pb.figures, expectedDigits(0, 0, 2, "32769", {-18, -10, -4, 4, 10}), 32769);
}


// The one dispatch from kind to drawer: every kind draws in the view's inks
// and only where the view gives one.
TEST(ElemGlyphDispatch, EveryKindDrawsOnlyWithItsInk) {
  // Every kind gets ink {4, 4}. Each kind from 0 to 18 is then drawn once with its ink and once
  // with it cleared.
  GlyphInks all;
  all.fill(GlyphInk{4, 4});
  for (int k = 0; k <= 18; ++k) {
    const ElemKind kind = static_cast<ElemKind>(k);
    const bool point = isPointElem(kind);
    for (bool inked : {true, false}) {
      GlyphInks inks = all;
      if (!inked) inks[static_cast<size_t>(k)] = GlyphInk{};
      RecordingPictureBox pb;
      int16_t x1 = 100, y1 = 100;
      // Point kinds get a zero second end and 120 added to the code, and kind 2 gets code 0 where
      // the other kinds get 2000.
      ElemGlyph(pb, 0, kind, x1, y1, point ? 0 : 200, point ? 0 : 100, 2000 * (k != 2) + 120 * point, 150, 2.6, 1820,
                inks);
      // Figures must appear exactly when the kind is inked and is not kind 0; kind 0 draws nothing
      // even when inked.
      EXPECT_EQ(!pb.figures.empty(), inked && k != 0) << "kind " << k << (inked ? " inked" : " without ink");
      // (The RC column's hatching has a colour of its own.)
      if (kind != ElemKind::RcColumn) {
        for (const Figure& f : pb.figures) EXPECT_EQ(f.color, paletteColor(4)) << "kind " << k;
      }
    }
  }
  // A double door leaves its midpoint in the first end, through the dispatch too.
  RecordingPictureBox pb;
  int16_t x1 = 100, y1 = 100;
  // Code 21000 through the dispatch writes the door's midpoint (150, 100) back into the first end.
  ElemGlyph(pb, 0, ElemKind::Door, x1, y1, 200, 100, 21000, 0, 2.6, 1820, all);
  EXPECT_EQ(x1, 150);
  EXPECT_EQ(y1, 100);
}

}  // namespace
}  // namespace hx
