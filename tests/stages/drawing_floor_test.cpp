// Deletion, area, mirroring and floor copy of the drawing stage.
#include <gtest/gtest.h>

#include "drawing_support.h"
#include "stages/rooms/stairs.h"

using namespace hx;
using hx::test::DrawingFixture;

using DrawingDeletion = DrawingFixture;

TEST_F(DrawingDeletion, PointHitTests) {
  const struct {
    std::vector<int> elem;
    int px, py;  // stored units
    bool hit;
  } cases[] = {
      {{0, 0, 960, 0, 1}, 480, 0, true},
      {{0, 0, 960, 0, 1}, 960, 0, true},
      {{0, 0, 960, 0, 1}, 480, 10, false},
      {{0, 0, 960, 0, 1}, 970, 0, false},
      {{0, 0, 0, 960, 302}, 0, 480, true},
      {{0, 0, 960, 480, 1}, 480, 221, true},
      {{0, 0, 960, 480, 1}, 480, 259, true},
      {{0, 0, 960, 480, 1}, 480, 220, false},
      {{0, 0, 960, 480, 1}, 480, 260, false},
      {{960, 480, 0, 0, 1}, 480, 221, true},
      {{960, 480, 0, 0, 1}, 480, 260, false},
      {{480, 480, 0, 0, 3}, 480, 480, true},
      {{480, 480, 0, 0, 3}, 720, 480, false},
      {{480, 480, 480, 480, 9}, 480, 480, true},
      {{480, 480, 0, 0, 14, 120, 150}, 480, 480, true},
      {{480, 480, 0, 0, 0}, 480, 480, false},  // already deleted
  };
  for (const auto& c : cases) {
    initPlanTables(st);
    host.erased.clear();
    ui.beeps = 0;
    putElem(1, c.elem);
    point(40, 0, c.px / 10.0f, c.py / 10.0f);
    EXPECT_EQ(st.PlanElemTbl(5, 1, 1) == 0, c.hit || c.elem[4] == 0) << c.elem[0] << "," << c.elem[1] << " " << c.py;
    EXPECT_EQ(host.erased.size(), c.hit ? 1u : 0u);
    EXPECT_EQ(ui.beeps, c.hit ? 1 : 0);
    EXPECT_EQ(count(), 1);  // the entry keeps its place
  }
}

TEST_F(DrawingDeletion, EveryHitGoesWithItsOwnBeepAndErase) {
  putElem(1, {0, 0, 960, 0, 1});
  putElem(2, {0, 0, 0, 0, 3});
  putElem(3, {0, 480, 960, 480, 1});
  point(40, 0, 0, 0);
  EXPECT_EQ(host.erased, (std::vector<int>{1, 2}));
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 3), 1);
  EXPECT_EQ(st.PlanFlag(15), 0);
}

TEST_F(DrawingDeletion, AreaTakesWholeElementsAndColumnCentres) {
  putElem(1, {0, 0, 960, 0, 1});       // inside
  putElem(2, {0, 0, 1440, 0, 1});      // crosses the border
  putElem(3, {960, 480, 0, 0, 3});     // centre on the border
  putElem(4, {1000, 480, 0, 0, 3});    // outside
  putElem(5, {480, 0, 480, 480, 4});   // inside
  for (auto order : {0, 1}) {
    for (int i = 1; i <= 5; ++i) st.PlanElemTbl(5, 1, i) = static_cast<int16_t>(i == 3 || i == 4 ? 3 : i == 5 ? 4 : 1);
    host.erased.clear();
    if (order == 0) line(41, 0, 48, 96, 0, 2);  // lower left, then upper right
    else line(41, 0, 0, 96, 48, 2);             // upper left, then lower right
    EXPECT_EQ(host.erased, (std::vector<int>{1, 3, 5}));
  }
}

TEST_F(DrawingDeletion, KeepsSymbolElements) {
  st.KigoElemTbl(5, 1, 1) = 1;
  st.KigoElemCnt(1) = 2;
  line(41, -10, -10, 200, 200, 2);
  EXPECT_EQ(st.KigoElemTbl(5, 1, 1), 1);
}

using DrawingArea = DrawingFixture;

