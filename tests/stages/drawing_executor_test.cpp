#include <gtest/gtest.h>

#include "drawing_support.h"

using namespace hx;
using hx::test::DrawingFixture;

using DrawingExecutor = DrawingFixture;

TEST_F(DrawingExecutor, PointsAreStoredTimesTenRoundedHalfToEven) {
  point(11, 0, 12.25f, 12.75f);
  EXPECT_EQ(elem(1), (std::vector<int>{122, 128, 0, 0, 3, 0, 0}));
  EXPECT_EQ(st.PlanFlag(15), 1);
  EXPECT_EQ(host.drawn, (std::vector<int>{1}));
  EXPECT_EQ(st.CurStep, 0);
}

TEST_F(DrawingExecutor, UnknownCommandOnlyResetsTheStep) {
  st.CurStep = 2;
  line(46, 0, 0, 96, 0);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(st.PlanFlag(15), 0);
}

TEST_F(DrawingExecutor, FullFloorRefusesWithItsMessage) {
  st.PlanElemCnt(1) = 3000;  // 2999 entries
  line(3, 0, 0, 96, 0);
  EXPECT_EQ(count(), 3000);
  EXPECT_TRUE(ui.boxes.empty());
  line(3, 0, 48, 96, 48);
  EXPECT_EQ(count(), 3000);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("データの容量に達しました｡保存して終って下さい｡"));
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("平面図入力エラー"));
  EXPECT_EQ(ui.boxes[0].style, mb::OkOnly | mb::Critical);
  EXPECT_EQ(st.CurStep, 0);
}

TEST_F(DrawingExecutor, WallWithColumnsStopsAtTheLimitKeepingTheWall) {
  st.PlanElemCnt(1) = 3000;
  line(4, 0, 0, 96, 0);
  EXPECT_EQ(count(), 3000);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 3000), 1);
  EXPECT_EQ(ui.boxes.size(), 1u);  // one message: the command ends at the first column
}

TEST_F(DrawingExecutor, DuplicatesBeepExceptEndColumns) {
  line(3, 0, 0, 96, 0);
  line(3, 96, 0, 0, 0);  // the same wall drawn the other way
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(st.PlanFlag(15), 1);

  ui.beeps = 0;
  line(4, 0, 48, 96, 48);
  line(4, 0, 48, 96, 48);
  EXPECT_EQ(count(), 4);  // first wall, its wall and two columns
  EXPECT_EQ(ui.beeps, 1);

  ui.beeps = 0;
  line(8, 0, 0, 96, 0);  // a bay-window wall over a plain wall
  EXPECT_EQ(count(), 4);
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(DrawingExecutor, DeletedEntriesNeverCountAsDuplicates) {
  line(3, 0, 0, 96, 0);
  st.PlanElemTbl(5, 1, 1) = 0;
  line(3, 0, 0, 96, 0);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 2), 1);
}

