// The full redraw, the stage views, the element drawer and the floor overlay.
#include <gtest/gtest.h>

#include "draw_fixture.h"

namespace hx {
namespace {

using test::addElem;
using test::addKigo;
using test::addRoom;
using test::DrawRig;
using test::isLine;
using test::near;

// Keeps the figures of one kind in their drawing order.
std::vector<Figure> ofKind(const std::vector<Figure>& fs, Figure::Kind k) {
  std::vector<Figure> out;
  for (const Figure& f : fs)
    if (f.kind == k) out.push_back(f);
  return out;
}

// items() stays empty even though pb.figures holds the grid lines, so the grid is not among the
// items. The grid runs from -976 to 1616 in steps of 48, giving (1616 + 976) / 48 + 1 = 55
// vertical lines, and from -489 to 1335, giving 1824 / 48 + 1 = 39 horizontal lines.
TEST(FullRedraw, EmptyFloorShowsGridAndFloorBox) {
  DrawRig rig;
  rig.st.FloorArea(1) = 52.5f;
  rig.st.CurStep = 3;
  rig.draw.HeimDsp();
  EXPECT_TRUE(rig.items().empty());
  EXPECT_EQ(rig.frame.Label2[5].text, QStringLiteral(" 1階 52.50㎡"));
  // A full redraw resets CurStep from 3 to 0.
  EXPECT_EQ(rig.st.CurStep, 0);
  // grid of the whole view: x = -976 + 48k up to 1616, y = -489 + 48k up to 1335
  int vertical = 0, horizontal = 0;
  for (const Figure& f : rig.pb.figures) {
    if (f.kind != Figure::Line) continue;
    EXPECT_EQ(f.style, DrawStyle::Dot);
    (f.x1 == f.x2 ? vertical : horizontal)++;
  }
  EXPECT_EQ(vertical, 55);
  EXPECT_EQ(horizontal, 39);
  rig.st.CurFloor = 3;
  rig.draw.HeimDsp();
  // Floor 3 has no area set, so the label shows 0.00.
  EXPECT_EQ(rig.frame.Label2[5].text, QStringLiteral(" 3階 0.00㎡"));
}

// A floor with one of every layer.
void fillFloor(AppState& st) {
  // One room, one wall, one sash with height 1800, symbols of kinds 1 and 6, and one panel, all on
  // floor 1.
  addRoom(st, 1, {0, 0, 960, 480, 2, 0, 0, 11});
  addElem(st, 1, {0, 0, 960, 0, 1});
  addElem(st, 1, {0, 0, 960, 0, 2, 2000, 1800});
  addKigo(st, 1, {0, 0, 960, 960, 1});
  addKigo(st, 1, {0, 100, 960, 100, 6});
  test::addPanel(st, 1, {0, 0, 0, 960, 0, 0, 0, 0, 1, 105});
}

// Each call builds a fresh rig, so the stages compared below never share state.
std::vector<Figure> redraw(int stage, int cmd = 0) {
  DrawRig rig;
  fillFloor(rig.st);
  rig.st.CurStage = static_cast<int16_t>(stage);
  rig.st.CurCmd = static_cast<int16_t>(cmd);
  rig.draw.HeimDsp();
  return rig.items();
}

// Compares only kind, first point, x2 and colour, position by position.
bool sameFigures(const std::vector<Figure>& a, const std::vector<Figure>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 || a[i].x2 != b[i].x2 ||
        a[i].color != b[i].color)
      return false;
  return true;
}

TEST(FullRedraw, StagesWithoutAViewOfTheirOwnDrawTheDrawingView) {
  const auto drawing = redraw(0);
  EXPECT_FALSE(drawing.empty());
  // Stage numbers 7, 9, 99 and -1 all give the same figures as stage 0.
  for (int stage : {7, 9, 99, -1}) EXPECT_TRUE(sameFigures(redraw(stage), drawing)) << stage;
}

TEST(FullRedraw, LayerOrderOfTheViews) {
  // drawing view: room boxes, then the wall box, sash, then the two symbol lines
  const auto drawing = redraw(0);
  ASSERT_GE(drawing.size(), 4u);
  EXPECT_EQ(drawing[0].kind, Figure::BoxFilled);
  // The two symbols come last, in the order they were added. Kind 1 at (0,0)-(960,960) draws as
  // (0,0)-(96,96), and kind 6 at y = 100 draws as y = 10.
  EXPECT_TRUE(isLine(drawing[drawing.size() - 1], 0, 10, 96, 10));
  EXPECT_TRUE(isLine(drawing[drawing.size() - 2], 0, 0, 96, 96));
  // CG symbol view: panels last
  const auto cg = redraw(3);
  EXPECT_TRUE(isLine(cg.back(), -3, 96, 3, 0)) << "B-D diagonal of the upright panel";
  EXPECT_EQ(cg.back().color, paletteColor(13));
  // no panels in the other views
  for (int stage : {0, 1, 2, 4})
    for (const Figure& f : redraw(stage)) EXPECT_NE(f.color, paletteColor(13)) << stage;
}

TEST(FullRedraw, RoomStageShowsLabelsOnlyWhileNumbering) {
  auto labels = [](const std::vector<Figure>& fs) { return ofKind(fs, Figure::Text).size(); };
  auto symbolLine = [](const std::vector<Figure>& fs) {
    for (const Figure& f : fs)
      if (isLine(f, 0, 0, 96, 96)) return true;
    return false;
  };
  // Stage 1 with command 27 shows the sash number and the room label, and hides the symbols.
  // Command 20 shows the symbols and no labels.
  const auto numbering = redraw(1, 27);
  EXPECT_EQ(labels(numbering), 2u) << "the sash number and the room label";
  EXPECT_FALSE(symbolLine(numbering));
  const auto other = redraw(1, 20);
  EXPECT_EQ(labels(other), 0u);
  EXPECT_TRUE(symbolLine(other));

  DrawRig rig;
  fillFloor(rig.st);
  rig.st.CurStage = 1;
  rig.st.CurCmd = 88;
  // With command 88 the labels depend on HeyaMode: 0 gives none and 3 gives both.
  rig.st.HeyaMode = 0;  // the panel's room-number mode not selected
  rig.draw.HeimDsp();
  EXPECT_EQ(labels(rig.items()), 0u);
  rig.st.HeyaMode = 3;
  // The recording is cleared so that the count covers only the second redraw.
  rig.pb.figures.clear();
  rig.draw.HeimDsp();
  EXPECT_EQ(labels(rig.items()), 2u);
}

TEST(FittingsView, StateColoursAndNumbers) {
  struct Case {
    int height;
    int glyph, number;
  };
  // A fixed window drawn with four heights. 0 and 1 both give glyph colour 0 and number colour 12,
  // 1800 gives 12 and 9, and -1 gives 9 and 12.
  for (const Case& c : {Case{1, 0, 12}, Case{0, 0, 12}, Case{1800, 12, 9}, Case{-1, 9, 12}}) {
    DrawRig rig;
    rig.st.CurStage = 2;
    addElem(rig.st, 1, {0, 0, 960, 0, 6, 0, c.height});
    rig.draw.HeimDsp();
    const auto items = rig.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].color, paletteColor(c.glyph)) << c.height;
    EXPECT_EQ(items[1].kind, Figure::Text);
    EXPECT_EQ(items[1].text, "1");
    EXPECT_EQ(items[1].color, paletteColor(c.number)) << c.height;
  }
}

