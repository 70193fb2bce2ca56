/*
 * Tests the raster picture box by drawing on a real pixel surface and reading pixels back. The
 * areas covered are the not-xor pen, the absence of antialiasing, line styles, arc direction,
 * degenerate boxes and circles, solid box fills, border flood fill, pasting a picture with a
 * transparent colour, and resizing. Each test builds its own ImagePictureBox, so no state passes
 * between tests. busySurface gives the not-xor checks a background that is not plain white, and
 * countColor counts pixels of one colour.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <set>

#include "canvas/primitives.h"
#include "platform/imagepicturebox.h"

namespace hx {
namespace {

// A surface with something on it: the not-xor pen must restore any
// background, not only white.
ImagePictureBox busySurface() {
  // The scale spans the same numbers as the pixel size, so the figure coordinates below read as
  // pixel positions.
  ImagePictureBox pb(200, 150);
  pb.setScale(0, 0, 200, 150);
  pb.box(10, 10, 120, 90, paletteColor(3), true);
  // Dotted grey rows every 12 pixels. The style goes back to Solid at once so that the circle, and
  // every figure a test draws later, starts solid.
  pb.drawStyle = DrawStyle::Dot;
  for (int y = 0; y < 150; y += 12) pb.line(0, y, 200, y, qRgb(204, 204, 204));
  pb.drawStyle = DrawStyle::Solid;
  pb.circle(100, 75, 40, paletteColor(9));
  return pb;
}

int countColor(const QImage& img, QRgb c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
  return n;
}

// Drawing the same figure twice with the not-xor pen must give back the exact earlier surface. The
// list covers clipped, fractional, patterned, wide, filled, text and arc figures.
TEST(ImagePictureBox, NotXorTwiceRestoresTheSurface) {
  using Draw = std::function<void(PictureBox&)>;
  const std::vector<std::pair<const char*, Draw>> figures = {
      {"line", [](PictureBox& p) { p.line(3, 7, 187, 133, paletteColor(4)); }},
      {"steep line", [](PictureBox& p) { p.line(50.4, -20, 61.7, 170, paletteColor(12)); }},
      {"cross-hair", [](PictureBox& p) {
         // The two lines cross at (77, 40), so that pixel is flipped twice within one pass. The
         // other pixels of both lines must still come back after the second pass.
         p.line(0, 40, 200, 40, paletteColor(12));
         p.line(77, 0, 77, 150, paletteColor(12));
       }},
      {"box", [](PictureBox& p) { p.box(20, 30, 170, 100, paletteColor(4), false); }},
      {"thin box", [](PictureBox& p) { p.box(20, 30, 170, 30, paletteColor(4), false); }},
      {"filled box", [](PictureBox& p) { p.box(25, 35, 65, 95, paletteColor(4), true); }},
      {"circle", [](PictureBox& p) { p.circle(90, 70, 33, paletteColor(4)); }},
      {"arc", [](PictureBox& p) { p.circle(90, 70, 50, paletteColor(4), true, 5.5, 1.0); }},
      {"dotted line", [](PictureBox& p) {
         p.drawStyle = DrawStyle::Dot;
         p.line(0, 0, 199, 149, paletteColor(2));
         p.drawStyle = DrawStyle::Solid;
       }},
      {"polygon", [](PictureBox& p) { p.polygon({{10, 10}, {150, 40}, {60, 140}}, paletteColor(13)); }},
      {"wide line", [](PictureBox& p) {
         p.drawWidth = 3;
         p.line(10, 140, 190, 12, paletteColor(5));
         p.drawWidth = 1;
       }},
      {"text", [](PictureBox& p) { p.text(30, 60, QStringLiteral("平面図 A1"), QFont(), paletteColor(0)); }},
      {"off the surface", [](PictureBox& p) { p.line(-5000, -300, 7000, 400, paletteColor(1)); }},
  };
  for (const auto& [name, draw] : figures) {
    ImagePictureBox pb = busySurface();
    // A deep copy, taken before the pen changes, so the snapshot holds the untouched background.
    const QImage before = pb.surface().copy();
    pb.drawMode = DrawMode::NotXor;
    draw(pb);
    // If the first pass changed nothing, the check after the second pass would pass without
    // testing anything.
    EXPECT_NE(pb.surface(), before) << name << " drew nothing";
    draw(pb);
    EXPECT_EQ(pb.surface(), before) << name;
  }
}

// Not-xor with white gives the pen colour itself, because ~(pen ^ 0xFFFFFF) == pen in RGB. The
// test expects paletteColor(12) to show as pure red and paletteColor(4) as (128, 0, 0).
TEST(ImagePictureBox, NotXorOnWhiteShowsThePenColour) {
  ImagePictureBox pb(50, 50);
  pb.drawMode = DrawMode::NotXor;
  pb.line(0, 25, 50, 25, paletteColor(12));
  EXPECT_EQ(pb.surface().pixel(10, 25), qRgb(255, 0, 0));
  pb.box(5, 5, 20, 20, paletteColor(4), false);
  // (5, 12) lies on the left edge of the outline from (5, 5) to (20, 20).
  EXPECT_EQ(pb.surface().pixel(5, 12), qRgb(128, 0, 0));
}

// Every pixel must be white, black or one of the pen colours used. Any blended edge colour fails
// the test.
TEST(ImagePictureBox, NoAntialiasingOnlyPenColoursAppear) {
  ImagePictureBox pb(120, 120);
  pb.circle(60, 60, 45, paletteColor(9));
  pb.circle(60, 60, 30, paletteColor(12), true, 0.3, 2.9);
  pb.line(3, 7, 111, 97, paletteColor(2));
  pb.polygon({{5, 100}, {50, 110}, {20, 118}}, paletteColor(13));
  QFont f;
  f.setPixelSize(14);
  pb.text(10, 10, QStringLiteral("階段"), f, paletteColor(0));
  std::set<QRgb> seen;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) seen.insert(pb.surface().pixel(x, y) & 0xFFFFFF);
  const std::set<QRgb> allowed = {0xFFFFFF, paletteColor(9) & 0xFFFFFF, paletteColor(12) & 0xFFFFFF,
                                  paletteColor(2) & 0xFFFFFF, paletteColor(13) & 0xFFFFFF, 0};
  for (QRgb c : seen) EXPECT_TRUE(allowed.count(c)) << std::hex << c;
}

// A 120-pixel line on the middle row. Solid must light all of x = 0..119, and each patterned style
// must light more than 30 but fewer than 110 of them, which shows real gaps.
TEST(ImagePictureBox, StylesLeaveGapsAndSolidDoesNot) {
  for (DrawStyle s : {DrawStyle::Solid, DrawStyle::Dash, DrawStyle::Dot, DrawStyle::DashDot, DrawStyle::DashDotDot}) {
    ImagePictureBox pb(130, 3);
    pb.drawStyle = s;
    pb.line(0, 1, 120, 1, paletteColor(0));
    int on = 0;
    for (int x = 0; x < 120; ++x) on += pb.surface().pixel(x, 1) == qRgb(0, 0, 0);
    if (s == DrawStyle::Solid) {
      EXPECT_EQ(on, 120);  // the last pixel is left out
    } else {
      EXPECT_TRUE(on > 30 && on < 110) << static_cast<int>(s) << " " << on;
    }
  }
}

// Radius 800 in stored units draws as 80 pixels on this 1:1 scale. A quarter arc of that radius is
// about 126 pixels long, so more than 80 must land in the top-right quadrant (x >= 100, y <= 100
// on the screen). Two strays elsewhere are tolerated.
TEST(ImagePictureBox, ArcRunsCounterClockwiseOnTheScreen) {
  // Quarter arc from angle 0 to pi/2: from the right-hand point up to the top.
  ImagePictureBox pb(200, 200);
  pb.setScale(-100, -100, 100, 100);
  PArc(pb, 0, 0, 800, 0, 1.5708, 0);
  const QImage& img = pb.surface();
  int topRight = 0, elsewhere = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (img.pixel(x, y) == qRgb(0, 0, 0)) (x >= 100 && y <= 100 ? topRight : elsewhere)++;
  EXPECT_GT(topRight, 80);
  EXPECT_LE(elsewhere, 2);
  // End below start: through angle 0, so the right side, not the left.
  ImagePictureBox pb2(200, 200);
  pb2.setScale(-100, -100, 100, 100);
  // From 5.5 to 0.8 the arc crosses angle 0. The right-hand point (180, 100) at radius 80 is lit,
  // and the left-hand point (20, 100) at angle pi stays white.
  PArc(pb2, 0, 0, 800, 5.5, 0.8, 0);
  EXPECT_EQ(pb2.surface().pixel(180, 100), qRgb(0, 0, 0));
  EXPECT_EQ(pb2.surface().pixel(20, 100), qRgb(255, 255, 255));
}

TEST(ImagePictureBox, BoxesFillsAndDots) {
  ImagePictureBox pb(100, 100);
  // 300 in stored units becomes pixel 30, so the single dot lands at (30, 30).
  PBoxF(pb, 300, 300, 300, 300, 12);  // equal corners: one dot
  EXPECT_EQ(countColor(pb.surface(), paletteColor(12)), 1);
  EXPECT_EQ(pb.surface().pixel(30, 30), qRgb(255, 0, 0));
  PCircle(pb, 700, 700, 0, 9);  // radius 0: at most a dot
  EXPECT_LE(countColor(pb.surface(), paletteColor(9)), 1);

  // A solid fill style fills a box outline with the fill colour.
  pb.fillSolid = true;
  pb.fillColor = paletteColor(14);
  pb.box(50, 50, 60, 60, paletteColor(0), false);
  EXPECT_EQ(pb.surface().pixel(55, 55), paletteColor(14));
  EXPECT_EQ(pb.surface().pixel(50, 55), qRgb(0, 0, 0));
}

// The grey border is the triangle (10,10)-(80,10)-(10,80). (70, 70) lies outside it because 70 +
// 70 > 90, and (9, 40) lies left of its left edge. The fill must cross the red line at x = 30 and
// paint over it.
TEST(ImagePictureBox, FloodFillStopsAtTheBorderColour) {
  ImagePictureBox pb(100, 100);
  const QRgb grey = paletteColor(8);
  pb.line(10, 10, 80, 10, grey);
  // lineTo starts at the end of the previous line, (80, 10).
  pb.lineTo(10, 80, grey);
  pb.lineTo(10, 10, grey);
  pb.line(30, 12, 30, 60, paletteColor(4));  // another colour does not stop it
  pb.fillColor = paletteColor(1);
  pb.floodFill(25, 25, grey);
  EXPECT_EQ(pb.surface().pixel(25, 25), paletteColor(1));
  EXPECT_EQ(pb.surface().pixel(45, 20), paletteColor(1));  // past the red line
  EXPECT_EQ(pb.surface().pixel(11, 78), paletteColor(1));  // into the corner
  EXPECT_EQ(pb.surface().pixel(70, 70), qRgb(255, 255, 255));  // outside the triangle
  EXPECT_EQ(pb.surface().pixel(9, 40), qRgb(255, 255, 255));
  EXPECT_EQ(pb.surface().pixel(30, 30), paletteColor(1));  // painted over, as a border fill does
  // Starting on the border fills nothing.
  const QImage before = pb.surface().copy();
  pb.fillColor = paletteColor(12);
  // (10, 10) is a corner of the grey border, so the fill has nowhere to spread.
  pb.floodFill(10, 10, grey);
  EXPECT_EQ(pb.surface(), before);
}

TEST(ImagePictureBox, PictureWithTransparentColourAndResize) {
  QImage pic(4, 4, QImage::Format_RGB32);
  pic.fill(Qt::white);
  pic.setPixel(1, 1, qRgb(0, 0, 255));
  ImagePictureBox pb(40, 40);
  // The filled box covers the whole 40 x 40 surface with colour 10, so transparent parts of the
  // picture show that colour.
  pb.box(0, 0, 39, 39, paletteColor(10), true);
  // The 4 x 4 picture is stretched to 40 x 40, so each source pixel covers 10 x 10. Source (0, 0)
  // is white, the transparent colour, and source (1, 1) is blue, covering pixels 10..19.
  pb.image(QRectF(0, 0, 40, 40), pic, qRgb(255, 255, 255), true);
  EXPECT_EQ(pb.surface().pixel(2, 2), paletteColor(10));  // white left out
  EXPECT_EQ(pb.surface().pixel(15, 15), qRgb(0, 0, 255));

  // The resize to 60 x 30 keeps the old pixels, and the newly added area at (50, 10) comes out
  // white.
  pb.resizePx(60, 30);
  EXPECT_EQ(pb.widthPx(), 60);
  EXPECT_EQ(pb.surface().pixel(2, 2), paletteColor(10));  // kept
  EXPECT_EQ(pb.surface().pixel(50, 10), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace hx
