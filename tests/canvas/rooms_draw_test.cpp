// Rooms: fills, wall bands, triangles, stair parts and the labels.
#include <gtest/gtest.h>

#include "draw_fixture.h"

namespace hx {
namespace {

using test::DrawRig;
using test::addElem;
using test::addRoom;
using test::near;

// True only when the figure has kind k, exact colour c and both corners within the tolerance of
// near; the kind is checked first, so figures of other kinds fail before any coordinate is
// compared.
bool boxAt(const Figure& f, Figure::Kind k, double x1, double y1, double x2, double y2, QRgb c) {
  return f.kind == k && near(f.x1, x1) && near(f.y1, y1) && near(f.x2, x2) && near(f.y2, y2) && f.color == c;
}

// Room fields 960 and 480 become 96 by 48 canvas units. At stages 0, 2 and 4 a light grey band
// reaches 3 units beyond each edge, giving (-3,-3)-(99,51), and the fill is set 3 units in, giving
// (3,3)-(93,45). At stages 1 and 3 the fill covers the exact rectangle and is then outlined: grey
// at stage 1, in the fill colour at stage 3.
TEST(RoomDrawing, RectangleByStage) {
  struct Case {
    int stage;
    std::array<double, 4> first;
    Figure::Kind firstKind;
    QRgb firstColour;
    std::array<double, 4> second;
    Figure::Kind secondKind;
    QRgb secondColour;
  };
  const QRgb fill = qRgb(204, 255, 153);  // 和室
  const std::vector<Case> cases = {
      {0, {-3, -3, 99, 51}, Figure::BoxFilled, paletteColor(7), {3, 3, 93, 45}, Figure::BoxFilled, fill},
      {2, {-3, -3, 99, 51}, Figure::BoxFilled, paletteColor(7), {3, 3, 93, 45}, Figure::BoxFilled, fill},
      {4, {-3, -3, 99, 51}, Figure::BoxFilled, paletteColor(7), {3, 3, 93, 45}, Figure::BoxFilled, fill},
      {1, {0, 0, 96, 48}, Figure::BoxFilled, fill, {0, 0, 96, 48}, Figure::Box, paletteColor(8)},
      {3, {0, 0, 96, 48}, Figure::BoxFilled, fill, {0, 0, 96, 48}, Figure::Box, fill},
  };
  for (const Case& c : cases) {
    DrawRig rig;
    rig.st.CurStage = static_cast<int16_t>(c.stage);
    // addRoom returns the new room's index, and HeyaDsp draws the room whose index is in CurStep.
    rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {0, 0, 960, 480, 2, 0, 0, 0}));
    rig.draw.HeyaDsp();
    // Each stage draws exactly two figures, so a band, fill or outline added or dropped shows up
    // here before any colour is compared.
    ASSERT_EQ(rig.pb.figures.size(), 2u) << c.stage;
    EXPECT_TRUE(boxAt(rig.pb.figures[0], c.firstKind, c.first[0], c.first[1], c.first[2], c.first[3], c.firstColour))
        << c.stage;
    EXPECT_TRUE(
        boxAt(rig.pb.figures[1], c.secondKind, c.second[0], c.second[1], c.second[2], c.second[3], c.secondColour))
        << c.stage;
    // Drawing leaves the buffer in Copy mode with hollow fill, so later figures are not drawn with
    // settings left over from the room.
    EXPECT_EQ(rig.pb.drawMode, DrawMode::Copy);
    EXPECT_FALSE(rig.pb.fillSolid);
  }
}

TEST(RoomDrawing, KindColoursAndEmptyEntries) {
  // Kinds 7 and 13 share one colour, while kind 23 and the negative kind -5 both come out black.
  const std::vector<std::pair<int, QRgb>> cases = {
      {6, qRgb(203, 203, 203)}, {7, qRgb(204, 153, 51)}, {13, qRgb(204, 153, 51)},
      {22, qRgb(255, 204, 255)}, {23, qRgb(0, 0, 0)},   {-5, qRgb(0, 0, 0)}};
  // At stage 1 the first figure is the fill (see RectangleByStage), so its colour is the kind's
  // colour.
  for (auto [kind, colour] : cases) {
    DrawRig rig;
    rig.st.CurStage = 1;
    rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {0, 0, 960, 480, kind, 0, 0, 0}));
    rig.draw.HeyaDsp();
    ASSERT_FALSE(rig.pb.figures.empty()) << kind;
    EXPECT_EQ(rig.pb.figures[0].color, colour) << kind;
  }
  // A room of kind 0, then index 0 in CurStep: neither call draws anything, so the buffer is still
  // empty after both.
  DrawRig rig;
  rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {0, 0, 960, 480, 0, 0, 0, 0}));
  rig.draw.HeyaDsp();
  rig.st.CurStep = 0;
  rig.draw.HeyaDsp();
  EXPECT_TRUE(rig.pb.figures.empty());
}

