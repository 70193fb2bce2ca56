// Symbol elements, CG panels and part pictures; a few pixel checks on the
// image surface.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <QImage>

#include "base/cp932.h"
#include "canvas/panelpic.h"
#include "draw_fixture.h"
#include "platform/imagepicturebox.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::addKigo;
using test::addPanel;
using test::addRoom;
using test::DrawRig;
using test::isLine;
using test::near;

// Fields are x, y, a third, a fourth and the kind. Kinds 0, -3, 8, 15, 17 and 999 draw nothing.
// Every other kind draws one figure whose shape, palette colour and line style depend on the kind.
TEST(SymbolElements, DispatchByKind) {
  struct Case {
    int kind;
    int count;
    Figure::Kind shape;
    int colour;
    DrawStyle style;
  };
  const std::vector<Case> cases = {
      {0, 0, Figure::Line, 0, DrawStyle::Solid},      {-3, 0, Figure::Line, 0, DrawStyle::Solid},
      {8, 0, Figure::Line, 0, DrawStyle::Solid},      {15, 0, Figure::Line, 0, DrawStyle::Solid},
      {17, 0, Figure::Line, 0, DrawStyle::Solid},     {999, 0, Figure::Line, 0, DrawStyle::Solid},
      {1, 1, Figure::Line, 3, DrawStyle::Solid},      {5, 1, Figure::Line, 3, DrawStyle::Solid},
      {16, 1, Figure::Line, 3, DrawStyle::Solid},     {2, 1, Figure::Line, 3, DrawStyle::Dot},
      {3, 1, Figure::Line, 3, DrawStyle::DashDot},    {4, 1, Figure::Line, 0, DrawStyle::Solid},
      {11, 1, Figure::Line, 2, DrawStyle::Solid},     {12, 1, Figure::Line, 6, DrawStyle::Solid},
      {14, 1, Figure::Box, 3, DrawStyle::Solid},      {7284, 1, Figure::Circle, 3, DrawStyle::Solid},
      {7275, 1, Figure::Arc, 3, DrawStyle::Solid},
  };
  for (const Case& c : cases) {
    DrawRig rig;
    // The two circle kinds, 7284 and 7275, get 0 in the fourth field; the other kinds get 400.
    rig.st.CurStep = static_cast<int16_t>(addKigo(rig.st, 1, {100, 200, 300, c.kind >= 1000 ? 0 : 400, c.kind}));
    // The buffer starts in NotXor mode, yet each figure must come out in Copy mode with the pen
    // style back at Solid.
    rig.pb.drawMode = DrawMode::NotXor;
    rig.draw.KigoElemDsp();
    ASSERT_EQ(static_cast<int>(rig.pb.figures.size()), c.count) << c.kind;
    if (c.count == 0) continue;
    const Figure& f = rig.pb.figures[0];
    EXPECT_EQ(f.kind, c.shape) << c.kind;
    EXPECT_EQ(f.color, paletteColor(c.colour)) << c.kind;
    EXPECT_EQ(f.style, c.style) << c.kind;
    EXPECT_EQ(f.mode, DrawMode::Copy) << c.kind;
    EXPECT_EQ(rig.pb.drawStyle, DrawStyle::Solid);
  }
}

TEST(SymbolElements, CircleWithAStartIsAnArc) {
  DrawRig rig;
  // The fourth field is read as a start angle in thousandths: 1571 gives 1.571. The end is checked
  // at 6.279, and the third field 20 gives radius 2.
  rig.st.CurStep = static_cast<int16_t>(addKigo(rig.st, 1, {100, 200, 20, 1571, 7284}));
  rig.draw.KigoElemDsp();
  ASSERT_EQ(rig.pb.figures.size(), 1u);
  EXPECT_EQ(rig.pb.figures[0].kind, Figure::Arc);
  EXPECT_NEAR(rig.pb.figures[0].start, 1.571, 1e-6);
  EXPECT_NEAR(rig.pb.figures[0].end, 6.279, 1e-6);
  EXPECT_NEAR(rig.pb.figures[0].r, 2, 1e-6);
}