namespace {
void polygon(DrawingFixture& t, std::vector<std::pair<float, float>> pts) {
  t.st.CurCmd = 42;
  t.st.CurPtKind = 6;
  for (size_t i = 0; i < pts.size(); ++i) {
    t.st.PtX(static_cast<int>(i) + 1) = pts[i].first;
    t.st.PtY(static_cast<int>(i) + 1) = pts[i].second;
  }
  t.st.CurStep = static_cast<int16_t>(pts.size());
  HeimInput(t.cx);
}
}  // namespace

TEST_F(DrawingArea, OutlinesAddUpOnTheFloor) {
  const struct {
    std::vector<std::pair<float, float>> pts;
    double area;
  } cases[] = {
      {{{0, 0}, {192, 0}, {192, 96}, {0, 96}, {0, 0}}, 6.6248},
      {{{0, 0}, {0, 96}, {192, 96}, {192, 0}, {0, 0}}, 6.6248},
      {{{0, 0}, {96, 0}, {0, 0}}, 0},
      {{{0, 0}, {96, 96}, {96, 0}, {0, 96}, {0, 0}}, 0},  // a symmetric figure eight
      {{{0, 0}, {96, 0}, {0, 96}, {0, 0}}, 1.6562},
  };
  for (const auto& c : cases) {
    st.FloorArea(1) = 0;
    polygon(*this, c.pts);
    EXPECT_NEAR(st.FloorArea(1), c.area, 1e-4);
    EXPECT_EQ(st.CurStep, 0);
  }
  // An L as two rectangles sharing an edge.
  st.FloorArea(1) = 0;
  polygon(*this, {{0, 0}, {96, 0}, {96, 96}, {0, 96}, {0, 0}});
  polygon(*this, {{96, 0}, {192, 0}, {192, 48}, {96, 48}, {96, 0}});
  EXPECT_NEAR(st.FloorArea(1), 3.3124 + 1.6562, 1e-4);
  EXPECT_EQ(frame.Label2[5].text, QStringLiteral(" 1階 "));
}

TEST_F(DrawingArea, DrawsTheOutlineInMagentaAndRoundsFreePoints) {
  polygon(*this, {{0.04f, 0}, {96, 0}, {96, 96}, {0, 96}, {0.04f, 0}});
  EXPECT_NEAR(st.FloorArea(1), 3.3124, 1e-5);  // 0.4 stored units round to 0
  ASSERT_EQ(host.pic.figures.size(), 4u);
  EXPECT_EQ(host.pic.figures[3].color, paletteColor(13));
  EXPECT_FLOAT_EQ(static_cast<float>(host.pic.figures[3].x2), 0.04f);
  EXPECT_EQ(ui.beeps, 1);
}

using DrawingMirror = DrawingFixture;

TEST_F(DrawingMirror, PlanElements) {
  const struct {
    std::vector<int> in;
    std::vector<int> lr, tb;
  } cases[] = {
      {{1000, 2000, 3000, 2000, 1}, {8200, 2000, 10200, 2000, 1, 0, 0}, {1000, 5500, 3000, 5500, 1, 0, 0}},
      {{2000, 1000, 2000, 3000, 1}, {9200, 1000, 9200, 3000, 1, 0, 0}, {2000, 4500, 2000, 6500, 1, 0, 0}},
      {{1000, 1000, 3000, 2000, 1}, {8200, 2000, 10200, 1000, 1, 0, 0}, {1000, 6500, 3000, 5500, 1, 0, 0}},
      {{1000, 1000, 0, 0, 3, 0, 0}, {10200, 1000, 0, 0, 3, 0, 0}, {1000, 6500, 0, 0, 3, 0, 0}},
      {{1000, 1000, 1000, 1000, 9}, {10200, 1000, 1000, 1000, 9, 0, 0}, {1000, 6500, 1000, 1000, 9, 0, 0}},
      {{1000, 1000, 0, 0, 12, 120, 150}, {10200, 1000, 0, 0, 12, 120, 150}, {1000, 6500, 0, 0, 12, 120, 150}},
      // Doors: A and B by direction.
      {{0, 480, 960, 480, 4, 11000}, {10240, 480, 11200, 480, 4, 1000, 0}, {0, 7020, 960, 7020, 4, 10000, 0}},
      {{0, 480, 960, 480, 4, 21000}, {10240, 480, 11200, 480, 4, 21000, 0}, {0, 7020, 960, 7020, 4, 20000, 0}},
      {{0, 0, 0, 960, 304, 11000}, {11200, 0, 11200, 960, 304, 10000, 0}, {0, 6540, 0, 7500, 304, 1000, 0}},
      {{0, 0, 960, 0, 11, 1123}, {10240, 0, 11200, 0, 11, 11123, 0}, {0, 7500, 960, 7500, 11, 123, 0}},
      // Sashes: accessories by the two lists.
      {{0, 0, 960, 0, 2, 2107}, {10240, 0, 11200, 0, 2, 2106, 0}, {0, 7500, 960, 7500, 2, 2008, 0}},
      {{0, 0, 0, 960, 2, 2107}, {11200, 0, 11200, 960, 2, 2008, 0}, {0, 6540, 0, 7500, 2, 2106, 0}},
      {{0, 0, 960, 0, 2, 2102}, {10240, 0, 11200, 0, 2, 2102, 0}, {0, 7500, 960, 7500, 2, 2102, 0}},
      {{960, 0, 0, 0, 2, 3000}, {10240, 0, 11200, 0, 2, 3000, 0}, {960, 7500, 0, 7500, 2, 3000, 0}},
      {{0, 0, 960, 0, 302, 12029}, {10240, 0, 11200, 0, 302, 12032, 0}, {0, 7500, 960, 7500, 302, 12130, 0}},
  };
  for (const auto& c : cases) {
    for (bool lr : {true, false}) {
      initPlanTables(st);
      putElem(1, c.in);
      st.CurCmd = lr ? 44 : 43;
      HeimInput(cx);
      EXPECT_EQ(elem(1), lr ? c.lr : c.tb) << c.in[0] << "," << c.in[1] << " kind " << c.in[4] << (lr ? " lr" : " tb");
    }
  }
}

