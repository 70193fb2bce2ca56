/*
 * Tests the symbol row transforms behind the catalogue previews and the previews themselves. Rows
 * are SymRow arrays of 16-bit fields numbered from 1, and the first row is taken as the frame.
 * turnMuhRows and turnMulpRows turn rows a quarter turn counter-clockwise inside the frame and
 * reorder line ends, the shift functions move the frame corner to the origin, and scaleMulpRows
 * resizes stored CG units to the module. drawPreviews applies these steps and draws the symbol in
 * four boxes, one per turn, and rows whose values would leave the 16-bit range are dropped.
 */
#include "catalogue/preview.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hx;

namespace {

// Fills fields from index 1 on, matching the 1-based field numbers used in the expectations, where
// r[5] is the printed kind and r[6] the door code.
SymRow row(std::initializer_list<int> fields) {
  SymRow r;
  int i = 1;
  for (int v : fields) r[i++] = static_cast<int16_t>(v);
  return r;
}

// Takes the rows by value, so the caller's rows stay unturned.
std::vector<SymRow> turned(std::vector<SymRow> rows, int times) {
  for (int i = 0; i < times; ++i) turnMuhRows(rows);
  return rows;
}

}  // namespace

TEST(MuhTurn, QuarterTurnIsCounterClockwiseAndOrdersTheEnds) {
  // Frame one module by half a module; a wall along its top edge.
  std::vector<SymRow> rows = {row({0, 0, 960, 480, 19, 0}), row({0, 0, 960, 0, 1, 0})};
  turnMuhRows(rows);
  EXPECT_EQ(rows[0], row({0, 0, 480, 960, 19, 0}));  // width and height exchanged
  EXPECT_EQ(rows[1], row({0, 0, 0, 960, 1, 0}));     // (0, 960)-(0, 0) ordered
  // frameSize divides by 10: 480 and 960 give W 48 and H 96.
  const FrameSize fs = frameSize(rows);
  EXPECT_EQ(fs.W, 48);
  EXPECT_EQ(fs.H, 96);
}

TEST(MuhTurn, EveryPointOfTheSymbolFollowsTheTurn) {
  // A point right of another ends up above it: (x, y) becomes (y, W - x).
  const int W = 960, H = 480;
  // After one turn the frame is H wide, so the second turn maps x to H - x: (50, 860) becomes
  // (860, 430).
  std::vector<SymRow> rows = {row({0, 0, W, H, 19, 0}), row({100, 50, 700, 400, 19, 0})};
  struct Case {
    int times;
    SymRow expect;
  } cases[] = {
      {1, row({50, W - 100, 400, W - 700, 19, 0})},        // before ordering (50,860)-(400,260)
      {2, row({W - 700, H - 400, W - 100, H - 50, 19, 0})},  // (860,430)-(260,80) ordered
      {3, row({H - 400, 700, H - 50, 100, 19, 0})},
      {4, row({100, 50, 700, 400, 19, 0})},
  };
  for (const Case& c : cases) {
    const auto t = turned(rows, c.times);
    EXPECT_EQ(t[1], c.expect) << c.times << " turns";
  }
}

TEST(MuhTurn, FourTurnsGiveTheStoredSymbolBack) {
  // Rows of seven kinds, some stored with x1 > x2 or with non-zero codes, must all come back
  // exactly.
  std::vector<SymRow> rows = {row({0, 0, 1920, 960, 19, 0}),  row({0, 0, 1920, 0, 1, 0}),
                              row({480, 960, 0, 960, 2, 3000}), row({960, 480, 0, 0, 3, 0}),
                              row({960, 0, 1440, 480, 4, 1000}), row({0, 0, 0, 960, 301, 0}),
                              row({1920, 0, 1920, 960, 11, 11000})};
  const auto back = turned(rows, 4);
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(back[i], rows[i]) << "row " << i;
}

TEST(MuhTurn, DoorCodesFollowExchangedEnds) {
  struct Case {
    int16_t code, flipped;
  } cases[] = {{0, 11000}, {10000, 1000}, {1000, 10000}, {11000, 0}, {21000, 20000}, {20000, 21000}, {1234, 10234}};
  // The 1234 case shows the lower digits pass through untouched while the higher digits change.
  for (const Case& c : cases) EXPECT_EQ(flipDoorCode(c.code), c.flipped) << c.code;

  // Turned by 180 degrees a horizontal door has its ends exchanged; doors,
  // single sliding doors and folding doors flip their code, walls do not.
  for (int kind : {4, 5, 11, 304, 1}) {
    std::vector<SymRow> rows = {row({0, 0, 960, 480, 19, 0}), row({0, 0, 960, 0, kind, 10000})};
    const auto t = turned(rows, 2);
    EXPECT_EQ(t[1][1], 0);
    EXPECT_EQ(t[1][3], 960);
    // Only the kind with value mod 100 equal to 1 keeps code 10000; kinds 4, 5, 11 and 304 get the
    // flipped 1000.
    EXPECT_EQ(t[1][6], kind % 100 == 1 ? 10000 : 1000) << kind;
  }
}