// The double door runs from 0 to 96, and its number stands over the second leaf at 72, less 4.5,
// giving 67.5. The wall takes no number, so the folding door gets 2. The second round shows that
// numbering starts again at 1 on each redraw.
TEST(FittingsView, DoubleDoorNumberStandsOnItsSecondLeafAndCountersRestart) {
  DrawRig rig;
  rig.st.CurStage = 2;
  addElem(rig.st, 1, {0, 0, 960, 0, 4, 20000});
  addElem(rig.st, 1, {0, 0, 0, 960, 1});  // wall: not numbered
  addElem(rig.st, 1, {0, 0, 0, 960, 11});
  addKigo(rig.st, 1, {0, 0, 100, 0, 6});
  addKigo(rig.st, 1, {0, 0, 100, 0, 1});  // not drawn in this view
  for (int round = 0; round < 2; ++round) {
    rig.pb.figures.clear();
    rig.draw.HeimDsp();
    const auto texts = ofKind(rig.items(), Figure::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "1");
    EXPECT_NEAR(texts[0].x1, 72 - 4.5, 1e-9);
    EXPECT_EQ(texts[1].text, "2");
  }
  const auto lines = ofKind(rig.items(), Figure::Line);
  // The kind 6 symbol is drawn in colour 3 as the last line. The kind 1 symbol is not drawn, so
  // the line before it is not the same segment.
  EXPECT_TRUE(isLine(lines.back(), 0, 0, 10, 0));
  EXPECT_EQ(lines.back().color, paletteColor(3));
  EXPECT_FALSE(isLine(lines[lines.size() - 2], 0, 0, 10, 0));
}