TEST_F(DrawingMirror, SymbolElementsAndRooms) {
  auto kigo = [&](std::vector<int> f) {
    initPlanTables(st);
    for (size_t k = 0; k < f.size(); ++k) st.KigoElemTbl(static_cast<int>(k) + 1, 1, 1) = static_cast<int16_t>(f[k]);
    st.KigoElemCnt(1) = 2;
  };
  auto kigoOut = [&] {
    std::vector<int> v;
    for (int k = 1; k <= 7; ++k) v.push_back(st.KigoElemTbl(k, 1, 1));
    return v;
  };
  const struct {
    std::vector<int> in, lr, tb;
  } kcases[] = {
      {{1000, 2000, 0, 0, 9}, {10184, 2000, 0, 0, 9, 0, 0}, {1000, 5516, 0, 0, 9, 0, 0}},
      {{1000, 2000, 25, 12, 10}, {10200, 2000, 25, 12, 10, 0, 0}, {1000, 5484, 25, 12, 10, 0, 0}},
      {{1000, 2000, 15, 12, 10}, {10184, 2000, 15, 12, 10, 0, 0}, {1000, 5500, 15, 12, 10, 0, 0}},
      {{1000, 2000, 0, 2, 8}, {10200, 2000, 0, 4, 8, 0, 0}, {1000, 5500, 0, 2, 8, 0, 0}},
      {{1000, 2000, 0, 3, 8}, {10200, 2000, 0, 3, 8, 0, 0}, {1000, 5500, 0, 1, 8, 0, 0}},
      {{1000, 2000, 480, 0, 2575}, {10200, 2000, 480, 1572, 4145, 0, 0}, {1000, 5500, 480, 4713, 7285, 0, 0}},
      {{1000, 2000, 480, 0, 7284}, {10200, 2000, 480, 0, 7284, 0, 0}, {1000, 5500, 480, 0, 7284, 0, 0}},
      {{1000, 1000, 3000, 2000, 1, 5, 6}, {8200, 2000, 10200, 1000, 1, 6, 5}, {1000, 6500, 3000, 5500, 1, 5, 6}},
      {{1000, 1000, 1000, 2000, 3, 5, 6}, {10200, 1000, 10200, 2000, 3, 5, 6}, {1000, 5500, 1000, 6500, 3, 6, 5}},
  };
  for (const auto& c : kcases) {
    for (bool lr : {true, false}) {
      kigo(c.in);
      st.CurCmd = lr ? 44 : 43;
      HeimInput(cx);
      EXPECT_EQ(kigoOut(), lr ? c.lr : c.tb) << c.in[4] << (lr ? " lr" : " tb");
    }
  }
  auto room = [&](std::vector<int> f) {
    initPlanTables(st);
    for (size_t k = 0; k < f.size(); ++k) st.RoomTbl(static_cast<int>(k) + 1, 1, 1) = static_cast<int16_t>(f[k]);
    st.RoomCnt(1) = 2;
  };
  auto roomOut = [&] {
    std::vector<int> v;
    for (int k = 1; k <= 8; ++k) v.push_back(st.RoomTbl(k, 1, 1));
    return v;
  };
  const struct {
    std::vector<int> in, lr, tb;
  } rcases[] = {
      {{1000, 1000, 3000, 2000, 3, 0, 0, 12}, {8200, 1000, 10200, 2000, 3, 0, 0, 12}, {1000, 5500, 3000, 6500, 3, 0, 0, 12}},
      {{1000, 1000, 3000, 2000, 3, 2000, 3000, 10012},
       {10200, 1000, 8200, 2000, 3, 9200, 3000, 10012},
       {1000, 6500, 3000, 5500, 3, 2000, 4500, 10012}},
      {{1000, 11000, -13000, 12000, 11000, -14000, 0, 0},
       {10200, 11000, -18200, 12000, 20200, -14000, 0, 0},
       {1000, 16500, -13000, 15500, 11000, -13500, 0, 0}},
  };
  for (const auto& c : rcases) {
    for (bool lr : {true, false}) {
      room(c.in);
      st.CurCmd = lr ? 44 : 43;
      HeimInput(cx);
      EXPECT_EQ(roomOut(), lr ? c.lr : c.tb) << c.in[0] << (lr ? " lr" : " tb");
    }
  }
}