// Kind 9 draws one character, boxed in palette 5 from y 36 to 50. At zoom 0 only the box is drawn.
// At other zooms the character is printed first and the box after it, and the font size is left
// where the zoom put it.
TEST(SymbolElements, TextCharacterFrameAndFont) {
  struct Case {
    int x, code;
    float zoom;
    double right;       // frame's right edge
    QString text;       // empty: nothing printed
    double size;
  };
  const int16_t a = static_cast<int16_t>(0x82A0);  // あ
  const std::vector<Case> cases = {
      {100, 'A', 0.0f, 16, "", 9},      // whole view: the frame alone
      {110, 'A', 2.0f, 18, "A", 10},
      {100, a, 1.0f, 23, QStringLiteral("あ"), 8},
      {100, a, 1.5f, 23, QStringLiteral("あ"), 9},  // other zoom values keep the size
  };
  for (const Case& c : cases) {
    DrawRig rig;
    rig.st.ZoomState = c.zoom;
    rig.st.CurStep = static_cast<int16_t>(addKigo(rig.st, 1, {c.x, 500, 0, c.code, 9}));
    rig.draw.KigoElemDsp();
    // The frame is always the last figure, whether or not a character was printed before it.
    const Figure& frame = rig.pb.figures.back();
    EXPECT_EQ(frame.kind, Figure::Box);
    EXPECT_EQ(frame.color, paletteColor(5));
    EXPECT_NEAR(frame.x2, c.right, 1e-6) << c.x;
    EXPECT_NEAR(frame.y1, 36, 1e-6);
    EXPECT_NEAR(frame.y2, 50, 1e-6);
    if (c.text.isEmpty()) {
      EXPECT_EQ(rig.pb.figures.size(), 1u);
    } else {
      ASSERT_EQ(rig.pb.figures.size(), 2u);
      EXPECT_EQ(rig.pb.figures[0].text, c.text);
      EXPECT_NEAR(rig.pb.figures[0].y1, 36, 1e-9);
    }
    // The chosen font size stays set after drawing: 10 at zoom 2, 8 at zoom 1 for the wide
    // character, and 9 otherwise.
    EXPECT_EQ(rig.draw.fontSize, c.size);
  }
  // The characters of a text stand 15 units apart.
  DrawRig rig;
  rig.st.CurStep = static_cast<int16_t>(addKigo(rig.st, 1, {100, 500, 2, 'A', 9}));
  rig.draw.KigoElemDsp();
  // With x 100 at 10 units and the third field 2, the frame starts at 10 + 2 × 15 = 40.
  EXPECT_NEAR(rig.pb.figures.back().x1, 40, 1e-6);
}

// ---------------------------------------------------------------- panels

int ofKindCount(const std::vector<Figure>& fs, QRgb colour) {
  // Counts only Line figures of that colour; each comparison adds 1 or 0.
  int n = 0;
  for (const Figure& f : fs) n += f.kind == Figure::Line && f.color == colour;
  return n;
}

// Sets stage 3 and step 1, so that PanelDsp draws the first CG panel.
struct PanelRig : DrawRig {
  PanelRig() {
    st.CurStage = 3;
    st.CurStep = 1;
  }
};

