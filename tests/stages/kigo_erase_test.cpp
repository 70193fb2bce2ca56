// The deleting commands of the CG symbol stage: by point and by area, for
// symbol elements and CG panels, and the face cut.
#include "kigo_fixture.h"
#include "stages/cgsymbols/kigostate.h"

namespace hx::test {
namespace {

// Points given in plan units are divided by 10 into canvas units and sent as the single pick point
// with point kind 0. For example, (96, 100) becomes PickX 9.6 and PickY 10.
class KigoErase : public KigoFixture {
 protected:
  // A click in plan units.
  void clickAt(int cmd, double x, double y) { run(cmd, 0, {{x / 10, y / 10}}); }
};

// Each case clicks once beside one element and expects a hit only on the near side of a boundary.
// For the slanted line from (0, 0) to (100, 50), y is 25 at x 50. A click at y 39 is 14 away and
// hits; y 40 is 15 away and misses. A box is hit along its diagonal, not along its sides. A
// horizontal line stored from right to left is not hit at its middle.
TEST_F(KigoErase, PointDeletionHitsByKind) {
  struct Case {
    const char* name;
    std::array<int, 5> e;
    int px, py;
    bool hit;
  } const cases[] = {
      {"horizontal line on its y", {100, 100, 300, 100, 1}, 96, 100, true},
      {"horizontal line off its y", {100, 100, 300, 100, 1}, 200, 101, false},
      {"horizontal line past its band", {100, 100, 300, 100, 1}, 306, 100, false},
      {"vertical line beside it", {100, 100, 100, 300, 2}, 105, 200, true},
      {"vertical line past its end", {100, 100, 100, 300, 2}, 100, 301, false},
      {"flat slanted line, 14 off", {0, 0, 100, 50, 13}, 50, 39, true},
      {"flat slanted line, 15 off", {0, 0, 100, 50, 13}, 50, 40, false},
      {"steep segment", {0, 100, 10, 0, 16}, 5, 50, true},
      {"steep segment, beyond its end", {0, 100, 10, 0, 16}, 5, 150, false},
      {"box judged by its diagonal", {0, 0, 100, 80, 14}, 50, 40, true},
      {"box on a side away from the diagonal", {0, 0, 100, 80, 14}, 50, 80, false},
      {"row kind 15, not drawn", {0, 0, 100, 0, 15}, 50, 0, true},
      {"against the point order", {300, 100, 100, 100, 1}, 200, 100, false},
      {"point", {500, 500, 0, 0, 8}, 529, 471, true},
      {"point, 30 away", {500, 500, 0, 0, 8}, 530, 500, false},
      {"text character", {500, 500, 1, 0x82a0, 9}, 650, 350, true},
      {"text character, below", {500, 500, 1, 0x82a0, 9}, 600, 501, false},
      {"vertical dimension value", {500, 500, 10, 91, 10}, 340, 699, true},
      {"vertical dimension value, 200 below", {500, 500, 10, 91, 10}, 400, 700, false},
      {"horizontal dimension value", {500, 500, 20, 182, 10}, 699, 340, true},
      {"horizontal dimension value, right of it", {500, 500, 20, 182, 10}, 700, 400, false},
      {"full circle", {1000, 1000, 20, 0, 7284}, 1000, 980, false},
      {"arc near its chord", {1000, 1000, 100, 0, 4145}, 1000, 1000, true},
      {"arc on its curve", {1000, 1000, 100, 0, 4145}, 1000, 900, false},
  };
  for (const Case& c : cases) {
    // Setting the count back to 1 makes elem() reuse slot 1, so each case is judged with only its
    // own element on the floor.
    st.KigoElemCnt(1) = 1;
    const int n = elem(c.e[0], c.e[1], c.e[2], c.e[3], c.e[4]);
    ui.beeps = 0;
    drawn.clear();
    clickAt(kigocmd::PointErase, c.px, c.py);
    // A deleted element keeps its slot; only its kind, field 5, becomes 0.
    EXPECT_EQ(st.KigoElemTbl(5, 1, n) == 0, c.hit) << c.name;
    EXPECT_EQ(ui.beeps, c.hit ? 1 : 0) << c.name;
    // The index recorded with a draw is CurStep at that moment. One 'H' at step 0 means a single
    // redraw after the command, and it comes whether or not anything was hit.
    EXPECT_EQ(drawn, (std::vector<Drawn>{{'H', 0}})) << c.name << ": one redraw, hit or not";
  }
  // Everything under the click goes, the slots and the counter stay.
  st.KigoElemCnt(1) = 1;
  // Slots 1 and 2 cover the same span with kinds 1 and 4, so a single click must remove both.
  elem(0, 0, 100, 0, 1);
  elem(0, 0, 100, 0, 4);
  ui.beeps = 0;
  clickAt(kigocmd::PointErase, 50, 0);
  // Each element deleted beeps once, so two deletions give two beeps.
  EXPECT_EQ(ui.beeps, 2);
  // The count stays at 3 and slot 2 keeps its coordinates, so deletion compacts nothing.
  EXPECT_EQ(st.KigoElemCnt(1), 3);
  EXPECT_EQ(elemAt(2)[2], 100);
}

// A panel's kind is field 9, and a hit zeroes it. Unlike element deletion, the 'H' redraw happens
// only on a hit, once per panel removed.
TEST_F(KigoErase, PanelPointDeletion) {
  struct Case {
    const char* name;
    std::array<float, 4> p;
    int kind;
    int px, py;
    bool hit;
  } const cases[] = {
      {"along y, beside it", {100, 100, 100, 300}, 1, 95, 300, true},
      {"along y, past its end", {100, 300, 100, 100}, 1, 100, 301, false},
      {"along x, exactly on it", {300, 100, 100, 100}, 2, 95, 100, true},
      {"along x, off its y", {100, 100, 300, 100}, 2, 200, 101, false},
      {"flat slanted, right to left", {200, 100, 0, 0}, 5, 100, 64, true},
      {"steep", {0, 100, 10, 0}, 6, 5, 50, true},
      {"steep, beyond its end", {0, 100, 10, 0}, 6, 5, 150, false},
      {"3D-DXF part inside its box", {0, 0, 100, 80}, 7, 100, 80, true},
      {"3D-DXF part outside its box", {0, 0, 100, 80}, 7, 101, 40, false},
  };
  for (const Case& c : cases) {
    // Clearing the tables before each case makes panel() return index 1 every time.
    resetPanelTables(st);
    const int n = panel(c.p[0], c.p[1], c.p[2], c.p[3], c.kind);
    ui.beeps = 0;
    drawn.clear();
    clickAt(kigocmd::PanelPointErase, c.px, c.py);
    EXPECT_EQ(st.CgPanelTbl(9, 1, n) == 0, c.hit) << c.name;
    EXPECT_EQ(count('H'), c.hit ? 1 : 0) << c.name;
    EXPECT_EQ(ui.beeps, c.hit ? 1 : 0) << c.name;
  }
  // Two panels over one line: both, with a redraw and a beep each.
  resetPanelTables(st);
  // Two panels share the line from (0, 0) to (500, 0), given in opposite directions and with
  // different kinds.
  panel(0, 0, 500, 0, 1);
  panel(500, 0, 0, 0, 3);
  ui.beeps = 0;
  drawn.clear();
  clickAt(kigocmd::PanelPointErase, 250, 0);
  EXPECT_EQ(count('H'), 2);
  EXPECT_EQ(ui.beeps, 2);
  // Both panels are removed, but the count still reads 2 because their slots remain.
  EXPECT_EQ(st.CgPanelCnt(1), 2);
}

// The drag covers canvas (0, 0)-(100, 100), which is plan 0 to 1000. A line with an end on the
// border counts as inside. The circle of radius 500 centred at 500 just fits. The arc of radius
// 501 is tested as a full circle, so it is refused. Text at 150 fits, but text at 149 does not.
TEST_F(KigoErase, AreaDeletionOfElements) {
  struct Case {
    const char* name;
    std::array<int, 5> e;
    bool gone;
  } const cases[] = {
      {"line inside", {100, 100, 200, 200, 1}, true},
      {"line with an end on the border", {0, 100, 200, 1000, 3}, true},
      {"line with an end outside", {100, 100, 1100, 200, 1}, false},
      {"circle whose square fits", {500, 500, 500, 0, 7284}, true},
      {"arc judged by its circle", {500, 500, 501, 0, 2575}, false},
      {"text with room", {150, 150, 1, 0, 9}, true},
      {"text too near the edge", {149, 500, 1, 0, 9}, false},
      {"vertical value", {160, 200, 10, 1, 10}, true},
      {"vertical value, 199 above", {500, 199, 10, 1, 10}, false},
      {"horizontal value", {200, 160, 20, 1, 10}, true},
      {"horizontal value, 159 below the top", {500, 159, 20, 1, 10}, false},
      {"room-stage line", {10, 10, 990, 990, 5}, true},
  };
  // The elements are not reset between cases, so case i sits in slot i + 1; the fresh fixture's
  // count starts at 1.
  for (const Case& c : cases) elem(c.e[0], c.e[1], c.e[2], c.e[3], c.e[4]);
  // Dragged from the bottom right: the same rectangle.
  run(kigocmd::AreaErase, 2, {{100, 100}, {0, 0}});
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(st.KigoElemTbl(5, 1, int(i) + 1) == 0, cases[i].gone) << cases[i].name;
  EXPECT_EQ(count('H'), 1);
  // Deletion leaves the count unchanged, so it is still the number of cases plus 1.
  EXPECT_EQ(st.KigoElemCnt(1), int(std::size(cases)) + 1);

  // With "パネル範囲削除" selected the same command deletes panels instead.
  const int line = elem(100, 100, 200, 200, 1);
  panel(100, 100, 200, 200, 1);
  // With Option1 set to 1, the area command removes the panel and leaves the element at the same
  // place untouched, with field 5 still 1.
  st.FormKigo.Option1 = 1;
  run(kigocmd::AreaErase, 2, {{0, 0}, {100, 100}});
  EXPECT_EQ(st.KigoElemTbl(5, 1, line), 1);
  EXPECT_EQ(st.CgPanelTbl(9, 1, 1), 0);
}

TEST_F(KigoErase, AreaDeletionOfPanelsByFilter) {
  // box[i] is the Check2 filter that governs kinds[i]. For example, kinds 5 and 6 both follow
  // filter 4.
  const int kinds[] = {1, 3, 2, 4, 8, 7, 5, 6};
  const int box[] = {0, 0, 1, 1, 2, 3, 4, 4};
  for (int k : kinds) panel(100, 100, 900, 900, k);
  // Panel 9 reaches x 1100, past the 1000 edge of the drag, so every round expects it to stay.
  panel(100, 100, 1100, 900, 1);  // one corner outside
  // The round with clear = -1 clears no filter and expects all eight panels removed. Each later
  // round clears one filter and expects only the kinds under that filter to stay.
  for (int clear = -1; clear < 5; ++clear) {
    // The kinds are restored each round because the previous round zeroed the ones it deleted.
    for (int i = 1; i <= 8; ++i) st.CgPanelTbl(9, 1, i) = float(kinds[i - 1]);
    st.FormKigo.Check2 = {1, 1, 1, 1, 1};
    if (clear >= 0) st.FormKigo.Check2[size_t(clear)] = 0;
    // A value of 2 in the first filter also counts as set. Only the round that clears that filter
    // stores 0 there.
    st.FormKigo.Check2[0] = clear == 0 ? 0 : 2;  // a grey box lets them go
    ui.beeps = 0;
    run(kigocmd::PanelAreaErase, 2, {{0, 0}, {100, 100}});
    for (int i = 1; i <= 8; ++i)
      EXPECT_EQ(st.CgPanelTbl(9, 1, i) == 0, box[i - 1] != clear) << "filter " << clear << " kind " << kinds[i - 1];
    EXPECT_EQ(st.CgPanelTbl(9, 1, 9), 1);
  }
  // All filters clear: nothing goes, the canvas is still redrawn.
  for (int i = 1; i <= 8; ++i) st.CgPanelTbl(9, 1, i) = float(kinds[i - 1]);
  // With every filter clear nothing is deleted, but the canvas is still redrawn once.
  st.FormKigo.Check2 = {0, 0, 0, 0, 0};
  drawn.clear();
  run(kigocmd::PanelAreaErase, 2, {{0, 0}, {100, 100}});
  for (int i = 1; i <= 8; ++i) EXPECT_NE(st.CgPanelTbl(9, 1, i), 0);
  EXPECT_EQ(count('H'), 1);
}

// The corners (30, 10) and (10, 30) give the plan rectangle 100 to 300 on both axes. A line that
// passes through is cut at both crossings: slot n keeps the left part and the right part is
// appended in slot n + 1. A line lying on the top edge y = 100 is cut, but one on the bottom edge
// y = 300 stays whole. A dimension line of kind 4 is never cut.
TEST_F(KigoErase, FaceCutShortensSplitsAndDeletes) {
  // The rectangle (100, 100)-(300, 300) in plan units.
  struct Case {
    const char* name;
    std::array<int, 5> e;
    std::array<int, 5> after;
    std::vector<std::array<int, 5>> added;
  } const cases[] = {
      {"through: split at both crossings", {0, 200, 400, 200, 1}, {0, 200, 100, 200, 1}, {{300, 200, 400, 200, 1}}},
      {"one end inside: shortened", {200, 200, 400, 200, 2}, {300, 200, 400, 200, 2}, {}},
      {"wholly inside: deleted", {150, 150, 250, 250, 3}, {150, 150, 250, 250, 0}, {}},
      {"outside", {0, 0, 50, 400, 1}, {0, 0, 50, 400, 1}, {}},
      {"dimension line crossing: whole", {0, 200, 400, 200, 4}, {0, 200, 400, 200, 4}, {}},
      {"on the top edge: cut", {0, 100, 400, 100, 1}, {0, 100, 100, 100, 1}, {{300, 100, 400, 100, 1}}},
      {"on the bottom edge: whole", {0, 300, 400, 300, 1}, {0, 300, 400, 300, 1}, {}},
      {"text whose box fits", {100, 116, 1, 0, 9}, {100, 116, 1, 0, 0}, {}},
      {"arc with both ends inside", {200, 200, 100, 0, 4145}, {200, 200, 100, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    // Setting the count back to 1 puts the element in slot 1 and any added parts in slots 2, 3 and
    // so on.
    st.KigoElemCnt(1) = 1;
    const int n = elem(c.e[0], c.e[1], c.e[2], c.e[3], c.e[4]);
    ui.beeps = 0;
    drawn.clear();
    run(kigocmd::FaceCut, 2, {{30, 10}, {10, 30}});
    const auto e = elemAt(n);
    EXPECT_EQ((std::array<int, 5>{e[0], e[1], e[2], e[3], e[4]}), c.after) << c.name;
    // ASSERT is used because the loop below reads the appended slots.
    ASSERT_EQ(st.KigoElemCnt(1), 2 + int(c.added.size())) << c.name;
    for (size_t k = 0; k < c.added.size(); ++k) {
      const auto a = elemAt(n + 1 + int(k));
      EXPECT_EQ((std::array<int, 5>{a[0], a[1], a[2], a[3], a[4]}), c.added[k]) << c.name;
    }
    // Even the case that lies wholly outside beeps and redraws once.
    EXPECT_EQ(ui.beeps, 1) << c.name;
    EXPECT_EQ(count('H'), 1) << c.name;
  }
}

TEST_F(KigoErase, FaceCutOfPolygonRoomsAndOnAFullFloor) {
  // The first point is stored as given, and the other seven have 10000 added. The lambda returns
  // the slot it filled and then advances the room count.
  auto polygon = [&](std::array<int, 8> pts) {
    const int n = st.RoomCnt(1);
    st.RoomTbl(1, 1, n) = int16_t(pts[0]);
    for (int k = 1; k < 8; ++k) st.RoomTbl(k + 1, 1, n) = int16_t(pts[size_t(k)] + 10000);
    st.RoomCnt(1) = int16_t(n + 1);
    return n;
  };
  const int inside = polygon({110, 110, 290, 110, 290, 290, 110, 290});
  // One vertex at 390 lies outside the rectangle, so this room must survive while the room that
  // lies wholly inside is cleared.
  const int across = polygon({110, 110, 390, 110, 290, 290, 110, 290});
  // The room in slot rect has fields 1 to 4 set to 151 to 154 and field 5 set to 2. The cut must
  // leave field 5 at 2.
  const int rect = st.RoomCnt(1);
  for (int k : {1, 2, 3, 4}) st.RoomTbl(k, 1, rect) = int16_t(150 + k);
  st.RoomTbl(5, 1, rect) = 2;
  st.RoomCnt(1) = int16_t(rect + 1);
  run(kigocmd::FaceCut, 2, {{10, 10}, {30, 30}});
  EXPECT_EQ(st.RoomTbl(5, 1, inside), 0);
  EXPECT_NE(st.RoomTbl(5, 1, across), 0);
  EXPECT_EQ(st.RoomTbl(5, 1, rect), 2);

  // A split needs a slot: on a full floor the line stays whole.
  st.KigoElemCnt(1) = 4500;
  const int n = elem(0, 200, 400, 200, 1);
  ASSERT_EQ(n, 4500);
  ui.boxes.clear();
  drawn.clear();
  run(kigocmd::FaceCut, 2, {{10, 10}, {30, 30}});
  EXPECT_EQ(elemAt(n)[2], 400);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kigoFullMsg());
  EXPECT_EQ(count('H'), 0);
}

// Both cases expect the end with the lower x first, and for equal x the lower y first. This is the
// order a segment uses.
TEST_F(KigoErase, ArcEndsAreOrderedLikeASegment) {
  const ArcEnds a = ArcEndPoints(1000, 1000, 100, 0, 4145);
  EXPECT_EQ((std::array<int, 4>{a.x1, a.y1, a.x2, a.y2}), (std::array<int, 4>{900, 1000, 1100, 1000}));
  const ArcEnds b = ArcEndPoints(0, 0, 100, 1571, 1005 + 4712);
  EXPECT_EQ((std::array<int, 4>{b.x1, b.y1, b.x2, b.y2}), (std::array<int, 4>{0, -100, 0, 100}));
}

}  // namespace
}  // namespace hx::test