TEST(RoofView, FloorAboveTileLinesRoofLinesAndSnapPointsEmptied) {
  DrawRig rig;
  rig.st.CurStage = 4;
  rig.st.KihonSet(9) = 2;
  addRoom(rig.st, 2, {0, 0, 960, 480, 3, 0, 0, 0});
  addElem(rig.st, 1, {0, 0, 960, 0, 2, 2005, 0});
  // tile line of floor 1 and of floor 2
  rig.st.RoofCnt(2) = 3;
  for (int i : {1, 2}) {
    rig.st.RoofAuxTbl(1, i) = 0, rig.st.RoofAuxTbl(2, i) = static_cast<int16_t>(100 * i);
    rig.st.RoofAuxTbl(4, i) = 500, rig.st.RoofAuxTbl(5, i) = static_cast<int16_t>(100 * i);
    rig.st.RoofAuxTbl(7, i) = 1, rig.st.RoofAuxTbl(8, i) = static_cast<int16_t>(i);
  }
  // roof line: eave of floor 1 (overhang 6)
  rig.st.RoofCnt(1) = 2;
  rig.st.RoofLineTbl(1, 1) = 0, rig.st.RoofLineTbl(2, 1) = 900, rig.st.RoofLineTbl(4, 1) = 960;
  rig.st.RoofLineTbl(5, 1) = 900, rig.st.RoofLineTbl(7, 1) = 102, rig.st.RoofLineTbl(8, 1) = 61;
  rig.st.RoofPt(1, 5) = 123;
  rig.st.RoofPtCnt(1) = 7;
  rig.st.RoofPtCnt(2) = 3;
  rig.draw.HeimDsp();
  const auto items = rig.items();
  ASSERT_GE(items.size(), 2u);
  // floor above: grey box then dark blue box inside the wall band
  EXPECT_EQ(items[0].kind, Figure::BoxFilled);
  EXPECT_EQ(items[0].color, paletteColor(8));
  EXPECT_TRUE(near(items[1].x1, 3) && near(items[1].x2, 93));
  EXPECT_EQ(items[1].color, paletteColor(1));
  // sash in colour 1 (and its pocket), one tile line, the roof line in red
  int tiles = 0;
  // Only the floor 1 tile line at y = 100 / 10 = 10 is drawn. The floor 2 line at y = 20 is
  // checked to be absent.
  for (const Figure& f : items) tiles += isLine(f, 0, 10, 50, 10) ? 1 : 0;
  EXPECT_EQ(tiles, 1);
  EXPECT_FALSE(std::any_of(items.begin(), items.end(), [](const Figure& f) { return isLine(f, 0, 20, 50, 20); }));
  // The single roof line, kind 102 at y = 900, comes last in red as (0,90)-(96,90).
  EXPECT_TRUE(isLine(items.back(), 0, 90, 96, 90));
  EXPECT_EQ(items.back().color, paletteColor(12));
  EXPECT_EQ(ofKind(items, Figure::Circle)[0].color, paletteColor(1));
  rig.draw.HeimDsp();
  // After the redraw the snap point tables hold -20000, the count for floor 1 drops from 7 to 1,
  // and the count for floor 2 from 3 to 0.
  EXPECT_EQ(rig.st.RoofPt(1, 5), -20000);
  EXPECT_EQ(rig.st.RoofPt(2, 100), -20000);
  EXPECT_EQ(rig.st.RoofPtCnt(1), 1);
  EXPECT_EQ(rig.st.RoofPtCnt(2), 0);
  EXPECT_EQ(rig.st.CurStep, 0);

  // Top floor of the plan: nothing of a floor above.
  DrawRig top;
  top.st.CurStage = 4;
  top.st.KihonSet(9) = 2;
  top.st.CurFloor = 2;
  addRoom(top.st, 3, {0, 0, 960, 480, 3, 0, 0, 0});
  top.draw.HeimDsp();
  // The only room is on floor 3 while the current floor is 2, and nothing is drawn.
  EXPECT_TRUE(top.items().empty());
}

