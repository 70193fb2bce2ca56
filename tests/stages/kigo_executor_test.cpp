// The CG symbol stage's executor: the input frame, the CG panel placement of
// every type, dimension lines and the capacity of both tables.
#include <cmath>

#include "stages/cgsymbols/kigostate.h"
#include "kigo_fixture.h"

namespace hx::test {
namespace {

using Kigo = KigoFixture;
// P is shorthand for the panel placement command.
constexpr int P = kigocmd::Panel;

// The prompt depends on all three of command, point kind and step. For command 0, point kind 5
// asks for a single placement point, while kind 1 or 3 asks step by step for the width and then
// the end. Commands 15, 18, 19 and 50 give no prompt.
TEST(KigoPrompt, TextsByCommandAndStep) {
  struct Case {
    int cmd, kind, step;
    const char* text;
  } const cases[] = {
      {0, 5, 0, "CGパネルの配置位置を指示してください。"},
      {0, 1, 0, "CGパネルの幅の１点目を指示してください。"},
      {0, 3, 1, "CGパネルの幅の２点目を指示してください。"},
      {0, 3, 2, "CGパネルの終点を指示してください。"},
      {11, 3, 0, "寸法線の始点を指示してください。"},
      {11, 3, 1, "寸法線の終点を指示してください。"},
      {11, 3, 2, "引出線を延ばす位置を指示してください。"},
      {13, 0, 0, "削除する記号を指示してください。"},
      {14, 2, 0, "削除する領域の対角の始点を指示してください。"},
      {14, 2, 1, "削除する領域の対角の終点を指示してください。"},
      {16, 2, 0, "切り取りする領域の対角の始点を指示してください。"},
      {16, 2, 1, "切り取りする領域の対角の終点を指示してください。"},
      {18, 2, 0, ""},
      {19, 0, 0, ""},
      {15, 5, 0, ""},
      {50, 5, 0, ""},
  };
  for (const Case& c : cases) {
    // A fresh state for each case means only these three fields vary between cases.
    CanvasState s;
    s.CurCmd = int16_t(c.cmd), s.CurPtKind = int16_t(c.kind), s.CurStep = int16_t(c.step);
    EXPECT_EQ(KigoPromptText(s), QString::fromUtf8(c.text)) << c.cmd << " " << c.step;
  }
}

TEST_F(Kigo, InputFrameRoundsIgnoresShortInputsAndWidensCoincidingPanelPoints) {
  // Canvas 12.25 and 12.75 become 122 and 128 (halves to even).
  run(P, 1, {{12.25, 12.75}, {30, 12.75}});
  EXPECT_EQ(panelAt(1)[0], 122);
  EXPECT_EQ(panelAt(1)[1], 128);
  // Two points less than 2 canvas units apart on both axes: nothing, silently.
  for (int cmd : {0, 11, 14, 16, 18}) {
    // run() puts the first two points in PtX/PtY 1 and 2 and the last one in Pick. Here (10, 10)
    // and (11, 11.5) differ by 1 and 1.5, which is under 2 on both axes.
    run(cmd, cmd == 11 || cmd == 0 ? 3 : 2, {{10, 10}, {11, 11.5}, {11, 11.5}});
    EXPECT_EQ(st.CgPanelCnt(1), 1) << cmd;
    EXPECT_EQ(st.KigoElemCnt(1), 1) << cmd;
  }
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_EQ(count('H'), 0);
  // A panel whose points coincide gets the width box's width along x.
  run(P, 1, {{10, 20}, {10, 20}});
  EXPECT_EQ(panelAt(2)[0], 93);
  EXPECT_EQ(panelAt(2)[2], 107);
  EXPECT_EQ(panelAt(2)[1], 200);
  // A one-point column at the canvas origin is a column there, not a widened point.
  st.FormKigo.Option3 = kigotype::ColumnV;
  // A single point at the origin with kind 5 gives x from -24 to 24, not the widening used for
  // coinciding points.
  run(P, 5, {{0, 0}});
  EXPECT_EQ(panelAt(3)[0], -24);
  EXPECT_EQ(panelAt(3)[2], 24);
}

// In each case, all points but the last go to PtX/PtY from index 1 and the last becomes the pick.
// fields holds the ten expected panel values, and clear sets Check1.
struct PlaceCase {
  const char* name;
  int type;
  bool clear;
  int ptKind;
  std::vector<std::pair<double, double>> pts;
  std::array<float, 10> fields;
  const char* file;  // "pic", "dxf" or the colour text
};

TEST_F(Kigo, EachPanelTypeBecomesOneEntry) {
  st.DxfFile = QStringLiteral("C:\\parts\\chair.dxf");
  const double box[8] = {0, 2, 12.5, 3, -4, 5, -120, 60};
  // box[0] is unused. PartBox(6) and PartBox(7) are -120 and 60, the same values the DXF case
  // writes into PtX(1) and PtY(1).
  for (int i = 1; i <= 7; ++i) st.PartBox(i) = box[i];
  const PlaceCase cases[] = {
      {"upright", kigotype::Upright, false, 1, {{10, 20}, {110, 20}},
       {100, 200, 1100, 200, 3500, 3500, 500, 500, 1, 25}, "pic"},
      {"upright, clear", kigotype::Upright, true, 1, {{110, 20}, {10, 20}},
       {1100, 200, 100, 200, 3500, 3500, 500, 500, 3, 1}, "pic"},
      {"flat, edge along y", kigotype::Flat, false, 3, {{100, 100}, {100, 300}, {250, 180}},
       {1000, 2000, 2500, 2000, 3792, 25, 500, 500, 2, 25}, "pic"},
      {"flat, oblique edge", kigotype::Flat, true, 3, {{0, 0}, {100, 100}, {80, 0}},
       {500, 500, 900, 100, 2681, 1, 500, 500, 4, 1}, "pic"},
      {"flat, oblique edge, side beyond", kigotype::Flat, false, 3, {{100, 100}, {0, 0}, {120, 20}},
       {500, 500, 1000, 0, 2681, 25, 500, 500, 2, 25}, "pic"},
      {"triangle", kigotype::Triangle, false, 3, {{0, 0}, {100, 0}, {50, 80.25}},
       {0, 0, 1000, 0, 500, 500, 500, 802.5f, 8, 25}, "pic"},
      {"column", kigotype::ColumnV, false, 5, {{200, 300}},
       {1976, 3000, 2024, 3000, 3500, 3500, 500, 500, 5, 90}, " 13434828"},
      {"3D-DXF part", kigotype::Dxf, false, 5, {{400, 200}},
       {4000, 1400, 5200, 2000, 20125, 30, -40, 50, 7, 500}, "dxf"},
  };
  int n = 0;
  for (const PlaceCase& c : cases) {
    st.FormKigo.Option3 = c.type;
    st.FormKigo.Check1 = c.clear;
    // This packs 204, 255, 204 into one value: 204 + 65280 + 13369344 = 13434828. The column case
    // expects that number as its file text.
    st.FormKigo.Picture2 = 204 + 256 * 255 + 65536 * 204;
    st.CurCmd = P;
    st.CurPtKind = int16_t(c.ptKind);
    for (size_t i = 0; i + 1 < c.pts.size(); ++i) st.PtX(int(i) + 1) = float(c.pts[i].first), st.PtY(int(i) + 1) = float(c.pts[i].second);
    st.PickX = float(c.pts.back().first), st.PickY = float(c.pts.back().second);
    if (c.type == kigotype::Dxf) st.PtX(1) = -120, st.PtY(1) = 60;
    drawn.clear();
    KigoInput(st, ui, view);
    ++n;
    ASSERT_EQ(st.CgPanelCnt(1), n) << c.name;
    const auto f = panelAt(n);
    for (size_t k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(f[k], c.fields[k]) << c.name << " field " << k + 1;
    const QString file = QString::fromUtf8(c.file);
    EXPECT_EQ(st.CgPanelFile(1, n), file == u"pic" ? st.PanelPic : file == u"dxf" ? st.DxfFile : file) << c.name;
    // The settle, croff and panel draws happen in that order. The panel is drawn while CurStep
    // holds the new index n, and the step is back to 0 afterwards.
    EXPECT_EQ(drawn, (std::vector<Drawn>{{'S', 0}, {'C', 0}, {'P', n}})) << c.name;
    EXPECT_EQ(st.CurStep, 0);
  }
}

TEST_F(Kigo, BeamsLevelAndSloped) {
  st.FormKigo.Option3 = kigotype::ColumnH;
  // Text1[6] holds 105, which is stored as field 10. In the level case, fields 5 and 6 are each
  // low height plus 105.
  st.FormKigo.Text1[6] = QStringLiteral("105");
  struct Case {
    int l1, l2;
    double length;  // canvas units along x
    std::array<float, 4> heights;  // fields 5-8
  } const cases[] = {
      {2400, 2400, 100, {2505, 2505, 2400, 2400}},
      {2400, 3000, 192, {2505, 3105, 2400, 3000}},  // 3640 mm: t = 105
      {3000, 2400, 96, {3106, 2505, 3000, 2399}},   // 1820 mm: t = cut(105 / 3640 × 3689.1) = 106
  };
  int n = 0;
  for (const Case& c : cases) {
    heights(0, 0, c.l1, c.l2);
    run(P, 1, {{0, 0}, {c.length, 0}});
    ++n;
    const auto f = panelAt(n);
    EXPECT_EQ((std::array<float, 4>{f[4], f[5], f[6], f[7]}), c.heights) << c.l1 << "-" << c.l2;
    EXPECT_EQ(f[8], 6);
    EXPECT_EQ(f[9], 105);
  }
  // A beam of no length is refused with a message: the width box gives the
  // coinciding points no width.
  st.FormKigo.Text1[4] = QStringLiteral("0");
  run(P, 1, {{10, 10}, {10, 10}});
  EXPECT_EQ(st.CgPanelCnt(1), n);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kigoZeroBeamMsg());
}

TEST_F(Kigo, TypedFractionsBecomeWholeMillimetresThatTheListKeeps) {
  struct Case {
    int type;
    bool clear;
    const char* text;
    float stored;
  } const cases[] = {
      {kigotype::Upright, false, "12.5", 12}, {kigotype::Upright, false, "13.5", 14},
      {kigotype::Flat, true, "2.7", 3},       {kigotype::ColumnV, false, "90.4", 90},
      {kigotype::Upright, false, "x", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The model is reset for each case so that the type, the check and the boxes from earlier
    // cases do not leak in.
    st.FormKigo = KigoPanelModel{};
    st.FormKigo.Option3 = c.type;
    st.FormKigo.Check1 = c.clear;
    // The value is typed into box 6 for a column, box 5 for a clear panel and box 4 otherwise.
    // Rounding is half to even: 12.5 becomes 12, 13.5 becomes 14, 2.7 becomes 3, and "x" becomes
    // 0.
    st.FormKigo.Text1[c.type == kigotype::ColumnV ? 6 : c.clear ? 5 : 4] = QString::fromLatin1(c.text);
    if (c.type == kigotype::Flat) run(P, 3, {{0, 0}, {0, 50}, {40, 20}});
    else if (c.type == kigotype::ColumnV) run(P, 5, {{50, 50}});
    else run(P, 1, {{0, 0}, {50, 0}});
    ++n;
    EXPECT_EQ(panelAt(n)[9], c.stored) << c.text;
    if (c.type == kigotype::Flat) {
      EXPECT_EQ(panelAt(n)[5], c.stored);
    }
  }
  // Field 10 comes back from the list as placed.
  const PlanTables before = st;
  const QByteArray list = buildCgk(st, st.AppDir);
  resetPanelTables(st);
  loadPanelBytes(st, list, st.AppDir);
  ASSERT_EQ(st.CgPanelCnt(1), n);
  // After writing the list out and reading it back, field 10 returns as placed, except that a
  // stored 0 comes back as 25.
  for (int i = 1; i <= n; ++i) EXPECT_EQ(st.CgPanelTbl(10, 1, i), before.CgPanelTbl(10, 1, i) == 0 ? 25 : before.CgPanelTbl(10, 1, i)) << i;
}

TEST_F(Kigo, FullFloorsTakeNothingMoreAndSayOnce) {
  // One panel slot is left. The first placement takes it at 2999, and the second is refused with a
  // single OK/exclamation box and no panel draw.
  st.CgPanelCnt(1) = 2998;
  run(P, 1, {{0, 0}, {50, 0}});
  EXPECT_EQ(st.CgPanelCnt(1), 2999);
  EXPECT_EQ(panelAt(2999)[8], 1);
  drawn.clear();
  run(P, 1, {{0, 0}, {50, 0}});
  EXPECT_EQ(st.CgPanelCnt(1), 2999);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kigoFullMsg());
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("確認"));
  EXPECT_EQ(ui.boxes[0].style, mb::OkOnly + mb::Exclamation);
  EXPECT_EQ(count('P'), 0);