// The ninth field picks the shape. Upright (kind 1) and column (kind 5) panels draw a box plus
// both diagonals. A horizontal panel (kind 2) draws a 48-unit band plus a centre line. Kind 8
// draws three edges plus a line from the first edge's midpoint (100.5,50) to the third corner.
// Kinds 0 and 9 draw nothing. A zero width in the tenth field collapses the upright box onto its
// axis.
TEST(CgPanels, BandsTrianglesAndNothingOutsideTheStage) {
  struct Case {
    const char* what;
    std::vector<double> fields;
    std::vector<std::array<double, 4>> lines;
    std::vector<int> colours;
  };
  const std::vector<Case> cases = {
      {"upright 105 mm", {1000, 500, 1000, 1500, 0, 0, 0, 0, 1, 105},
       {{97, 50, 97, 150}, {97, 150, 103, 150}, {103, 150, 103, 50}, {103, 50, 97, 50}, {97, 50, 103, 150},
        {97, 150, 103, 50}},
       {13, 13, 13, 13, 13, 13}},
      {"reloaded upright: width 0", {1000, 500, 1000, 1500, 0, 0, 0, 0, 3, 0},
       {{100, 50, 100, 150}, {100, 150, 100, 150}, {100, 150, 100, 50}, {100, 50, 100, 50}, {100, 50, 100, 150},
        {100, 150, 100, 50}},
       {13, 13, 13, 13, 13, 13}},
      {"horizontal 910 mm", {0, 0, 960, 0, 910, 0, 0, 0, 2},
       {{0, -24, 96, -24}, {96, -24, 96, 24}, {96, 24, 0, 24}, {0, 24, 0, -24}, {0, 0, 96, 0}},
       {12, 12, 12, 12, 11}},
      {"column", {0, 0, 0, 100, 0, 0, 0, 0, 5, 182},
       {{-5, 0, -5, 10}, {-5, 10, 5, 10}, {5, 10, 5, 0}, {5, 0, -5, 0}, {-5, 0, 5, 10}, {-5, 10, 5, 0}},
       {11, 11, 11, 11, 11, 11}},
      {"triangle", {1000, 500, 1010, 500, 0, 0, 1000, 900, 8},
       {{100, 50, 101, 50}, {101, 50, 100, 90}, {100, 50, 100, 90}, {100.5, 50, 100, 90}},
       {12, 12, 12, 11}},
      {"kind 9", {0, 0, 960, 0, 0, 0, 0, 0, 9}, {}, {}},
      {"kind 0", {0, 0, 960, 0, 0, 0, 0, 0, 0}, {}, {}},
  };
  for (const Case& c : cases) {
    PanelRig rig;
    // Pre-increment makes i the new 1-based panel slot. Fields are stored as floats in rows 1 to
    // n.
    const int i = ++rig.st.CgPanelCnt(1);
    for (size_t k = 0; k < c.fields.size(); ++k) rig.st.CgPanelTbl(static_cast<int>(k) + 1, 1, i) = float(c.fields[k]);
    // The pointer is set before drawing, so the test can check that PanelDsp puts back the one it
    // found.
    rig.ui.current = Pointer::ArrowHourglass;
    bool enabled = true;
    int toggles = 0;
    rig.draw.setCanvasEnabled = [&](bool on) { enabled = on, ++toggles; };
    rig.draw.PanelDsp();
    ASSERT_EQ(rig.pb.figures.size(), c.lines.size()) << c.what;
    for (size_t k = 0; k < c.lines.size(); ++k) {
      const auto& l = c.lines[k];
      EXPECT_TRUE(isLine(rig.pb.figures[k], l[0], l[1], l[2], l[3]))
          << c.what << " " << k << ": " << rig.pb.figures[k].x1 << "," << rig.pb.figures[k].y1 << " "
          << rig.pb.figures[k].x2 << "," << rig.pb.figures[k].y2;
      EXPECT_EQ(rig.pb.figures[k].color, paletteColor(c.colours[k])) << c.what << " " << k;
    }
    EXPECT_EQ(rig.ui.current, Pointer::ArrowHourglass) << "the pointer comes back";
    EXPECT_TRUE(enabled);
    // The canvas is switched off and back on once around each panel: two toggles, ending enabled.
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(rig.frame.Msg.isEmpty());
  }
  DrawRig other;  // drawing stage: nothing at all
  addPanel(other.st, 1, {0, 0, 960, 0, 0, 0, 0, 0, 1, 105});
  other.st.CurStep = 1;
  // The message is preset, to show that outside stage 3 PanelDsp leaves the status message as it
  // was.
  other.frame.Msg = "keep";
  other.draw.PanelDsp();
  EXPECT_TRUE(other.pb.figures.empty());
  EXPECT_EQ(other.frame.Msg, "keep");
}

TEST(CgPanels, DamagedValuesDrawWithoutFailing) {
  // Each huge or NaN value is placed in coordinate and size fields of a picture panel (kind 7), an
  // upright panel (kind 1) and a triangle panel (kind 8).
  for (float v : {1e30f, -1e30f, std::nanf("")}) {
    PanelRig rig;
    addPanel(rig.st, 1, {v, 0, v, 1000, v, 0, v, v, 7, v}, "\\nowhere\\p.dxf");
    addPanel(rig.st, 1, {v, 0, 1000, v, v, 0, v, v, 1, v});
    addPanel(rig.st, 1, {0, v, 1000, 1000, v, 0, v, v, 8, v});
    // CurStep walks panels 1 to 3, so each damaged panel is drawn on its own.
    for (rig.st.CurStep = 1; rig.st.CurStep <= 3; ++rig.st.CurStep) EXPECT_NO_THROW(rig.draw.PanelDsp()) << v;
  }
}