TEST_F(DrawingMirror, TwiceGivesTheFloorBackAndOtherFloorsStay) {
  putElem(1, {0, 480, 960, 480, 4, 11000});
  putElem(2, {0, 0, 960, 480, 2, 3107});
  putElem(1, {100, 100, 0, 0, 3}, 2);
  for (int16_t cmd : {44, 43}) {
    const auto a = elem(1), b = elem(2);
    st.CurCmd = cmd;
    HeimInput(cx);
    HeimInput(cx);
    EXPECT_EQ(elem(1), a);
    EXPECT_EQ(elem(2), b);
  }
  EXPECT_EQ(elem(1, 2), (std::vector<int>{100, 100, 0, 0, 3, 0, 0}));
}

TEST_F(DrawingMirror, WalksOnlyTheEntriesOfAFullFloor) {
  st.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{1, 3000});  // as a new plan sizes it
  st.PlanElemCnt(1) = 3001;
  st.PlanElemTbl(5, 1, 3000) = 1;
  st.PlanElemTbl(3, 1, 3000) = 960;
  st.CurCmd = 44;
  HeimInput(cx);
  EXPECT_EQ(st.PlanElemTbl(1, 1, 3000), 10240);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DrawingMirror, AValueOutOfRangeRefusesTheWholeFloor) {
  putElem(1, {1000, 2000, 3000, 2000, 1});
  putElem(2, {-30000, 0, 0, 0, 3});  // 11200 + 30000 does not fit
  st.KigoElemTbl(5, 1, 1) = 1;
  st.KigoElemTbl(3, 1, 1) = 960;
  st.KigoElemCnt(1) = 2;
  ui.answers = {mb::Ok};
  st.CurCmd = 44;
  HeimInput(cx);
  EXPECT_EQ(elem(1), (std::vector<int>{1000, 2000, 3000, 2000, 1, 0, 0}));
  EXPECT_EQ(st.KigoElemTbl(1, 1, 1), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認"));
}

using DrawingFloorCopy = DrawingFixture;

TEST_F(DrawingFloorCopy, AppendsLiveEntriesOfAllThreeTables) {
  putElem(1, {0, 0, 960, 0, 1, 0, 0});
  putElem(2, {0, 0, 0, 0, 0});  // deleted
  putElem(3, {0, 480, 960, 480, 302, 3105, 1800, 900, 999});
  putElem(1, {5, 5, 5, 5, 3}, 2);
  st.KigoElemTbl(5, 1, 1) = 9;
  st.KigoElemTbl(8, 1, 1) = 7;
  st.KigoElemCnt(1) = 2;
  st.RoomTbl(5, 1, 1) = 2;
  st.RoomTbl(8, 1, 1) = 11;
  st.RoomCnt(1) = 2;
  st.FloorArea(1) = 12.5f;
  st.FloorArea(2) = 3;
  ui.inputs[QStringLiteral("FormKai")] = {QStringLiteral("2")};
  st.CurCmd = 45;
  st.CurStep = 2;
  HeimInput(cx);
  EXPECT_EQ(st.CurFloor, 2);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(st.FloorArea(2), 12.5f);
  ASSERT_EQ(count(2), 3);
  EXPECT_EQ(elem(1, 2), (std::vector<int>{5, 5, 5, 5, 3, 0, 0}));
  EXPECT_EQ(elem(2, 2), (std::vector<int>{0, 0, 960, 0, 1, 0, 0}));
  EXPECT_EQ(elem(3, 2), (std::vector<int>{0, 480, 960, 480, 302, 3105, 1800}));
  EXPECT_EQ(st.PlanElemTbl(8, 2, 3), 900);
  EXPECT_EQ(st.PlanElemTbl(9, 2, 3), 999);
  EXPECT_EQ(st.KigoElemCnt(2), 2);
  EXPECT_EQ(st.KigoElemTbl(8, 2, 1), 7);
  EXPECT_EQ(st.RoomCnt(2), 2);
  EXPECT_EQ(st.RoomTbl(8, 2, 1), 11);
  EXPECT_EQ(count(1), 3);  // the source is unchanged
}

TEST_F(DrawingFloorCopy, CancelAndRefusedAnswers) {
  putElem(1, {0, 0, 960, 0, 1});
  st.CurCmd = 45;
  HeimInput(cx);  // 中止
  EXPECT_EQ(st.CurFloor, 1);
  EXPECT_EQ(count(2), 0);

  ui.inputs[QStringLiteral("FormKai")] = {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("0"),
                                          QStringLiteral("3")};
  HeimInput(cx);
  EXPECT_EQ(ui.beeps, 3);
  EXPECT_EQ(ui.dialogs.size(), 5u);
  EXPECT_EQ(st.CurFloor, 3);
  EXPECT_EQ(count(3), 1);
}

TEST_F(DrawingFloorCopy, RefusedWholeWhenATableCannotTakeIt) {
  putElem(1, {0, 0, 960, 0, 1});
  putElem(2, {0, 480, 960, 480, 1});
  st.KigoElemTbl(5, 1, 1) = 1;
  st.KigoElemCnt(1) = 2;
  for (int which = 0; which < 3; ++which) {
    initPlanTables(st);
    putElem(1, {0, 0, 960, 0, 1});
    putElem(2, {0, 480, 960, 480, 1});
    st.KigoElemTbl(5, 1, 1) = 1;
    st.KigoElemCnt(1) = 2;
    st.RoomTbl(5, 1, 1) = 1;
    st.RoomCnt(1) = 2;
    if (which == 0) st.PlanElemCnt(2) = 3000;  // 2999 + 2 > 3000
    if (which == 1) st.KigoElemCnt(2) = 4501;
    if (which == 2) st.RoomCnt(2) = 1001;
    const auto before = std::vector<int>{st.PlanElemCnt(2), st.KigoElemCnt(2), st.RoomCnt(2)};
    ui.boxes.clear();
    ui.inputs[QStringLiteral("FormKai")] = {QStringLiteral("2")};
    st.CurCmd = 45;
    HeimInput(cx);
    EXPECT_EQ((std::vector<int>{st.PlanElemCnt(2), st.KigoElemCnt(2), st.RoomCnt(2)}), before) << which;
    EXPECT_EQ(st.CurFloor, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("データの容量に達しました｡保存して終って下さい｡"));
  }
}

// A straight flight of 16 steps: half of its tread records hold a negative
// kind field. Every one arrives, in order, and the capacity check counts them
// all.
TEST_F(DrawingFloorCopy, TakesEveryTreadOfAStair) {
  auto putStair = [&] {
    for (int step = 1; step <= 16; ++step) {
      Tread t;
      const float y = 1000.0f + 60.0f * static_cast<float>(step);
      t.x = {1000, 1180, 1180, 1000};
      t.y = {y, y, y + 60, y + 60};
      const TreadFields fields = encodeTread(t, step, step % 2 == 0);
      for (int k = 1; k <= 8; ++k) st.RoomTbl(k, 1, step) = fields[static_cast<size_t>(k - 1)];
    }
    st.RoomCnt(1) = 17;
  };
  putStair();
  int negative = 0;
  for (int i = 1; i <= 16; ++i) negative += st.RoomTbl(5, 1, i) < 0;
  ASSERT_GT(negative, 0) << "the fixture must hold tread records with a negative kind";
  ui.inputs[QStringLiteral("FormKai")] = {QStringLiteral("2")};
  st.CurCmd = 45;
  HeimInput(cx);
  ASSERT_EQ(st.RoomCnt(2), 17);
  for (int i = 1; i <= 16; ++i)
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(st.RoomTbl(k, 2, i), st.RoomTbl(k, 1, i)) << i << "," << k;

  // Room for fewer than the 16 treads: the copy is refused whole.
  initPlanTables(st);
  putStair();
  st.CurFloor = 1;
  st.RoomCnt(2) = static_cast<int16_t>(MaxRooms + 1 - 15);  // 15 places left
  ui.boxes.clear();
  ui.inputs[QStringLiteral("FormKai")] = {QStringLiteral("2")};
  st.CurCmd = 45;
  HeimInput(cx);
  EXPECT_EQ(st.CurFloor, 1);
  EXPECT_EQ(st.RoomCnt(2), MaxRooms + 1 - 15);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(DrawingFloorCopy, EmptySourceStillMovesAndTakesTheArea) {
  st.FloorArea(2) = 4;
  ui.inputs[QStringLiteral("FormKai")] = {QStringLiteral("2")};
  st.CurCmd = 45;
  HeimInput(cx);
  EXPECT_EQ(st.CurFloor, 2);
  EXPECT_EQ(st.FloorArea(2), 0);
}

TEST(DrawingFloorPicker, OffersTheOtherFloorsOfThePlan) {
  AppState st;
  initPlanTables(st);
  st.KihonSet(9) = 3;
  st.CurFloor = 2;
  std::vector<bool> on;
  for (int i = 1; i <= 5; ++i) on.push_back(kaiFloorEnabled(st, i));
  EXPECT_EQ(on, (std::vector<bool>{true, false, true, false, false}));
  st.KihonSet(9) = 1;
  st.CurFloor = 1;
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(kaiFloorEnabled(st, i));
}

#include "canvas/plandraw.h"
#include "platform/imagepicturebox.h"
#include "stages/drawing/heimerase.h"

TEST(DrawingErase, LeavesNothingOfTheDrawnGlyph) {
  AppState st;
  initPlanTables(st);
  st.CurStage = 0;
  ImagePictureBox pb(600, 400);
  pb.setScale(-10, -10, 290, 190);
  PlanDraw draw(st, pb);
  // Ends off the tenth-unit grid, where the drawer rounds half to even.
  const std::vector<std::vector<int>> elems = {
      {125, 135, 1205, 135, 1, 0, 0},      {125, 335, 1205, 335, 2, 3000, 0}, {455, 455, 0, 0, 3, 0, 0},
      {125, 735, 1205, 735, 4, 21000, 0},  {125, 935, 1205, 935, 5, 1000, 0}, {125, 1135, 1205, 1135, 6, 0, 0},
      {125, 1335, 1205, 1335, 7, 0, 0},    {125, 1535, 1205, 1535, 8, 0, 0},  {1555, 455, 1555, 455, 9, 0, 0},
      {1855, 455, 1855, 455, 10, 0, 0},    {125, 1735, 1205, 1735, 11, 10000, 0},
      {1555, 855, 0, 0, 12, 120, 150},     {1855, 855, 0, 0, 13, 120, 150},   {2155, 855, 0, 0, 14, 120, 150},
      {1555, 1255, 0, 0, 15, 300, 0},      {1855, 1255, 0, 0, 16, 120, 150},  {2155, 1255, 0, 0, 17, 300, 0},
      {1555, 1655, 2405, 1655, 318, 0, 0}, {125, 125, 1205, 1705, 301, 0, 0},
  };
  for (const auto& e : elems) {
    pb.cls();
    const QImage blank = pb.surface().copy();
    for (size_t k = 0; k < e.size(); ++k) st.PlanElemTbl(static_cast<int>(k) + 1, 1, 1) = static_cast<int16_t>(e[k]);
    st.PlanElemCnt(1) = 2;
    st.CurStep = 1;
    draw.ElemDsp();
    EXPECT_NE(pb.surface(), blank) << "kind " << e[4];
    heimEraseElem(st, pb, 1, draw.halfWall());
    EXPECT_EQ(pb.surface(), blank) << "kind " << e[4];
  }
}