TEST(RoofLines, OneRuleInTheRoofStageAndTheOverlay) {
  DrawRig rig;
  // One line of each kind 0-8 on floor 1, a dead one and one of floor 2.
  auto put = [&](int n, int f7, int f8) {
    // Line n runs from (0, 10n) to (100, 10n) in stored units, so it draws as y = n, x from 0 to
    // 10. Field 7 holds the kind and field 8 the floor.
    const int16_t v[9] = {0, static_cast<int16_t>(10 * n), 0, 100, static_cast<int16_t>(10 * n), 0,
                          static_cast<int16_t>(f7), static_cast<int16_t>(f8), 0};
    for (int f = 0; f < 9; ++f) rig.st.RoofLineTbl(f + 1, n) = v[f];
  };
  for (int k = 0; k <= 8; ++k) put(k + 1, 100 + k, 61);
  put(10, 0, 61);
  put(11, 101, 62);
  rig.st.RoofCnt(1) = 12;
  const struct {
    int kind;
    QRgb stage;
    QRgb overlay;
    DrawStyle style;
  } cases[] = {
      {1, qRgb(255, 0, 255), paletteColor(9), DrawStyle::Solid}, {2, paletteColor(12), paletteColor(9), DrawStyle::Solid},
      {3, paletteColor(13), paletteColor(9), DrawStyle::Solid},  {4, paletteColor(12), paletteColor(9), DrawStyle::Solid},
      {5, paletteColor(14), paletteColor(9), DrawStyle::Dot},    {6, paletteColor(13), paletteColor(9), DrawStyle::Dot},
      {7, paletteColor(12), paletteColor(9), DrawStyle::Solid},
  };
  // The roof stage (YaneDspA) and the overlay (YaneDsp) pick the same seven lines. Only the
  // colours differ, the overlay using colour 9 throughout. Both draw in Copy mode even though
  // NotXor was set before the call.
  for (bool overlay : {false, true}) {
    rig.pb.figures.clear();
    rig.pb.drawMode = DrawMode::NotXor;
    if (overlay) {
      rig.draw.YaneDsp();
    } else {
      rig.draw.YaneDspA();
    }
    std::vector<Figure> lines;
    // A horizontal line ending at x = 10 matches only the roof lines set up above.
    for (const Figure& f : rig.pb.figures)
      if (f.kind == Figure::Line && f.y1 == f.y2 && f.x2 == 10) lines.push_back(f);
    // Kinds 0 and 8, the dead line and the other floor's are skipped.
    ASSERT_EQ(lines.size(), 7u) << overlay;
    for (const auto& c : cases) {
      const Figure& f = lines[static_cast<size_t>(c.kind - 1)];
      EXPECT_EQ(f.y1, c.kind + 1) << c.kind;
      EXPECT_EQ(f.color, overlay ? c.overlay : c.stage) << c.kind << " " << overlay;
      EXPECT_EQ(f.style, c.style) << c.kind;
      EXPECT_EQ(f.mode, DrawMode::Copy) << c.kind;
    }
    EXPECT_EQ(rig.st.CurStep, 0);
  }
  // No roof lines: nothing drawn, CurStep still 0.
  rig.st.RoofCnt(1) = 1;
  rig.pb.figures.clear();
  rig.st.CurStep = 5;
  rig.draw.YaneDsp();
  EXPECT_TRUE(rig.pb.figures.empty());
  EXPECT_EQ(rig.st.CurStep, 0);
}