TEST(CgPanels, TheViewTakesTheCanvasOnceForAllItsPanels) {
  DrawRig rig;
  rig.st.CurStage = 3;
  for (int i = 0; i < 3; ++i) addPanel(rig.st, 1, {0, 0, 960, 0, 910, 0, 0, 0, 2});
  std::vector<bool> enables;
  std::vector<QString> prompts;
  rig.draw.setCanvasEnabled = [&](bool on) { enables.push_back(on); };
  rig.frame.onStatusChange = [&] { prompts.push_back(rig.frame.Msg); };
  // HeimDsp disables the canvas once and enables it once for all three panels. It shows the CG
  // prompt, then clears it, and leaves the default pointer. Each horizontal panel adds four band
  // edges in palette 12, which gives the 12 counted lines.
  rig.draw.HeimDsp();
  EXPECT_EQ(enables, (std::vector<bool>{false, true}));
  ASSERT_GE(prompts.size(), 2u);
  EXPECT_EQ(prompts[prompts.size() - 2], QStringLiteral("*** CG記号を表示中 ***"));
  EXPECT_TRUE(prompts.back().isEmpty());
  EXPECT_EQ(rig.ui.current, Pointer::Default);
  EXPECT_EQ(ofKindCount(rig.pb.figures, paletteColor(12)), 12);
}

TEST(CgPanels, MissingPictureDrawsTheFallbackWithoutTouchingTheCrossHair) {
  // Each picture path fails with the cross-hair off and on, and with the extension in different
  // cases.
  for (int16_t cross : {0, 1}) {
    for (const QString& file : {QStringLiteral("\\nowhere\\part.DXF"), QStringLiteral("\\nowhere\\part.Dxf"),
                                QStringLiteral("\\nowhere\\part.txt")}) {
      PanelRig rig;
      rig.st.CrossOn = cross;
      addPanel(rig.st, 1, {0, 0, 400, 120, 0, 0, 0, 0, 7}, file);
      rig.draw.PanelDsp();
      EXPECT_TRUE(rig.draw.picFailed);
      EXPECT_EQ(rig.st.CrossOn, cross) << "the cross-hair state is not the picture's flag";
      // The fallback is a box plus 11 letter strokes, all in palette 1.
      ASSERT_EQ(rig.pb.figures.size(), 1u + 11u) << file.toStdString();
      EXPECT_EQ(rig.pb.figures[0].kind, Figure::Box);
      for (const Figure& f : rig.pb.figures) EXPECT_EQ(f.color, paletteColor(1));
      // 40 x 12 at r = 0: s = 4, then 12 < 16 gives s = 2; centre line y = 6.
      EXPECT_TRUE(isLine(rig.pb.figures[1], 2, 2, 2, 10));
    }
  }
}

// The fifth field holds the quarter turns times 10000. For r = 0, stroke (1,-2)-(1,2) maps to x =
// 10·1 = 10 and y = 50 ± 10·2, which gives (10,30)-(10,70). The other turns rotate that stroke
// about the part.
TEST(CgPanels, DxfLettersTurnWithThePart) {
  struct Case {
    int r;
    std::array<double, 4> first;  // stroke (1,-2)-(1,2) of the D
  };
  // rectangle (0,0)-(100,100): s = 10, centre line 50
  for (const Case& c : {Case{0, {10, 30, 10, 70}}, Case{1, {30, 90, 70, 90}}, Case{2, {90, 70, 90, 30}},
                        Case{3, {70, 10, 30, 10}}}) {
    PanelRig rig;
    addPanel(rig.st, 1, {0, 0, 1000, 1000, c.r * 10000.0, 0, 0, 0, 7}, "\\nowhere\\p.dxf");
    rig.draw.PanelDsp();
    ASSERT_EQ(rig.pb.figures.size(), 12u);
    EXPECT_TRUE(isLine(rig.pb.figures[1], c.first[0], c.first[1], c.first[2], c.first[3])) << c.r;
  }
  PanelRig rig;
  // A value of 40000 is not one of the four turns tested, so only the fallback box is drawn.
  addPanel(rig.st, 1, {0, 0, 1000, 1000, 40000, 0, 0, 0, 7}, "\\nowhere\\p.dxf");
  rig.draw.PanelDsp();
  EXPECT_EQ(rig.pb.figures.size(), 1u) << "no letters for another orientation";
}