// Keeps the figures of kind k in the order they were drawn, so callers can index the nth line or
// polygon.
std::vector<Figure> ofKind(const std::vector<Figure>& fs, Figure::Kind k) {
  std::vector<Figure> out;
  for (const Figure& f : fs)
    if (f.kind == k) out.push_back(f);
  return out;
}

TEST(RoomDrawing, TriangleFilledOverItsOwnCorners) {
  DrawRig rig;
  // Coded 10000, the fields give corners (0,0), (96,0) and (0,96). Kind 3 fills in (255,204,51),
  // and three grey lines trace the edges.
  rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {0, 0, 960, 0, 3, 0, 960, 10000}));
  rig.draw.HeyaDsp();
  const auto polys = ofKind(rig.pb.figures, Figure::Polygon);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0].color, qRgb(255, 204, 51));
  ASSERT_EQ(polys[0].points.size(), 3u);
  EXPECT_EQ(polys[0].points[2], QPointF(0, 96));
  const auto lines = ofKind(rig.pb.figures, Figure::Line);
  ASSERT_EQ(lines.size(), 3u);
  for (const Figure& l : lines) EXPECT_EQ(l.color, paletteColor(8));
}

TEST(RoomDrawing, TriangleWithCentroidBelowItsFirstCornerIsFilled) {
  // Corner 1 on the axis of an upright isosceles triangle: the centroid has
  // corner 1's x, yet the room has a proper inside and is filled.
  DrawRig rig;
  // Corners (0,0), (48,96) and (-48,96) put the centroid at ((0+48-48)/3, (0+96+96)/3) = (0,64).
  rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {0, 0, 480, 960, 2, -480, 960, 10000}));
  rig.draw.HeyaDsp();
  EXPECT_EQ(ofKind(rig.pb.figures, Figure::Polygon).size(), 1u);
}

TEST(RoomDrawing, FlatTriangleIsOutlinedOnly) {
  DrawRig rig;
  // Corners (0,0), (48,0) and (96,0) lie on one line and enclose no area, so only the three edges
  // are drawn and no polygon.
  rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {0, 0, 480, 0, 2, 960, 0, 10000}));
  rig.draw.HeyaDsp();
  EXPECT_TRUE(ofKind(rig.pb.figures, Figure::Polygon).empty());
  EXPECT_EQ(ofKind(rig.pb.figures, Figure::Line).size(), 3u);
}

TEST(RoomDrawing, CgSymbolStageHidesTheGreyBorder) {
  DrawRig rig;
  rig.st.CurStage = 3;
  rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {0, 0, 960, 0, 3, 0, 960, 10000}));
  rig.draw.HeyaDsp();
  const auto lines = ofKind(rig.pb.figures, Figure::Line);
  ASSERT_EQ(lines.size(), 6u);
  for (size_t i = 3; i < 6; ++i) EXPECT_EQ(lines[i].color, qRgb(255, 204, 51));
}

