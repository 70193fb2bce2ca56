// The roof stage's executor driven headless: each command's clicks into the
// work tables and the roof tables, the panel's values and their ranges, the
// prompts, the content display with the kind change, and the deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "base/uiport.h"
#include "base/vb.h"
#include "canvas/primitives.h"
#include "canvas/roofglyph.h"
#include "platform/mainframe.h"
#include "roof_fixture.h"
#include "stages/roof/yaneinput.h"
#include "stages/roof/yanemsg.h"
#include "stages/roof/yanepanel.h"
#include "support/expect_diag.h"

namespace hx::test {
namespace {

// A canvas on which one line, the n-th drawn after arming, fails once as a
// failing device would.
class FailingCanvas : public RecordingPictureBox {
 public:
  void failLine(int n) {
    failAt_ = n;
    count_ = 0;
  }
  void line(double x1, double y1, double x2, double y2, QRgb c) override {
    if (failAt_ > 0 && ++count_ == failAt_) {
      failAt_ = 0;
      raise(err::DeviceIO);
    }
    RecordingPictureBox::line(x1, y1, x2, y2, c);
  }

 private:
  int failAt_ = 0, count_ = 0;
};

class RoofInput : public RoofFixture {
 protected:
  RoofInput() { load(); }

  void load() {
    YanePanel(st, frame, ui, {}).formLoad();
    pic.figures.clear();
  }
  YanePanel panel() { return YanePanel(st, frame, ui, {}); }
  void choose(int option) { panel().option1Click(option); }
  void run() { YaneInput(st, ui, frame, pic).run(); }
  // One completing click at (x, y) in plan units, the first point of a line
  // or rectangle at (fx, fy).
  void click(int x, int y) {
    st.PickX = static_cast<float>(x / 10.0);
    st.PickY = static_cast<float>(y / 10.0);
    run();
  }
  void drag(int fx, int fy, int x, int y) {
    st.PtX(1) = static_cast<float>(fx / 10.0);
    st.PtY(1) = static_cast<float>(fy / 10.0);
    st.CurStep = 1;
    click(x, y);
  }
  // A closed polygon as the canvas hands it over.
  void polygon(const std::vector<Pt>& pts) {
    int i = 0;
    for (const Pt& p : pts) {
      ++i;
      st.PtX(i) = static_cast<float>(p[0] / 10.0);
      st.PtY(i) = static_cast<float>(p[1] / 10.0);
    }
    ++i;
    st.PtX(i) = st.PtX(1);
    st.PtY(i) = st.PtY(1);
    st.CurStep = static_cast<int16_t>(i);
    st.PickX = st.PtX(1);
    st.PickY = st.PtY(1);
    run();
  }
  // The points stored below the write slot (before the ring wraps).
  std::vector<Pt> snapPoints() const {
    std::vector<Pt> v;
    for (int i = 1; i < st.RoofPtCnt(1); ++i) v.push_back({st.RoofPt(1, i), st.RoofPt(2, i)});
    return v;
  }
  // A live tile line of the floor along x, away from the face's outline.
  int tileAt(int x) const {
    for (int j = 1; j < st.RoofCnt(2); ++j)
      if (st.RoofAuxTbl(7, j) != 0 && st.RoofAuxTbl(1, j) == x && st.RoofAuxTbl(4, j) == x) return j;
    return 0;
  }
  std::vector<Figure> figs(Figure::Kind k, DrawStyle style = DrawStyle::Solid) const {
    std::vector<Figure> v;
    for (const Figure& f : pic.figures)
      if (f.kind == k && (k != Figure::Line || f.style == style)) v.push_back(f);
    return v;
  }
  // A 1920 x 960 eave-based face, its long side y = 0 picked.
  void rectangleFace(int ox = 0, int oy = 0) {
    choose(3);
    polygon({{ox, oy}, {ox + 1920, oy}, {ox + 1920, oy + 960}, {ox, oy + 960}});
    click(ox + 960, oy);
  }