// Builds a 2 by 1 picture with the left pixel and the right pixel in different colours, so that
// turns and stretches can be told apart.
QImage twoColours(QRgb left, QRgb right) {
  QImage img(2, 1, QImage::Format_RGB32);
  img.setPixel(0, 0, left);
  img.setPixel(1, 0, right);
  return img;
}

TEST(PanelPictures, TurnsCounterClockwise) {
  test::TempDir dir;
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  ASSERT_TRUE(twoColours(red, blue).save(dir.host("p.bmp"), "BMP"));
  // A turn of 1 gives a 1 by 2 image with blue on top. A turn of 2 mirrors the picture so blue
  // leads, and a turn of 3 puts red on top. A missing file or a file that is not a bitmap gives a
  // null image.
  const QImage r0 = loadTurnedPicture(dir.host("p.bmp"), 0);
  EXPECT_EQ(r0.pixel(0, 0), red);
  const QImage r1 = loadTurnedPicture(dir.host("p.bmp"), 1);
  ASSERT_EQ(r1.size(), QSize(1, 2));
  EXPECT_EQ(r1.pixel(0, 0), blue) << "a quarter turn counter-clockwise brings the right side up";
  EXPECT_EQ(r1.pixel(0, 1), red);
  const QImage r2 = loadTurnedPicture(dir.host("p.bmp"), 2);
  EXPECT_EQ(r2.pixel(0, 0), blue);
  const QImage r3 = loadTurnedPicture(dir.host("p.bmp"), 3);
  EXPECT_EQ(r3.pixel(0, 0), red);
  EXPECT_TRUE(loadTurnedPicture(dir.host("none.bmp"), 0).isNull());
  dir.write("bad.bmp", "not a bitmap");
  EXPECT_TRUE(loadTurnedPicture(dir.host("bad.bmp"), 0).isNull());
}

TEST(PanelPictures, KeptPicturesFollowTheFile) {
  test::TempDir dir;
  const QString file = dir.host("p.bmp");
  ASSERT_TRUE(twoColours(qRgb(255, 0, 0), qRgb(0, 0, 255)).save(file, "BMP"));
  // Pictures are kept per file and per turn. Rewriting the file with a green picture makes both
  // turned and stretched results read it again, and removing the file makes turned return null.
  PanelPicCache cache;
  EXPECT_EQ(cache.turned(file, 0).pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(cache.stretched(file, 0, 4, 2).pixel(3, 1), qRgb(0, 0, 255));
  EXPECT_EQ(cache.turned(file, 1).pixel(0, 0), qRgb(0, 0, 255)) << "each turn kept apart";
  QImage other(3, 1, QImage::Format_RGB32);
  other.fill(qRgb(0, 255, 0));
  ASSERT_TRUE(other.save(file, "BMP"));
  EXPECT_EQ(cache.turned(file, 0).pixel(0, 0), qRgb(0, 255, 0)) << "the changed file is read again";
  EXPECT_EQ(cache.stretched(file, 0, 4, 2).pixel(3, 1), qRgb(0, 255, 0));
  QFile::remove(file);
  EXPECT_TRUE(cache.turned(file, 0).isNull()) << "a removed picture fails";
}

TEST(PanelPictures, PictureBesideThePartInAnyCase) {
  test::TempDir dir;
  // The picture is found beside the .dxf part by base name, whatever the case of the letters:
  // Chair.Dxf finds CHAIR.BMP. Another extension, or a part with no picture, gives an empty path.
  ASSERT_TRUE(twoColours(qRgb(1, 2, 3), qRgb(4, 5, 6)).save(dir.host("CHAIR.BMP"), "BMP"));
  const QString stored = dir.stored() + "Chair.Dxf";
  EXPECT_EQ(panelPicturePath(stored), dir.host("CHAIR.BMP"));
  EXPECT_TRUE(panelPicturePath(dir.stored() + "Chair.obj").isEmpty());
  EXPECT_TRUE(panelPicturePath(dir.stored() + "Table.dxf").isEmpty());

  PanelRig rig;
  // A picture panel turned once (10000) draws one Image figure over (0,0)-(40,20). The figure has
  // solid fill and white as its colour, so white in the picture is treated as transparent.
  addPanel(rig.st, 1, {0, 0, 400, 200, 10000, 0, 0, 0, 7}, stored);
  rig.draw.PanelDsp();
  EXPECT_FALSE(rig.draw.picFailed);
  ASSERT_EQ(rig.pb.figures.size(), 1u);
  const Figure& f = rig.pb.figures[0];
  EXPECT_EQ(f.kind, Figure::Image);
  EXPECT_TRUE(near(f.x1, 0) && near(f.y1, 0) && near(f.x2, 40) && near(f.y2, 20));
  EXPECT_TRUE(f.fillSolid) << "white is transparent";
  EXPECT_EQ(f.color, qRgb(255, 255, 255));
}

// ---------------------------------------------------------------- pixels

bool close(QRgb a, QRgb b, int tol = 8) {
  // Compares only the red, green and blue channels, each within tol, so small rounding in the
  // image surface still passes.
  return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
         std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// Draws onto a real 400 by 300 pixel surface, so the checks read pixels and not recorded figures.
struct ImageRig {
  AppState st;
  ImagePictureBox pb{400, 300};
  PlanDraw draw{st, pb};
  ImageRig() {
    test::sizePlan(st);
    pb.setScale(0, 0, 200, 150);  // two pixels per canvas unit
    pb.cls();
  }
  // Maps a canvas point to its pixel and reads that pixel's colour from the surface.
  QRgb at(double x, double y) const {
    const QPoint p = pb.pixelOf(x, y);
    return pb.surface().pixel(p);
  }
};

TEST(PixelChecks, RoomFillAndWallBand) {
  ImageRig rig;
  // The room spans (20,20)-(116,68), and (68,44) is inside its fill. With the 3-unit band seen in
  // RectangleByStage, x = 20.5 lies between the outer wall edge at 20 and the fill's inner edge at
  // 23.
  rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {200, 200, 1160, 680, 2, 0, 0, 0}));
  rig.draw.HeyaDsp();
  EXPECT_TRUE(close(rig.at(68, 44), qRgb(204, 255, 153)));
  EXPECT_TRUE(close(rig.at(20.5, 44), paletteColor(7))) << "inside the light grey wall band";
  EXPECT_TRUE(close(rig.at(10, 10), qRgb(255, 255, 255)));
}