TEST(RoomDrawing, StairPartIsABlackOutlineNeverLabelled) {
  DrawRig rig;
  rig.st.CurStage = 1;
  // corners (0,0) (96,0) (96,48) (0,48), offsets and signs as the stair stage writes them
  rig.st.CurStep = static_cast<int16_t>(addRoom(rig.st, 1, {0, 10000, 10960, -10000, 10960, 10480, -10000, 10480}));
  // The part is drawn as four black edges in corner order and nothing else: no fill and no band.
  rig.draw.HeyaDsp();
  const auto lines = ofKind(rig.pb.figures, Figure::Line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(test::isLine(lines[0], 0, 0, 96, 0));
  EXPECT_TRUE(test::isLine(lines[1], 96, 0, 96, 48));
  EXPECT_TRUE(test::isLine(lines[2], 96, 48, 0, 48));
  EXPECT_TRUE(test::isLine(lines[3], 0, 48, 0, 0));
  for (const Figure& l : lines) EXPECT_EQ(l.color, paletteColor(0));
  EXPECT_EQ(rig.pb.figures.size(), 4u);
  // Clearing the outline first means any Text figure found next could only have come from
  // HeyaNameDsp.
  rig.pb.figures.clear();
  rig.draw.HeyaNameDsp();
  EXPECT_TRUE(ofKind(rig.pb.figures, Figure::Text).empty());
}

// A label is the kind's name plus a two-character code: 11 gives A1, 23 gives B3, and a zero digit
// shows as "/" (10 gives A/, 5 gives /5). Code 0 adds nothing. The text starts 27 units left of
// the centre and 4.5 units above it: rectangle centre (48,24) gives (21,19.5), and triangle
// centroid (32,32) gives (5,27.5).
TEST(RoomLabels, NameNumberAndPlace) {
  struct Case {
    std::vector<int> room;
    QString text;
    double x, y;
  };
  const std::vector<Case> cases = {
      // rectangle (0,0)-(96,48): centre (48, 24)
      {{0, 0, 960, 480, 2, 0, 0, 11}, "和室A1", 48 - 18 - 9, 19.5},
      {{0, 0, 960, 480, 2, 0, 0, 10}, "和室A/", 48 - 18 - 9, 19.5},
      {{0, 0, 960, 480, 2, 0, 0, 5}, "和室/5", 48 - 18 - 9, 19.5},
      {{0, 0, 960, 480, 6, 0, 0, 0}, "ポーチ", 48 - 27, 19.5},
      // triangle coded 10000 + 11: centroid (32, 32)
      {{0, 0, 960, 0, 2, 0, 960, 10011}, "和室A1", 32 - 18 - 9, 27.5},
      {{0, 0, 960, 0, 2, 0, 960, 10023}, "和室B3", 32 - 18 - 9, 27.5},
  };
  for (const Case& c : cases) {
    DrawRig rig;
    rig.st.CurStage = 1;
    // Post-increment gives the 0-based slot before the count grows. The eight fields are written
    // directly to table rows 1 to 8, without going through addRoom.
    const int i = rig.st.RoomCnt(1)++;
    for (int k = 0; k < 8; ++k) rig.st.RoomTbl(k + 1, 1, i) = static_cast<int16_t>(c.room[static_cast<size_t>(k)]);
    rig.draw.HeyaNameDsp();
    const auto texts = ofKind(rig.pb.figures, Figure::Text);
    ASSERT_EQ(texts.size(), 1u) << c.text.toStdString();
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_NEAR(texts[0].x1, c.x, 1e-9) << c.text.toStdString();
    EXPECT_NEAR(texts[0].y1, c.y, 1e-9) << c.text.toStdString();
    EXPECT_EQ(texts[0].color, paletteColor(12));
    // HeyaNameDsp beeps once per call here, and it restores the font size 9 and the black
    // foreground it saved.
    EXPECT_EQ(rig.ui.beeps, 1);
    EXPECT_EQ(rig.draw.fontSize, 9) << "the kept size is back";
    EXPECT_EQ(rig.draw.foreColor, paletteColor(0)) << "the kept colour is back";
  }
}

TEST(RoomLabels, FittingNumbersWithoutRoomsAndNoBeep) {
  DrawRig rig;
  // Only the door and the sash get numbers, in element order. Each number is placed 4.5 units left
  // of and 5 units above its midpoint: the door's (48,0) gives (43.5,-5), and the sash's (0,48)
  // gives (-4.5,43).
  addElem(rig.st, 1, {0, 0, 960, 0, 1});         // wall: no number
  addElem(rig.st, 1, {0, 0, 960, 0, 4, 20000});  // double door: number at its middle
  addElem(rig.st, 1, {0, 0, 0, 960, 2, 2000});   // sash
  rig.draw.HeyaNameDsp();
  const auto texts = ofKind(rig.pb.figures, Figure::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "1");
  EXPECT_NEAR(texts[0].x1, 48 - 4.5, 1e-9);
  EXPECT_NEAR(texts[0].y1, -5, 1e-9);
  EXPECT_EQ(texts[1].text, "2");
  EXPECT_NEAR(texts[1].x1, -4.5, 1e-9);
  EXPECT_NEAR(texts[1].y1, 43, 1e-9);
  for (const Figure& t : texts) EXPECT_EQ(t.color, paletteColor(9));
  // Numbering elements without any room makes no beep.
  EXPECT_EQ(rig.ui.beeps, 0);
}

}  // namespace
}  // namespace hx