TEST(ElementDrawer, KindsColoursAndBuffer) {
  struct Case {
    int kind;
    size_t figures;
    QRgb colour;
  };
  // Kinds 0, -1, 19 and 99 draw nothing. Kinds 308 and 314 draw two figures and the others one.
  // The colour depends on the kind.
  const std::vector<Case> cases = {
      {0, 0, 0},    {-1, 0, 0},  {19, 0, 0}, {99, 0, 0}, {1, 1, paletteColor(0)}, {301, 1, paletteColor(3)},
      {318, 1, paletteColor(6)}, {18, 1, paletteColor(6)}, {308, 2, paletteColor(3)}, {9, 1, paletteColor(5)},
      {314, 2, paletteColor(3)},
  };
  for (const Case& c : cases) {
    DrawRig rig;
    // CurStep holds the index returned by addElem, so ElemDsp draws that element.
    rig.st.CurStep = static_cast<int16_t>(addElem(rig.st, 1, {125, 135, 965, 135, c.kind, 120, 120}));
    rig.pb.drawMode = DrawMode::NotXor;
    rig.draw.ElemDsp();
    // The mode is back to Copy after ElemDsp, even though NotXor was set before it.
    EXPECT_EQ(rig.pb.drawMode, DrawMode::Copy);
    EXPECT_EQ(rig.pb.figures.size(), c.figures) << c.kind;
    if (c.figures) {
      EXPECT_EQ(rig.pb.figures[0].color, c.colour) << c.kind;
    }
    // The stored ends (125, 135) and (965, 135) become 12.5, 13.5 and 96.5. The checks show 12, 14
    // and 96, so halves go to the even neighbour.
    EXPECT_EQ(rig.draw.DspX1, 12);
    EXPECT_EQ(rig.draw.DspY1, 14);
    EXPECT_EQ(rig.draw.DspX2, 96);
  }
  DrawRig rig;
  rig.st.CurStep = static_cast<int16_t>(addElem(rig.st, 1, {0, 0, 960, 0, 4, 20000}));
  rig.draw.ElemDsp();
  // For the double door from 0 to 96, DspX1 is the midpoint 48 instead of 0.
  EXPECT_EQ(rig.draw.DspX1, 48) << "the double door leaves its midpoint";
}

TEST(ElementDrawer, HalfWallWidth) {
  DrawRig rig;
  // A 105 wall gives 2.6 with module 1820 or 2010 alike. 120 gives 3.1, 90 gives 2.1, and a wall
  // of 0 still gives 0.1.
  for (auto [wall, module, w] : {std::tuple{105, 1820, 2.6}, {105, 2010, 2.6}, {120, 1820, 3.1}, {90, 1820, 2.1},
                                 {0, 1820, 0.1}}) {
    rig.st.KihonSet(8) = static_cast<int16_t>(wall);
    rig.st.ModuleLen = static_cast<int16_t>(module);
    EXPECT_NEAR(rig.draw.halfWall(), w, 1e-12) << wall << " " << module;
  }
}

TEST(FloorOverlay, WallsAndColumnsInBlueKeepingTheStep) {
  DrawRig rig;
  rig.st.CurFloor = 2;
  addElem(rig.st, 2, {0, 0, 960, 0, 308});        // corrected outer wall: solid band
  addElem(rig.st, 2, {0, 0, 300, 400, 1});        // sloping wall
  addElem(rig.st, 2, {0, 0, 960, 0, 4});          // door: not shown
  addElem(rig.st, 2, {0, 0, 960, 0, 2, 2000});    // sash: not shown
  addElem(rig.st, 2, {500, 500, 0, 0, 3});        // column
  addElem(rig.st, 2, {0, 0, 960, 0, 0});          // deleted
  rig.st.CurStep = 2;
  // KaiDsp draws the current floor's walls and columns in colour 9. It skips doors, sashes and
  // deleted elements, and leaves CurStep unchanged.
  rig.draw.KaiDsp();
  EXPECT_EQ(rig.st.CurStep, 2);
  const auto& fs = rig.pb.figures;
  // Two boxes for the corrected outer wall, eight lines for the sloping wall and one filled box
  // for the column.
  ASSERT_EQ(fs.size(), 2u + 8u + 1u);
  for (const Figure& f : fs) EXPECT_EQ(f.color, paletteColor(9));
  EXPECT_EQ(fs[0].kind, Figure::Box);
  EXPECT_TRUE(near(fs[0].x1, -3) && near(fs[0].x2, 99));
  EXPECT_EQ(fs[1].kind, Figure::Box);
  EXPECT_TRUE(near(fs[1].x1, -2.6) && near(fs[1].x2, 98.6) && near(fs[1].y1, -2.6));
  // The sloping wall runs (0,0)-(30,40), length 50, with unit normal (0.8, -0.6). Offset by 2.6,
  // its start moves to (2.08, -1.56).
  EXPECT_TRUE(isLine(fs[6], 2.08, -1.56, 32.08, 38.44)) << "the band again at the exact distance";
  EXPECT_EQ(fs.back().kind, Figure::BoxFilled);
}

}  // namespace
}  // namespace hx