TEST(MuhTurn, SashesKeepTheirOrderAndColumnsKeepTheirDirection) {
  std::vector<SymRow> rows = {row({0, 0, 960, 480, 19, 0}), row({0, 0, 960, 0, 2, 2000}),
                              row({960, 480, 7071, 7071, 3, 0}), row({480, 0, 0, 0, 9, 0})};
  const auto t = turned(rows, 2);
  EXPECT_EQ(t[1], row({960, 480, 0, 480, 2, 2000}));  // x1 > x2 stays
  EXPECT_EQ(t[2], row({0, 0, 7071, 7071, 3, 0}));     // only the position turns
  // (480, 0) after two turns of the 960 by 480 frame lands at (960 - 480, 480 - 0).
  EXPECT_EQ(t[3], row({480, 480, 0, 0, 9, 0}));
}

TEST(MuhShift, FrameCornerBecomesTheOriginButNotColumnDirections) {
  std::vector<SymRow> rows = {row({100, 200, 1060, 680, 19, 0}), row({100, 200, 1060, 200, 1, 0}),
                              row({580, 440, 7071, -7071, 3, 0}), row({580, 440, 0, 0, 10, 0}),
                              row({580, 440, 600, 460, 13, 300})};
  // The frame corner (100, 200) is subtracted from positions; kind 3 moves only its first pair,
  // while kind 13 moves both pairs.
  shiftMuhRows(rows);
  EXPECT_EQ(rows[0], row({0, 0, 960, 480, 19, 0}));
  EXPECT_EQ(rows[1], row({0, 0, 960, 0, 1, 0}));
  EXPECT_EQ(rows[2], row({480, 240, 7071, -7071, 3, 0}));
  EXPECT_EQ(rows[3], row({480, 240, 0, 0, 10, 0}));
  EXPECT_EQ(rows[4], row({480, 240, 500, 260, 13, 300}));  // sized columns move whole
}

TEST(MuhShift, RowsLeavingTheSixteenBitRangeAreDropped) {
  std::vector<SymRow> rows = {row({-100, 0, 860, 480, 19, 0}), row({32700, 0, 0, 0, 1, 0}),
                              row({0, 0, 960, 0, 1, 0})};
  // The frame at x -100 moves everything by +100, so the row at 32700 would reach 32800 and is
  // dropped.
  shiftMuhRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  // The surviving wall is now the second row.
  EXPECT_EQ(rows[1], row({100, 0, 1060, 0, 1, 0}));

  // A turn that would overflow drops that row; the rest still turns.
  std::vector<SymRow> t = {row({0, 0, 960, 480, 19, 0}), row({-32000, 0, 0, 0, 19, 0}), row({0, 0, 960, 0, 1, 0})};
  // A quarter turn maps x to y' = W - x, and 960 + 32000 passes 32767.
  turnMuhRows(t);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1], row({0, 0, 0, 960, 1, 0}));

  // A frame that cannot be moved leaves nothing to draw.
  std::vector<SymRow> bad = {row({-32768, 0, 32767, 480, 19, 0}), row({0, 0, 960, 0, 1, 0})};
  // Moving the frame corner to 0 would put its far corner at 65535.
  turnMuhRows(bad);
  EXPECT_TRUE(bad.empty());
}

TEST(MulpScale, ScaledAboutTheFrameCentreToTheModule) {
  // One stored unit is 2 mm: S = 1920 / 1820.
  std::vector<SymRow> rows = {row({0, 0, 0, 1000, 500, 0, 3}), row({0, 0, 45, 1000, 0, 70, 2}),
                              row({500, 250, 100, 0, 7284, 0, 5})};
  // S is about 1.0549 about the centre (500, 250): 500 ± 527.47 rounds to -27 and 1027, 250 ±
  // 263.74 to -14 and 514, and the radius 105.49 to 105. The shift then adds 27 and 14, giving
  // 1054, 528 and centre (527, 264); frameSize rounds 105.4 and 52.8 to 105 and 53.
  scaleMulpRows(rows, 1820);
  EXPECT_EQ(rows[0], row({-27, -14, 0, 1027, 514, 0, 3}));
  EXPECT_EQ(rows[1], row({-27, -14, 45, 1027, -14, 70, 2}));  // heights stay
  EXPECT_EQ(rows[2], row({500, 250, 105, 0, 7284, 0, 5}));    // radius scaled, angles stay
  shiftMulpRows(rows);
  EXPECT_EQ(rows[0], row({0, 0, 0, 1054, 528, 0, 3}));
  EXPECT_EQ(rows[2], row({527, 264, 105, 0, 7284, 0, 5}));
  const FrameSize fs = frameSize(rows, true);
  EXPECT_EQ(fs.W, 105);
  EXPECT_EQ(fs.H, 53);
}