  MainFrame frame;
  FailingCanvas pic;
};

TEST_F(RoofInput, PromptsByCommandAndStep) {
  const struct {
    int cmd, step, kind;
    const char* want;
  } cases[] = {
      {0, 0, 2, "◎軒の対角の始点を指示して下さい｡"},
      {0, 1, 2, "◎軒の対角の終点を指示して下さい｡"},
      {1, 0, 1, "◎線の始点を指示して下さい｡"},
      {2, 1, 1, "◎線の終点を指示して下さい｡"},
      {3, 0, 6, "◎屋根の線の始点を指示して下さい｡"},
      {3, 1, 6, "◎屋根の線の２点目を指示して下さい｡"},
      {6, 2, 6, "◎屋根の線の 3点目を指示して下さい｡"},
      {5, 3, 6, "◎屋根の線の 4点目を指示して下さい｡"},
      {3, 5, 7, "◎軒先の線を指示して下さい｡"},
      {4, 5, 7, "◎棟の線を指示して下さい｡"},
      {5, 5, 7, "◎軒先の線を指示して下さい｡"},
      {7, 0, 0, "◎設定内容を表示する線を指示して下さい｡"},
      {8, 0, 0, "◎削除する屋根面の線を指示して下さい｡"},
  };
  for (const auto& c : cases) {
    st.CurCmd = static_cast<int16_t>(c.cmd), st.CurStep = static_cast<int16_t>(c.step);
    st.CurPtKind = static_cast<int16_t>(c.kind);
    YaneMsg(st, frame);
    EXPECT_EQ(frame.Msg, QString::fromUtf8(c.want)) << c.cmd << "/" << c.step;
  }
}

TEST_F(RoofInput, PanelLoadsItsDefaultsAndChoosesCommands) {
  const YanePanelModel& p = st.FormYane;
  EXPECT_EQ(p.Text1[0], "3000");
  EXPECT_EQ(p.Text1[1], "910");
  EXPECT_EQ(p.Text1[2], "4.0");
  EXPECT_EQ(p.Text1[3], "3000");
  EXPECT_EQ(p.Label3[3], "0.0");
  EXPECT_FALSE(p.Command1Enabled);
  EXPECT_EQ(st.CurCmd, 0);
  EXPECT_EQ(st.CurPtKind, 2);
  const struct {
    int option, combo2, cmd, kind;
  } cases[] = {{1, 0, 1, 1}, {2, 0, 2, 1}, {3, 0, 3, 6}, {3, 1, 4, 6}, {3, 3, 6, 6}, {4, 0, 7, 0}, {5, 0, 8, 0},
               {0, 0, 0, 2}};
  for (const auto& c : cases) {
    st.FormYane.Combo2 = c.combo2;
    choose(c.option);
    EXPECT_EQ(st.CurCmd, c.cmd) << c.option;
    EXPECT_EQ(st.CurPtKind, c.kind) << c.option;
  }
  // A roof base switches to the face input of that base and its fields.
  panel().combo2Click(1);
  EXPECT_EQ(st.CurCmd, 4);
  EXPECT_TRUE(p.ridgeBoxShown);
  EXPECT_EQ(p.heightCaption, "棟高");
  panel().combo2Click(3);
  EXPECT_EQ(st.CurCmd, 6);
  EXPECT_FALSE(p.pitchShown);
  // The same option again keeps the points collected.
  st.CurStep = 3;
  choose(3);
  EXPECT_EQ(st.CurStep, 3);
  EXPECT_EQ(frame.Msg, QStringLiteral("◎屋根の線の 4点目を指示して下さい｡"));
}

TEST_F(RoofInput, ValueBoxesKeepTheirRanges) {
  const struct {
    int box;
    const char* typed;
    bool ok;
    const char* after;
  } cases[] = {
      {1, "", true, "0"},          {0, "", false, "3000"},      {0, "1500", true, "1500"},
      {0, "20000", true, "20000"}, {0, "1499", false, "3000"},  {3, "20001", false, "3000"},
      {2, "1.0", true, "1.0"},     {2, "16.5", true, "16.5"},   {2, "0.9", false, "4.0"},
      {2, "16.6", false, "4.0"},   {2, "4.37", true, "4.4"},    {2, "5", true, "5.0"},
      {1, "0910", true, "910"},    {1, "2001", false, "910"},
  };
  for (const auto& c : cases) {
    load();
    choose(2);
    ui.beeps = 0;
    st.FormYane.Text1[static_cast<size_t>(c.box)] = QString::fromUtf8(c.typed);
    EXPECT_EQ(panel().text1LostFocus(c.box), c.ok) << c.box << " " << c.typed;
    EXPECT_EQ(st.FormYane.Text1[static_cast<size_t>(c.box)], QString::fromUtf8(c.after)) << c.typed;
    EXPECT_EQ(ui.beeps, c.ok ? 0 : 1) << c.typed;
    // A value put back shows its range and falls back to 軒出範囲表示.
    EXPECT_EQ(st.CurCmd, c.ok ? 2 : 0) << c.typed;
    EXPECT_EQ(frame.Msg.isEmpty(), c.ok) << c.typed;
  }
  // Falling back ends the input in progress on the canvas.
  int croffs = 0;
  YanePanelHooks h;
  h.croff = [&] { ++croffs; };
  YanePanel withCanvas(st, frame, ui, h);
  withCanvas.option1Click(3);
  croffs = 0;
  st.CurStep = 2;
  st.FormYane.Text1[2] = QStringLiteral("20");
  EXPECT_FALSE(withCanvas.text1LostFocus(2));
  EXPECT_EQ(croffs, 1);
  EXPECT_EQ(st.CurStep, 0);
  for (int key : {int('0'), int('9'), 8}) EXPECT_TRUE(YanePanel::text1KeyAllowed(0, key));
  EXPECT_TRUE(YanePanel::text1KeyAllowed(2, '.'));
  for (int key : {int('.'), int('a'), 0x30A2}) EXPECT_FALSE(YanePanel::text1KeyAllowed(1, key));
}

TEST_F(RoofInput, AClickChecksTheBoxesItsCommandReads) {
  // A box that never lost focus: the executor refuses the click as leaving the box would.
  choose(0);
  st.FormYane.Text1[1] = QStringLiteral("5000");
  drag(0, 0, 960, 960);
  EXPECT_EQ(st.RoofPtCnt(2), 0);
  EXPECT_TRUE(pic.figures.empty());
  EXPECT_EQ(st.FormYane.Text1[1], "910");
  EXPECT_EQ(frame.Msg, QStringLiteral("軒出寸法(0～2000mm)を入れて下さい。"));
  // A draft line reads no box: a bad pitch does not stop it.
  choose(2);
  st.FormYane.Text1[2] = QStringLiteral("99");
  drag(0, 0, 960, 0);
  EXPECT_EQ(snapPoints().size(), 2u);
  // The face input reads the pitch: back to the eave range, no outline kept.
  choose(3);
  polygon({{0, 0}, {960, 0}, {960, 960}});
  EXPECT_EQ(st.CurCmd, 0);
  EXPECT_EQ(st.FormYane.Text1[2], "4.0");
}

TEST_F(RoofInput, OverhangRunOnTheGridOfForty) {
  const struct {
    double mm;
    int module;
    float run;
  } cases[] = {{600, 1820, 320}, {910, 1820, 480}, {0, 1820, 0}, {1, 1820, 0}, {2000, 1820, 1040}, {37, 1820, 0},
               {38, 1820, 40}, {900, 2000, 440}};
  for (const auto& c : cases) EXPECT_EQ(overhangRun(c.mm, c.module), c.run) << c.mm;
}

TEST_F(RoofInput, EaveRangeStoresDrawsAndSnaps) {
  const struct {
    const char* overhang;
    std::array<int, 4> range;
  } cases[] = {{"0", {0, 0, 960, 480}}, {"600", {-320, -320, 1280, 800}}};
  for (const auto& c : cases) {
    load();
    resetRoofWork(st);
    st.FormYane.Text1[1] = QString::fromUtf8(c.overhang);
    drag(960, 480, 0, 0);  // dragged from the far corner
    ASSERT_EQ(st.RoofPtCnt(2), 1) << c.overhang;
    EXPECT_EQ((std::array<int, 4>{st.RoofSeg(1, 1), st.RoofSeg(2, 1), st.RoofSeg(3, 1), st.RoofSeg(4, 1)}), c.range);
    const auto boxes = figs(Figure::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].color, paletteColor(6));
    // Two centre lines and four diagonals, dotted.
    EXPECT_EQ(figs(Figure::Line, DrawStyle::Dot).size(), 6u);
    const auto pts = snapPoints();
    const auto [a, b, cc, d] = c.range;
    for (const Pt& p : std::vector<Pt>{{a, b}, {cc, b}, {a, d}, {cc, d}, {a, 240}, {480, b}, {240, 240}, {720, 240}})
      EXPECT_NE(std::find(pts.begin(), pts.end(), p), pts.end()) << c.overhang << " " << p[0] << "," << p[1];
    // Each new point marked once, light green.
    EXPECT_EQ(figs(Figure::Circle).size(), pts.size());
    EXPECT_EQ(figs(Figure::Circle)[0].color, paletteColor(10));
  }
  // A square offers its centre four times: stored and marked once.
  load();
  resetRoofWork(st);
  st.FormYane.Text1[1] = QStringLiteral("0");
  drag(0, 0, 960, 960);
  const auto pts = snapPoints();
  EXPECT_EQ(std::count(pts.begin(), pts.end(), Pt{480, 480}), 1);
}

TEST_F(RoofInput, TheHundredAndFirstEaveRangeIsRefused) {
  st.FormYane.Text1[1] = QStringLiteral("0");
  st.RoofPtCnt(2) = RoofSegSlots;
  drag(0, 0, 960, 960);
  EXPECT_EQ(st.RoofPtCnt(2), RoofSegSlots);
  EXPECT_TRUE(pic.figures.empty());
  EXPECT_TRUE(snapPoints().empty());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, roofSegFullMsg());
  EXPECT_EQ(ui.boxes[0].title, roofTitle());
}