  // A dimension line on a floor with room for three elements keeps them.
  st.KigoElemCnt(1) = 4498;
  // From 4498, the three new elements fill exactly up to 4501 with no second full message. Each
  // element is drawn, giving three 'K' draws.
  run(kigocmd::Dimension, 3, {{0, 0}, {96, 0}, {0, 30}});
  EXPECT_EQ(st.KigoElemCnt(1), 4501);
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(count('K'), 3);
}

// Each dimension adds six elements: two kind-7284 marks at the ends, the kind-4 measured line, two
// kind-4 extension lines out to the side point's offset, and a kind-10 value at the midpoint.
// Entering the same line right to left gives the same six elements. The midpoint of 0 and 25 is
// truncated to 12.
TEST_F(Kigo, DimensionLinesMeasureInMillimetres) {
  struct Case {
    const char* name;
    std::array<double, 6> pts;  // first, second and side point (canvas units)
    std::array<std::array<int, 5>, 6> elems;
  } const cases[] = {
      {"horizontal 960",
       {0, 0, 96, 0, 50, 30},
       {{{0, 0, 20, 0, 7284}, {960, 0, 20, 0, 7284}, {0, 0, 960, 0, 4}, {0, 0, 0, 300, 4}, {960, 0, 960, 300, 4},
         {480, 0, 20, 182, 10}}}},
      {"horizontal, right to left",
       {96, 0, 0, 0, 50, 30},
       {{{0, 0, 20, 0, 7284}, {960, 0, 20, 0, 7284}, {0, 0, 960, 0, 4}, {0, 0, 0, 300, 4}, {960, 0, 960, 300, 4},
         {480, 0, 20, 182, 10}}}},
      {"vertical 480, bottom to top",
       {10, 48, 10, 0, -20, 7},
       {{{100, 0, 20, 0, 7284}, {100, 480, 20, 0, 7284}, {100, 0, 100, 480, 4}, {-200, 0, 100, 0, 4},
         {-200, 480, 100, 480, 4}, {100, 240, 10, 91, 10}}}},
      {"odd sum of x",
       {0, 0, 2.5, 0, 0, 10},
       {{{0, 0, 20, 0, 7284}, {25, 0, 20, 0, 7284}, {0, 0, 25, 0, 4}, {0, 0, 0, 100, 4}, {25, 0, 25, 100, 4},
         {12, 0, 27, 4, 10}}}},
      {"below 10 mm",
       {0, 0, 0.5, 5, 0, 10},
       {{{0, 0, 20, 0, 7284}, {5, 50, 20, 0, 7284}, {0, 0, 5, 50, 4}, {0, 0, 0, 100, 4}, {5, 0, 5, 100, 4},
         {2, 0, 29, 0, 10}}}},
      {"slanted",
       {50, 40, 0, 0, 0, -10},
       {{{0, 0, 20, 0, 7284}, {500, 400, 20, 0, 7284}, {0, 0, 500, 400, 4}, {0, -100, 0, 0, 4},
         {500, -100, 500, 0, 4}, {250, 0, 27, 94, 10}}}},
  };
  for (const Case& c : cases) {
    // first is the count before the command, so each case checks only the six slots it appends.
    const int first = st.KigoElemCnt(1);
    run(kigocmd::Dimension, 3, {{c.pts[0], c.pts[1]}, {c.pts[2], c.pts[3]}, {c.pts[4], c.pts[5]}});
    ASSERT_EQ(st.KigoElemCnt(1), first + 6) << c.name;
    for (int k = 0; k < 6; ++k) {
      const auto e = elemAt(first + k);
      EXPECT_EQ((std::array<int, 5>{e[0], e[1], e[2], e[3], e[4]}), c.elems[size_t(k)]) << c.name << " element " << k;
    }
  }
}

}  // namespace
}  // namespace hx::test