TEST(MulpTurn, LinesCarryTheirEndValuesAndArcsTurnTheirAngles) {
  const int W = 1000;
  std::vector<SymRow> rows = {
      row({0, 0, 0, W, 500, 0, 3}),
      row({100, 50, 3, 600, 50, 7, 1}),      // horizontal line with end values 3 and 7
      row({200, 100, 10, 300, 400, 80, 2}),  // box
      row({500, 250, 100, 0, 7288, 0, 5}),   // arc 0 to 6.283
      row({500, 250, 100, 0, 2575, 0, 6}),   // arc 0 to 1.57
      row({500, 250, 100, 123, 7284, 0, 5}),  // full circle
  };
  turnMulpRows(rows);
  // With W = 1000 the centre (500, 250) maps to (250, 500); the arc rows also shift their angle
  // fields by about a quarter turn, and the full circle stays as stored.
  EXPECT_EQ(rows[0], row({0, 0, 0, 500, W, 0, 3}));
  // (100,50)-(600,50) becomes (50,900)-(50,400): ordered with the values exchanged.
  EXPECT_EQ(rows[1], row({50, 400, 7, 50, 900, 3, 1}));
  // (200,100)-(300,400) becomes (100,800)-(400,700): x already ordered.
  EXPECT_EQ(rows[2], row({100, 800, 10, 400, 700, 80, 2}));
  EXPECT_EQ(rows[3], row({250, 500, 100, 1571, 2575, 0, 5}));
  EXPECT_EQ(rows[4], row({250, 500, 100, 1571, 4145, 0, 6}));
  EXPECT_EQ(rows[5], row({250, 500, 100, 123, 7284, 0, 5}));
}

TEST(Preview, CgFrameScaleAndOutlineFollowTheTurn) {
  // 2000 x 1000 stored units (4000 x 2000 mm): 2110 x 1054 plan units after scaling.
  RecordingPictureBox b[4];
  // 2000 units scale to 2110 and divide to 211, while 1054 gives 105.4 unrounded; every box keeps
  // scale width 211 plus a 40 margin, whether the frame lies along or across.
  drawPreviews({row({0, 0, 0, 2000, 1000, 0, 3})}, true, 1820, 105, {&b[0], &b[1], &b[2], &b[3]});
  for (int i : {0, 1, 2, 3}) {
    const auto& f = b[i].figures;
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(b[i].scaleWidth(), 211 + 40) << i;
    const bool across = i % 2 == 1;
    EXPECT_NEAR(f[0].x2, across ? 105.4 : 211, 1e-9) << i;
    EXPECT_NEAR(f[0].y2, across ? 211 : 105.4, 1e-9) << i;
  }
}

TEST(Preview, BoxesShowOneTwoThreeAndFourTurns) {
  RecordingPictureBox b0, b1, b2, b3;
  // Two modules by one: m = 192 in every box.
  std::vector<SymRow> rows = {row({100, 100, 2020, 1060, 19, 0}), row({100, 100, 2020, 100, 19, 0})};
  // The frame shifts to 1920 by 960, or 192 by 96 after dividing by 10. Every box uses the same
  // scale: left -20, top -15, width 232 = 192 + 40 and height 222 = 192 + 30.
  drawPreviews(rows, false, 1820, 105, {&b0, &b1, &b2, &b3});
  struct Case {
    RecordingPictureBox* box;
    double fx2, fy2, lx1, ly1, lx2, ly2;
  } cases[] = {
      {&b1, 96, 192, 0, 0, 0, 192},
      {&b2, 192, 96, 0, 96, 192, 96},
      {&b3, 96, 192, 96, 0, 96, 192},
      {&b0, 192, 96, 0, 0, 192, 0},
  };
  for (const Case& c : cases) {
    const auto& f = c.box->figures;
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(c.box->scaleLeft(), -20);
    EXPECT_EQ(c.box->scaleTop(), -15);
    EXPECT_EQ(c.box->scaleWidth(), 232);
    EXPECT_EQ(c.box->scaleHeight(), 222);
    EXPECT_EQ(f[0].kind, Figure::Box);
    EXPECT_EQ(f[0].color, paletteColor(14));
    EXPECT_EQ(f[0].x2, c.fx2);
    EXPECT_EQ(f[0].y2, c.fy2);
    EXPECT_EQ(f[1].kind, Figure::Line);
    EXPECT_EQ(f[1].color, paletteColor(0));
    EXPECT_EQ(f[1].x1, c.lx1);
    EXPECT_EQ(f[1].y1, c.ly1);
    EXPECT_EQ(f[1].x2, c.lx2);
    EXPECT_EQ(f[1].y2, c.ly2);
  }
}