TEST_F(DrawingExecutor, WallsByCommand) {
  const struct {
    int16_t cmd;
    float x1, y1, x2, y2;
    std::vector<std::vector<int>> entries;
  } cases[] = {
      {3, 96, 0, 0, 0, {{0, 0, 960, 0, 1, 0, 0}}},
      {3, 0, 96, 0, 0, {{0, 0, 0, 960, 1, 0, 0}}},
      {3, 96, 0, 0, 48, {{0, 480, 960, 0, 1, 0, 0}}},
      {4, 96, 0, 0, 0, {{0, 0, 960, 0, 1, 0, 0}, {960, 0, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 3, 0, 0}}},
      {5, 96, 0, 0, 0, {{0, 0, 960, 0, 1, 0, 0}, {960, 0, 0, 0, 3, 0, 0}}},
      {6, 96, 0, 0, 0, {{0, 0, 960, 0, 8, 0, 0}}},
      {7, 96, 0, 0, 0, {{0, 0, 960, 0, 18, 0, 0}}},
      {8, 96, 0, 0, 0, {{0, 0, 960, 0, 301, 0, 0}}},
      {9, 96, 0, 0, 0, {{960, 0, 0, 0, 308, 0, 0}}},
      {10, 96, 0, 0, 0, {{0, 0, 960, 0, 318, 0, 0}}},
  };
  for (const auto& c : cases) {
    initPlanTables(st);
    line(c.cmd, c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(count(), static_cast<int>(c.entries.size())) << c.cmd;
    for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(elem(static_cast<int>(i) + 1), c.entries[i]) << c.cmd;
  }
}

TEST_F(DrawingExecutor, ColumnsByCommand) {
  st.FormHeim.Text1 = {QStringLiteral("150"), QStringLiteral("120")};
  const struct {
    int16_t cmd;
    std::vector<int> entry;
  } cases[] = {
      {11, {4800, 2400, 0, 0, 3, 0, 0}},       {12, {4800, 2400, 4800, 2400, 9, 0, 0}},
      {13, {4800, 2400, 4800, 2400, 10, 0, 0}}, {14, {4800, 2400, 0, 0, 12, 120, 150}},
      {15, {4800, 2400, 0, 0, 13, 120, 150}},  {16, {4800, 2400, 0, 0, 14, 120, 150}},
      {17, {4800, 2400, 0, 0, 15, 150, 0}},    {18, {4800, 2400, 0, 0, 16, 120, 150}},
      {19, {4800, 2400, 0, 0, 17, 150, 0}},    {20, {4800, 2400, 0, 0, 303, 0, 0}},
  };
  for (const auto& c : cases) {
    initPlanTables(st);
    point(c.cmd, c.cmd == 11 || c.cmd == 20 ? 0 : 5, 480, 240);
    ASSERT_EQ(count(), 1) << c.cmd;
    EXPECT_EQ(elem(1), c.entry) << c.cmd;
  }
}

TEST_F(DrawingExecutor, SizeBoxOutOfRangeEndsTheColumnSilently) {
  for (auto sizes : {std::array<QString, 2>{QStringLiteral("150"), QStringLiteral("")},
                     std::array<QString, 2>{QStringLiteral("5"), QStringLiteral("120")},
                     std::array<QString, 2>{QStringLiteral("150"), QStringLiteral("1000")}}) {
    st.FormHeim.Text1 = sizes;
    point(14, 5, 480, 240);
    EXPECT_EQ(count(), 0);
  }
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DrawingExecutor, SameColumnKindAtAPointIsADuplicateWhateverItsSize) {
  st.FormHeim.Text1 = {QStringLiteral("150"), QStringLiteral("120")};
  point(14, 5, 480, 240);
  st.FormHeim.Text1 = {QStringLiteral("300"), QStringLiteral("300")};
  point(14, 5, 480, 240);
  point(16, 5, 480, 240);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(DrawingExecutor, DraftLinesAreDrawnAndNeverStored) {
  line(0, 10, 10, 58, 34, 2);
  line(1, 58, 34, 10, 10);
  st.CurCmd = 2;
  st.CurPtKind = 4;
  st.PtX(1) = 100;
  st.PtY(1) = 100;
  st.PtX(2) = 48;
  st.PickX = 148;
  st.PickY = 100;
  HeimInput(cx);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(st.PlanFlag(15), 0);
  EXPECT_EQ(st.PtX(2), 0);
  ASSERT_EQ(host.pic.figures.size(), 3u);
  const auto& f = host.pic.figures;
  EXPECT_EQ(f[0].kind, Figure::Box);
  EXPECT_EQ(f[0].color, paletteColor(6));
  EXPECT_EQ(f[1].kind, Figure::Line);
  EXPECT_EQ(f[1].style, DrawStyle::Dot);
  EXPECT_EQ(f[1].x1, 10);  // ordered towards greater x
  EXPECT_EQ(f[2].kind, Figure::Circle);
  EXPECT_EQ(f[2].r, 48);
  EXPECT_EQ(host.pic.drawStyle, DrawStyle::Solid);
}

TEST_F(DrawingExecutor, OpeningsByClickOrder) {
  const struct {
    int16_t cmd;
    float x1, y1, x2, y2, sx, sy;
    std::vector<int> entry;
  } cases[] = {
      // Doors: A says which end was given first, B the side of the third point.
      {30, 96, 48, 0, 48, 48, 24, {0, 480, 960, 480, 4, 10000, 0}},
      {30, 0, 48, 96, 48, 48, 72, {0, 480, 960, 480, 4, 1000, 0}},
      {30, 0, 48, 96, 48, 48, 48, {0, 480, 960, 480, 4, 1000, 0}},  // on the line
      {30, 0, 0, 0, 96, 24, 48, {0, 0, 0, 960, 4, 0, 0}},
      {30, 0, 96, 0, 0, -24, 48, {0, 0, 0, 960, 4, 11000, 0}},
      {36, 96, 48, 0, 48, 48, 24, {0, 480, 960, 480, 304, 10000, 0}},
      {28, 96, 48, 0, 48, 48, 72, {0, 480, 960, 480, 5, 11000, 0}},
      {34, 0, 48, 96, 48, 48, 72, {0, 480, 960, 480, 305, 1000, 0}},
      {29, 0, 48, 96, 48, 48, 24, {0, 480, 960, 480, 11, 0, 0}},
      {35, 0, 48, 96, 48, 48, 24, {0, 480, 960, 480, 311, 0, 0}},
      {31, 96, 48, 0, 48, 48, 24, {0, 480, 960, 480, 4, 20000, 0}},
      {37, 96, 48, 0, 48, 48, 72, {0, 480, 960, 480, 304, 21000, 0}},
      // Sloping: the side against the foot of the perpendicular.
      {30, 0, 0, 96, 48, 48, 0, {0, 0, 960, 480, 4, 0, 0}},
      {30, 0, 0, 96, 48, 48, 48, {0, 0, 960, 480, 4, 1000, 0}},
      {30, 96, 48, 0, 0, 48, 48, {0, 0, 960, 480, 4, 11000, 0}},
  };
  for (const auto& c : cases) {
    initPlanTables(st);
    side(c.cmd, c.x1, c.y1, c.x2, c.y2, c.sx, c.sy);
    ASSERT_EQ(count(), 1) << c.cmd << " " << c.x1;
    EXPECT_EQ(elem(1), c.entry) << c.cmd << " " << c.x1 << " " << c.sy;
  }
}

TEST_F(DrawingExecutor, SashesKeepClickOrderOthersAreOrdered) {
  const struct {
    int16_t cmd;
    std::vector<int> entry;
  } cases[] = {
      {21, {960, 0, 0, 0, 2, 2000, 0}},   {22, {960, 0, 0, 0, 2, 3000, 0}},   {23, {960, 0, 0, 0, 2, 4000, 0}},
      {25, {960, 0, 0, 0, 302, 2000, 0}}, {26, {960, 0, 0, 0, 302, 3000, 0}}, {27, {960, 0, 0, 0, 302, 4000, 0}},
      {32, {0, 0, 960, 0, 6, 0, 0}},      {38, {0, 0, 960, 0, 306, 0, 0}},    {33, {0, 0, 960, 0, 7, 0, 0}},
  };
  for (const auto& c : cases) {
    initPlanTables(st);
    line(c.cmd, 96, 0, 0, 0);
    ASSERT_EQ(count(), 1) << c.cmd;
    EXPECT_EQ(elem(1), c.entry) << c.cmd;
  }
}

TEST_F(DrawingExecutor, InnerSashPairs) {
  const struct {
    std::vector<int> sash;  // fields 1-6 of the found sash
    float cx, cy;           // the click, canvas units
    int answer;
    int foundCode;
    std::vector<int> added;
  } cases[] = {
      {{1920, 0, 1920, 960, 2, 2000}, 192, 48, mb::Yes, 12000, {1880, 0, 1880, 960, 2, 22000, 0}},
      {{1920, 0, 1920, 960, 2, 2000}, 192, 48, mb::No, 22000, {1960, 0, 1960, 960, 2, 12000, 0}},
      {{0, 960, 960, 960, 2, 3000}, 48, 96, mb::Yes, 13000, {0, 1000, 960, 1000, 2, 23000, 0}},
      {{0, 960, 960, 960, 302, 3105}, 48, 96, mb::No, 23105, {0, 920, 960, 920, 2, 13105, 0}},
      {{1000, 1000, 1300, 1400, 2, 2000}, 115, 120, mb::Yes, 12000, {968, 1024, 1268, 1424, 2, 22000, 0}},
      // A sash that starts at x = 0 is found like any other.
      {{0, 0, 0, 960, 2, 4000}, 0, 48, mb::Yes, 14000, {-40, 0, -40, 960, 2, 24000, 0}},
  };
  for (const auto& c : cases) {
    initPlanTables(st);
    putElem(1, c.sash);
    ui.answers = {c.answer};
    ui.boxes.clear();
    point(24, 0, c.cx, c.cy);
    ASSERT_EQ(count(), 2) << c.sash[0];
    EXPECT_EQ(st.PlanElemTbl(6, 1, 1), c.foundCode);
    EXPECT_EQ(elem(2), c.added);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("取付け方向"));
    EXPECT_EQ(ui.boxes[0].text, c.sash[0] == c.sash[2] ? QStringLiteral("◎取付け方向は左側ですか？")
                                                        : QStringLiteral("◎取付け方向は下側ですか？"));
    EXPECT_EQ(host.drawn.back(), 2);
  }
}

TEST_F(DrawingExecutor, InnerSashOffEverySashDoesNothing) {
  putElem(1, {0, 0, 960, 0, 1, 0});       // a wall
  putElem(2, {0, 480, 960, 480, 2, 2000});  // a sash, clicked beside
  point(24, 0, 48, 49);
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(DrawingExecutor, InnerSashRefusedLeavesTheFoundSashAlone) {
  putElem(1, {0, 960, 960, 960, 2, 3000});
  putElem(2, {0, 1000, 960, 1000, 2, 23000});
  ui.answers = {mb::Yes};
  point(24, 0, 48, 96);  // the partner exists already: a duplicate
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(st.PlanElemTbl(6, 1, 1), 3000);

  st.PlanElemCnt(1) = 3001;
  ui.answers = {mb::No};
  point(24, 0, 48, 96);  // full floor
  EXPECT_EQ(st.PlanElemTbl(6, 1, 1), 3000);
  EXPECT_EQ(ui.boxes.back().title, QStringLiteral("平面図入力エラー"));
}

TEST_F(DrawingExecutor, InnerSashPushedOutOfRangeIsRefused) {
  putElem(1, {-32750, 0, -32750, 960, 2, 2000});
  ui.answers = {mb::Yes, mb::Ok};
  point(24, 0, -3275, 48);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(st.PlanElemTbl(6, 1, 1), 2000);
  EXPECT_EQ(ui.boxes.back().title, QStringLiteral("エラー確認"));
}