TEST_F(RoofInput, EaveLinesAndDraftLines) {
  st.FormYane.Text1[1] = QStringLiteral("910");  // run 480
  choose(1);
  drag(960, 0, 0, 0);
  std::vector<Pt> want = {{-480, -480}, {1440, -480}, {-480, 480}, {1440, 480}};
  EXPECT_EQ(snapPoints(), want);
  EXPECT_EQ(figs(Figure::Line, DrawStyle::Dot).size(), 2u);
  // Sloping: parallel at the run's distance, reaching the run past each end.
  resetRoofWork(st);
  drag(0, 0, 960, 960);
  const auto pts = snapPoints();
  ASSERT_EQ(pts.size(), 4u);
  const double d = 480 / std::sqrt(2.0);
  EXPECT_EQ(pts[0], (Pt{int(std::lround(-d + d)), int(std::lround(-d - d))}));
  EXPECT_EQ(pts[1], (Pt{int(std::lround(960 + d + d)), int(std::lround(960 + d - d))}));
  // A draft line: its ends, light magenta, dotted light red.
  resetRoofWork(st);
  pic.figures.clear();
  choose(2);
  drag(100, 200, 300, 200);
  want = {{100, 200}, {300, 200}};
  EXPECT_EQ(snapPoints(), want);
  EXPECT_EQ(figs(Figure::Line, DrawStyle::Dot)[0].color, paletteColor(12));
  EXPECT_EQ(figs(Figure::Circle)[0].color, paletteColor(13));
  EXPECT_EQ(st.RoofCnt(1), 1);
}