TEST(Preview, EmptySymbols) {
  RecordingPictureBox b[4];
  // With no rows a plan symbol draws nothing, while a CG symbol draws its zero frame at a scale of
  // the bare 40 by 30 margins.
  drawPreviews({}, false, 1820, 105, {&b[0], &b[1], &b[2], &b[3]});
  for (auto& box : b) EXPECT_TRUE(box.figures.empty());
  // A CG symbol without rows still shows its zero frame: a point at the origin.
  RecordingPictureBox c[4];
  drawPreviews({}, true, 1820, 105, {&c[0], &c[1], &c[2], &c[3]});
  for (auto& box : c) {
    ASSERT_EQ(box.figures.size(), 1u);
    EXPECT_EQ(box.figures[0].kind, Figure::Box);
    EXPECT_EQ(box.figures[0].x1, 0);
    EXPECT_EQ(box.figures[0].x2, 0);
    EXPECT_EQ(box.figures[0].color, paletteColor(14));
    EXPECT_EQ(box.scaleWidth(), 40);
    EXPECT_EQ(box.scaleHeight(), 30);
  }
}

TEST(Preview, ColoursByKind) {
  // kind, expected colour of the first figure after the frame
  struct Case {
    SymRow r;
    QRgb color;
    Figure::Kind kind;
  } cases[] = {
      {row({0, 0, 960, 0, 19, 0}), paletteColor(0), Figure::Line},
      {row({0, 0, 960, 0, 318, 0}), paletteColor(6), Figure::Box},   // waist wall: dark yellow always
      {row({0, 0, 960, 0, 301, 0}), paletteColor(3), Figure::Box},   // bay-window wall
      {row({0, 0, 960, 0, 1, 0}), paletteColor(0), Figure::Box},
      {row({480, 240, 0, 0, 9, 0}), paletteColor(5), Figure::BoxFilled},
      {row({480, 240, 0, 0, 303, 0}), paletteColor(6), Figure::BoxFilled},  // column body
      {row({480, 240, 0, 0, 15, 455}), paletteColor(3), Figure::Circle},
  };
  for (const Case& c : cases) {
    RecordingPictureBox b[4];
    // Each case draws the frame plus one row and checks the first figure after the frame in box 0,
    // which must use copy mode.
    drawPreviews({row({0, 0, 960, 480, 19, 0}), c.r}, false, 1820, 105, {&b[0], &b[1], &b[2], &b[3]});
    ASSERT_GE(b[0].figures.size(), 2u) << c.r[5];
    EXPECT_EQ(b[0].figures[1].kind, c.kind) << c.r[5];
    EXPECT_EQ(b[0].figures[1].color, c.color) << c.r[5];
    EXPECT_EQ(b[0].figures[1].mode, DrawMode::Copy);
  }
}

TEST(Preview, CgRowsDrawInColourValueSeven) {
  RecordingPictureBox b[4];
  std::vector<SymRow> rows = {row({0, 0, 0, 910, 910, 0, 3}), row({0, 0, 0, 910, 0, 0, 1}),
                              row({0, 0, 0, 910, 910, 40, 2}), row({0, 0, 0, 910, 910, 0, 3}),
                              row({455, 455, 100, 0, 7284, 0, 5})};
  // Row kind 1 draws a line, 2 a box and 5 an arc; after the frame a kind 3 row is skipped, and
  // all three figures take qRgb(7, 0, 0) rather than a palette entry.
  drawPreviews(rows, true, 1820, 105, {&b[0], &b[1], &b[2], &b[3]});
  const auto& f = b[0].figures;
  ASSERT_EQ(f.size(), 4u);  // frame, line, box, arc (row kind 3 not drawn)
  EXPECT_EQ(f[1].kind, Figure::Line);
  EXPECT_EQ(f[2].kind, Figure::Box);
  EXPECT_EQ(f[3].kind, Figure::Arc);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(f[static_cast<std::size_t>(i)].color, qRgb(7, 0, 0));
  // Radius 100 * S = 105.49 rounds to 105, then divides to 10.5.
  EXPECT_NEAR(f[3].r, 10.5, 1e-9);
  EXPECT_EQ(f[3].start, 0);
  EXPECT_NEAR(f[3].end, 6.28, 1e-9);
  EXPECT_EQ(f[3].x1, 48);  // nearest(455 * S) / 10 after the shift
}

TEST(Preview, HalfWallWidth) {
  // Compared as exact doubles; 2.6 is the Z used in the painter tests.
  EXPECT_DOUBLE_EQ(halfWallWidth(1820, 105), 2.6);
  EXPECT_DOUBLE_EQ(halfWallWidth(1820, 120), 3.1);
  EXPECT_DOUBLE_EQ(halfWallWidth(2000, 150), 3.6);
}