TEST(PixelChecks, TriangleFillStaysInside) {
  ImageRig rig;
  // outline drawn with a gap would have let a flood fill out; the corners fill only the room
  rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {200, 200, 1200, 200, 9, 200, 1200, 10000}));
  rig.draw.HeyaDsp();
  EXPECT_TRUE(close(rig.at(45, 45), qRgb(51, 255, 255)));
  EXPECT_TRUE(close(rig.at(100, 100), qRgb(255, 255, 255))) << "beyond the hypotenuse";
  EXPECT_TRUE(close(rig.at(70, 20), paletteColor(8)));
}

TEST(PixelChecks, PanelPictureKeepsThePlanUnderWhite) {
  test::TempDir dir;
  QImage pic(10, 10, QImage::Format_RGB32);
  pic.fill(qRgb(255, 255, 255));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) pic.setPixel(x, y, qRgb(200, 0, 0));
  ASSERT_TRUE(pic.save(dir.host("part.bmp"), "BMP"));
  // The 10-pixel picture is stretched over 100 units from x = 20, so its red left half covers x 20
  // to 70. Red replaces the black line there, while the white half lets the line at (100,50) show
  // through. At x 150 nothing of the part is drawn.
  ImageRig rig;
  rig.st.CurStage = 3;
  // a black line across the part's place
  rig.pb.line(0, 50, 200, 50, paletteColor(0));
  rig.st.CurStep = static_cast<int16_t>(addPanel(rig.st, 1, {200, 200, 1200, 1200, 0, 0, 0, 0, 7}, dir.stored() + "part.dxf"));
  rig.draw.PanelDsp();
  EXPECT_FALSE(rig.draw.picFailed);
  EXPECT_TRUE(close(rig.at(30, 30), qRgb(200, 0, 0)));
  EXPECT_TRUE(close(rig.at(30, 50), qRgb(200, 0, 0))) << "the picture covers the plan";
  EXPECT_TRUE(close(rig.at(100, 50), paletteColor(0))) << "white leaves the plan visible";
  EXPECT_TRUE(close(rig.at(100, 30), qRgb(255, 255, 255)));
  EXPECT_TRUE(close(rig.at(150, 30), qRgb(255, 255, 255))) << "nothing beyond the part";
}

}  // namespace
}  // namespace hx