TEST_F(RoofInput, SnapRingWrapsAndSkipsCopies) {
  YaneInput in(st, ui, frame, pic);
  in.RoofPtAdd(10, 0, 13);
  in.RoofPtAdd(20, 0, 13);
  in.RoofPtAdd(10, 0, 13);  // a copy of a lower slot: not added, not marked
  EXPECT_EQ(st.RoofPtCnt(1), 3);
  EXPECT_EQ(figs(Figure::Circle).size(), 2u);
  for (int i = 3; i <= 100; ++i) in.RoofPtAdd(i * 10, 0, 13);
  EXPECT_EQ(st.RoofPtCnt(1), 1);
  EXPECT_EQ(figs(Figure::Circle).size(), 100u);
  in.RoofPtAdd(5000, 0, 13);  // the 101st distinct point takes slot 1
  EXPECT_EQ(st.RoofPt(1, 1), 5000);
  EXPECT_EQ(st.RoofPtCnt(1), 2);
  // Only the slots below the write slot are compared: a point held higher
  // up is added again.
  in.RoofPtAdd(50, 0, 13);
  EXPECT_EQ(st.RoofPt(1, 2), 50);
  EXPECT_EQ(st.RoofPtCnt(1), 3);
}

TEST_F(RoofInput, CrossingsOfEaveRanges) {
  struct Case {
    const char* name;
    std::array<int, 4> older, newer;
    std::vector<Pt> points;  // snap points added by the pass
    size_t guides;           // distinct dotted segments
  };
  const std::vector<Case> cases = {
      {"L-shaped overlap", {50, 50, 150, 150}, {0, 0, 100, 100}, {{100, 50}, {50, 100}}, 1},
      {"inside", {0, 0, 1000, 1000}, {100, 100, 200, 200}, {}, 0},
      {"sharing an edge", {0, 0, 100, 100}, {100, 0, 200, 100}, {}, 0},
      {"upright bar of a cross", {0, 400, 1000, 600}, {400, 0, 600, 1000},
       {{400, 400}, {400, 600}, {600, 400}, {600, 600}, {500, 500}}, 4},
  };
  for (const Case& c : cases) {
    resetRoofWork(st);
    pic.figures.clear();
    for (int f = 0; f < 4; ++f) {
      st.RoofSeg(f + 1, 1) = static_cast<int16_t>(c.older[static_cast<size_t>(f)]);
      st.RoofSeg(f + 1, 2) = static_cast<int16_t>(c.newer[static_cast<size_t>(f)]);
    }
    st.RoofPtCnt(2) = 2;
    YaneInput(st, ui, frame, pic).EaveCrossGuides();
    auto pts = snapPoints(), want = c.points;
    std::sort(pts.begin(), pts.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(pts, want) << c.name;
    std::set<std::array<double, 4>> segments;
    for (const Figure& g : figs(Figure::Line, DrawStyle::Dot)) {
      EXPECT_EQ(g.color, paletteColor(12)) << c.name;
      std::array<double, 4> e{g.x1, g.y1, g.x2, g.y2};
      if (std::make_pair(e[2], e[3]) < std::make_pair(e[0], e[1])) e = {g.x2, g.y2, g.x1, g.y1};
      segments.insert(e);
    }
    EXPECT_EQ(segments.size(), c.guides) << c.name;
  }
}

TEST_F(RoofInput, SlopedFaceInTwoClicksThenItsKinds) {
  rectangleFace();
  // The outline in red first, then the lines.
  EXPECT_EQ(figs(Figure::Line)[0].color, paletteColor(4));
  // Eave 3000 + 500 mm is code 4304; the tips lie 910 mm × 0.4 lower (192),
  // the ridge 960 × 0.4 higher than the tips (384).
  const std::vector<LineRow> want = {{0, 0, 4496, 1920, 0, 4496, 101},
                                     {1920, 0, 4496, 1920, 960, 4112, 102},
                                     {0, 960, 4112, 1920, 960, 4112, 103},
                                     {0, 0, 4496, 0, 960, 4112, 102}};
  EXPECT_EQ(lines(), want);
  EXPECT_EQ(st.RoofCnt(3), 2);
  EXPECT_GT(st.RoofCnt(2), 1);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(st.CurPtKind, 6);
  // Stored lines are drawn at once, the eave in its own colour.
  EXPECT_TRUE(std::any_of(pic.figures.begin(), pic.figures.end(),
                          [](const Figure& f) { return f.kind == Figure::Line && f.color == fasciaColor(); }));
  // Field 8 keeps the overhang and the floor, field 9 the eave height from the ground.
  EXPECT_EQ(st.RoofLineTbl(8, 1), 9101);
  EXPECT_EQ(st.RoofLineTbl(9, 1), 3500);
}

TEST_F(RoofInput, FaceThatComesToNothingStartsANewOne) {
  choose(3);
  // Closes after two edges: no line; back to polygon input with a beep.
  polygon({{0, 0}, {960, 0}});
  EXPECT_EQ(st.CurPtKind, 7);
  ui.beeps = 0;
  click(480, 0);
  EXPECT_EQ(st.RoofCnt(1), 1);
  EXPECT_EQ(st.CurPtKind, 6);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_GE(ui.beeps, 1);
  // A reference click on no edge keeps the face waiting.
  polygon({{0, 0}, {960, 0}, {960, 960}});
  click(5000, 5000);
  EXPECT_EQ(st.CurPtKind, 7);
  click(960, 480);
  EXPECT_EQ(st.RoofCnt(1), 4);
  // Refused for capacity: told once, then a new face.
  st.RoofCnt(3) = 101;
  ui.boxes.clear();
  polygon({{0, 2000}, {960, 2000}, {960, 2960}});
  click(480, 2000);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, roofFullMsg());
  EXPECT_EQ(st.CurPtKind, 6);
  EXPECT_EQ(st.RoofCnt(1), 4);
}

TEST_F(RoofInput, FlatFaceAndRidgeBase) {
  panel().combo2Click(3);
  polygon({{0, 0}, {960, 0}, {960, 960}, {0, 960}});
  ASSERT_EQ(st.RoofCnt(1), 5);
  // Eave height 3000 + 500 at the module of 1820.
  for (const LineRow& l : lines()) EXPECT_EQ(l[2], heightCode(3500, 1820));
  EXPECT_EQ(st.CurStep, 0);
  // 棟基準 stores an overhang of 1 mm whatever the box says.
  panel().combo2Click(1);
  st.FormYane.Text1[3] = QStringLiteral("6000");
  polygon({{2000, 0}, {3920, 0}, {3920, 960}, {2000, 960}});
  click(2960, 0);
  ASSERT_EQ(st.RoofCnt(1), 9);
  EXPECT_EQ(st.RoofLineTbl(8, 5), 11);
  EXPECT_EQ(st.RoofLineTbl(3, 5), heightCode(6500, 1820));
}

TEST_F(RoofInput, ContentDisplayAndKindChange) {
  rectangleFace();
  // The eave at y = 0: a click one canvas unit beside it.
  st.FormYane.Option1 = 4;
  choose(4);
  ui.beeps = 0;
  click(960, 10);
  const YanePanelModel& p = st.FormYane;
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(st.ReqMode, 1);
  EXPECT_EQ(st.EdgeKind, 1);
  EXPECT_TRUE(p.Command1Enabled);
  EXPECT_EQ(p.Label3[0], "鼻隠し");
  EXPECT_EQ(p.Label3[3], "0.0");
  EXPECT_EQ(p.Label3[4], "3000");
  EXPECT_EQ(p.Label3[5], "910");
  // The verge at x = 1920 rises by the pitch: 4 寸.
  click(1920, 480);
  EXPECT_EQ(p.Label3[0], "破風");
  EXPECT_EQ(p.Label3[3], "4.0");
  // The dialog offers the rest of its group.
  const YchState d = YchLoad(st.EdgeKind);
  EXPECT_EQ(d.current, "破風");
  EXPECT_EQ(d.enabled, (std::array<bool, 7>{false, false, false, false, true, true, true}));
  EXPECT_EQ(d.selected, 4);
  const int line = st.ReqMode;
  const int roof = st.RoofLineTbl(7, line) / 100;
  EXPECT_TRUE(YchChange(st, 5));
  EXPECT_EQ(st.RoofLineTbl(7, line), roof * 100 + 5);
  EXPECT_EQ(p.Label3[0], "入隅");
  // A level kind never goes to a sloped line.
  EXPECT_FALSE(YchChange(st, 0));
  // A tile line: 瓦線, no change possible, an empty overhang.
  const TileLine t = tileLine(st, tileAt(960));
  click(t.x1, (t.y1 + t.y2) / 2);
  EXPECT_EQ(p.Label3[0], "瓦線");
  EXPECT_EQ(p.Label3[5], "");
  EXPECT_FALSE(p.Command1Enabled);
  EXPECT_EQ(st.ReqMode, 0);
  // Empty canvas changes nothing and is silent.
  ui.beeps = 0;
  click(9000, 9000);
  EXPECT_EQ(p.Label3[0], "瓦線");
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(RoofInput, KindDialogByPickedKind) {
  const struct {
    int kind;
    std::array<bool, 7> enabled;
    int selected;
    const char* current;
  } cases[] = {
      {1, {false, true, true, false, false, false, false}, 1, "鼻隠し"},
      {3, {true, false, true, false, false, false, false}, 0, "棟"},
      {6, {true, true, false, false, false, false, false}, 0, "壁付"},
      {4, {false, false, false, true, false, true, true}, 3, "隅棟"},
      {7, {false, false, false, true, true, true, false}, 3, "昇壁付"},
      {9, {false, false, false, true, true, true, false}, 3, "昇壁付"},
  };
  for (const auto& c : cases) {
    const YchState s = YchLoad(c.kind);
    EXPECT_EQ(s.enabled, c.enabled) << c.kind;
    EXPECT_EQ(s.selected, c.selected) << c.kind;
    EXPECT_EQ(s.current, QString::fromUtf8(c.current)) << c.kind;
  }
}

TEST_F(RoofInput, HitTestsNearAndFarFromLines) {
  // Roof lines: level, upright, shallow, steep; a tile line: level and steep.
  putLine({0, 0, 4304, 1000, 0, 4304, 101});     // 1
  putLine({0, 2000, 4304, 0, 3000, 4304, 201});  // 2
  putLine({2000, 0, 4304, 2100, 50, 4304, 301});  // 3
  putLine({4000, 0, 4304, 4100, 1000, 4304, 402});  // 4
  auto tile = [&](std::array<int, 4> e) {
    const int n = st.RoofCnt(2);
    const int v[9] = {e[0], e[1], 4304, e[2], e[3], 4304, 9, 1, 3000};
    for (int f = 0; f < 9; ++f) st.RoofAuxTbl(f + 1, n) = static_cast<int16_t>(v[f]);
    st.RoofCnt(2) = static_cast<int16_t>(n + 1);
  };
  tile({6000, 500, 7000, 500});
  tile({8000, 0, 8100, 1000});
  const struct {
    int x, y;
    int roof, tileLine;
  } cases[] = {
      {1010, 0, 1, 0},    {1011, 0, 0, 0},    {500, -10, 1, 0},  {500, 11, 0, 0},    // level, reach 10
      {0, 3010, 2, 0},    {0, 3011, 0, 0},    {10, 2500, 2, 0},                       // upright
      {2040, 1, 3, 0},    {2040, 19, 3, 0},   {2040, 39, 3, 0},  {2040, 40, 0, 0},   // shallow: y 20 at x 40
      {4050, 500, 4, 0},  {4069, 500, 4, 0},  {4070, 500, 0, 0},                     // steep: x 4050 at y 500
      {4050, -500, 0, 0}, {4105, 1050, 0, 0}, {4101, 1010, 4, 0},                    // not far along a steep line
      {6500, 500, 0, 1},  {6500, 501, 0, 0},  {7001, 500, 0, 0},                     // level tile: on it only
      {8050, 500, 0, 2},  {8050, 1001, 0, 0}, {8050, -1, 0, 0},                      // steep tile: its own length
  };
  for (const auto& c : cases) {
    const RoofPick p = RoofLinePick(st, c.x, c.y);
    EXPECT_EQ(p.roofLine, c.roof) << c.x << "," << c.y;
    EXPECT_EQ(p.tileLine, c.tileLine) << c.x << "," << c.y;
  }
  // Other floors and dead entries are never picked.
  st.RoofLineTbl(7, 1) = 0;
  EXPECT_EQ(RoofLinePick(st, 500, 0).roofLine, 0);
  st.CurFloor = 2;
  EXPECT_FALSE(RoofLinePick(st, 0, 2500).any());
}

TEST_F(RoofInput, DeletionTakesTheWholeRoofAndLeavesNoStalePick) {
  rectangleFace();
  rectangleFace(0, 2000);
  const int tiles1 = st.RoofCnt(2);
  ASSERT_EQ(st.RoofCnt(1), 9);
  // Pick a line of the second roof for the kind change.
  choose(4);
  click(960, 2000);
  ASSERT_EQ(st.ReqMode, 5);
  // Delete the first roof: the second moves down and becomes roof 1.
  choose(5);
  pic.figures.clear();
  click(1920, 480);
  EXPECT_EQ(st.RoofCnt(1), 5);
  EXPECT_LT(st.RoofCnt(2), tiles1);
  EXPECT_EQ(st.RoofCnt(3), 2);
  EXPECT_EQ(st.RoofLineTbl(7, 1) / 100, 1);
  EXPECT_EQ(st.RoofLineTbl(2, 1), 2000);
  // Painted out in white.
  EXPECT_FALSE(figs(Figure::Line).empty());
  for (const Figure& f : figs(Figure::Line)) EXPECT_EQ(f.color, paletteColor(15));
  // The old pick names no line any more.
  EXPECT_EQ(st.ReqMode, 0);
  EXPECT_FALSE(st.FormYane.Command1Enabled);
  const int before = st.RoofLineTbl(7, 5 - 4);
  EXPECT_FALSE(YchChange(st, 1));
  EXPECT_EQ(st.RoofLineTbl(7, 1), before);
  // A tile line alone, away from every roof line: marked dead, no packing.
  const int j = tileAt(960);
  ASSERT_GT(j, 0);
  const int count = st.RoofCnt(2);
  const TileLine t = tileLine(st, j);
  click(t.x1, (t.y1 + t.y2) / 2);
  EXPECT_EQ(st.RoofAuxTbl(7, j), 0);
  EXPECT_EQ(st.RoofCnt(2), count);
  EXPECT_EQ(st.RoofCnt(1), 5);
}

TEST_F(RoofInput, ContentAndDeletionOnEmptyCanvasDoNothing) {
  for (int option : {4, 5}) {
    choose(option);
    ui.beeps = 0;
    click(500, 500);
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_EQ(st.RoofCnt(1), 1);
    EXPECT_TRUE(pic.figures.empty());
  }
}

}  // namespace
}  // namespace hx::test

namespace hx::test {
namespace {

// "再試行" in the error box repeats the step that failed, not the whole
// command: after a failure in a later step, what the earlier steps stored
// and drew is there once, as after a run without the failure.
TEST_F(RoofInput, RetryRepeatsOnlyTheStepThatFailed) {
  const struct {
    const char* what;
    int cmd;
    int failAt;  // the line drawn by the completing click that fails
  } cases[] = {
      {"eave range, its first centre line", 0, 1},
      {"eave range, its last diagonal", 0, 6},
      {"roof face, the drawing of its third line", 3, 3},
      {"roof face, the drawing of a tile line", 3, 9},
  };
  using Shown = std::tuple<int, double, double, double, double, QRgb, int>;
  struct Outcome {
    std::vector<Shown> figures;
    std::vector<Pt> snaps;
    int ranges;
    std::vector<LineRow> lines;
    std::vector<TileRow> tiles;
    int roofs;
    bool operator==(const Outcome&) const = default;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto act = [&](int failAt) {
      init();
      load();
      ui.boxes.clear();
      st.FormYane.Text1[1] = QStringLiteral("600");
      if (c.cmd == 0) {
        pic.failLine(failAt);
        drag(0, 0, 1920, 960);
      } else {
        choose(3);
        polygon({{0, 0}, {1920, 0}, {1920, 960}, {0, 960}});
        pic.failLine(failAt);
        click(960, 0);
      }
      Outcome o{{}, snapPoints(), st.RoofPtCnt(2), lines(), tiles(), st.RoofCnt(3)};
      for (const Figure& f : pic.figures)
        o.figures.emplace_back(f.kind, f.x1, f.y1, f.x2, f.y2, f.color, int(f.style));
      return o;
    };
    const Outcome clean = act(0);
    ASSERT_TRUE(ui.boxes.empty());
    ui.answers = {mb::Retry};
    const Outcome retried = act(c.failAt);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認"));
    EXPECT_TRUE(ui.answers.empty());
    // The steps before the failed one ran once: one range, one face.
    EXPECT_EQ(retried.ranges, c.cmd == 0 ? 1 : 0);
    EXPECT_EQ(retried.lines.size(), c.cmd == 0 ? 0u : 4u);
    EXPECT_EQ(std::count_if(retried.figures.begin(), retried.figures.end(),
                            [](const Shown& f) { return std::get<0>(f) == Figure::Box; }),
              c.cmd == 0 ? 1 : 0);
    EXPECT_TRUE(retried == clean);
    EXPECT_EQ(retried.figures, clean.figures);
    EXPECT_EQ(retried.lines, clean.lines);  // the closing step derived the kinds
  }
}

}  // namespace
}  // namespace hx::test
