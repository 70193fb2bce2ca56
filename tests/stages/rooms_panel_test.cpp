/*
 * Covers the room panel and the room stage on a live canvas. The panel tests build HeyaPanel with
 * counting hooks and check how its option and combo clicks set CurCmd, CurPtKind and the prompt,
 * and how closing asks first. RoomOnCanvas wires a PlanCanvas, its PlanDraw and the room stage
 * together, so mouse moves and presses drive the stage and the recorded figures show what was
 * painted.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/state.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "platform/mainframe.h"
#include "stages/rooms/heyapanel.h"
#include "stages/rooms/roomstage.h"
#include "stages/rooms/stairs.h"
#include "support/scripted_ui.h"

using namespace hx;
using namespace hx::test;

// The prompt is built from the command group, the step and the point kind; stair commands 20 to 25
// use their own texts.
TEST(RoomPrompt, PiecesByCommandStepAndPointKind) {
  const struct {
    int cmd, step, kind;
    const char16_t* text;
  } cases[] = {
      {0, 0, 2, u"室名設定領域の対角の始点を指示して下さい。"},
      {5, 1, 2, u"室名設定領域の対角の終点を指示して下さい。"},
      {0, 0, 3, u"室名設定領域の１点目を指示して下さい。"},
      {19, 1, 3, u"室名設定領域の２点目を指示して下さい。"},
      {19, 2, 3, u"室名設定領域の３点目を指示して下さい。"},
      {20, 0, 3, u"階段の昇降口の始点を指示して下さい。"},
      {25, 1, 3, u"階段の昇降口の終点を指示して下さい。"},
      {22, 2, 3, u"階段領域の対角の３点目を指示して下さい。"},
      {26, 0, 2, u"削除する領域の対角の始点を指示して下さい。"},
      {26, 1, 2, u"削除する領域の対角の終点を指示して下さい。"},
      {27, 0, 0, u"室番設定する部屋を指示して下さい。"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HeyaPromptText(c.cmd, c.step, c.kind), QString::fromUtf16(c.text)) << c.cmd << " " << c.step;
}

TEST(RoomPanelLists, Entries) {
  const QStringList rooms = heyaRoomList();
  ASSERT_EQ(rooms.size(), 20);
  EXPECT_EQ(rooms[14], QStringLiteral("板の間"));
  const QStringList nos = heyaRoomNoList();
  ASSERT_EQ(nos.size(), 73);
  EXPECT_EQ(nos[0], QStringLiteral("なし"));
  EXPECT_EQ(nos[1], QStringLiteral("Ａ１"));
  EXPECT_EQ(nos[10], QStringLiteral("Ｂ１"));
  EXPECT_EQ(nos[72], QStringLiteral("Ｈ９"));
}

class RoomPanel : public ::testing::Test {
 protected:
  RoomPanel() {
    HeyaPanelHooks h;
    // The croff hook also sets CurStep to 0, which is how the tests can tell that an input in
    // progress was dropped.
    h.croff = [this] { ++croffs, st.CurStep = 0; };
    h.heimDsp = [this] { ++redraws; };
    h.zmset0 = [this] { ++zm0; };
    h.zmset1 = [this] { ++zm1; };
    panel = std::make_unique<HeyaPanel>(st, frame, ui, h);
    panel->formLoad();
    // Any croff calls made during formLoad are cleared, so each test counts only its own.
    croffs = 0;
  }
  AppState st;
  MainFrame frame;
  ScriptedUi ui;
  std::unique_ptr<HeyaPanel> panel;
  int croffs = 0, redraws = 0, zm0 = 0, zm1 = 0;
};

TEST_F(RoomPanel, LoadPutsTheStageIntoTheFirstRoomCommand) {
  EXPECT_EQ(st.CurCmd, 0);
  EXPECT_EQ(st.CurPtKind, 2);
  EXPECT_EQ(st.PanelNo, 2);
  EXPECT_EQ(zm0, 1);
  EXPECT_TRUE(frame.menus.checked(QStringLiteral("Fmenu20")));
  EXPECT_TRUE(frame.menus.enabled(QStringLiteral("Fmenu12")));
  EXPECT_TRUE(st.HeyaLetters);
  EXPECT_EQ(st.HeyaStepText, QStringLiteral("1"));
}

// Choosing the command already in force keeps the step; any real switch calls croff and sets the
// step back to 0.
TEST_F(RoomPanel, ModesSwitchCommandsAndDropTheInputInProgress) {
  st.CurStep = 1;
  panel->combo1Click(0);  // the command in force: the input stays
  EXPECT_EQ(st.CurStep, 1);
  EXPECT_EQ(croffs, 0);
  panel->option2Click(1);  // 三角 with the same room
  EXPECT_EQ(st.CurCmd, 0);
  EXPECT_EQ(st.CurPtKind, 3);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(croffs, 1);
  panel->option1Click(2);  // 部屋削除
  EXPECT_EQ(st.CurCmd, 26);
  EXPECT_EQ(st.CurPtKind, 2);
  EXPECT_EQ(frame.Msg, QStringLiteral("削除する領域の対角の始点を指示して下さい。"));
  panel->combo1Click(3);  // a room name brings back 室名設定
  EXPECT_EQ(st.HeyaMode, 0);
  EXPECT_EQ(st.CurCmd, 3);
  EXPECT_EQ(st.CurPtKind, 3);
  EXPECT_EQ(redraws, 0);
}

// Option 4 picks the stair shape but changes CurCmd only while option 1 is in stair mode; the
// choice made earlier does not carry over.
TEST_F(RoomPanel, StairShapesTakeEffectOnlyInStairMode) {
  panel->option4Click(4);
  EXPECT_EQ(st.CurCmd, 0);
  panel->option1Click(1);
  EXPECT_EQ(st.CurCmd, 24);
  EXPECT_EQ(st.CurPtKind, 3);
  panel->option4Click(1);
  EXPECT_EQ(st.CurCmd, 21);
  EXPECT_EQ(frame.Msg, QStringLiteral("階段の昇降口の始点を指示して下さい。"));
}

// Entering or leaving room-number mode redraws once each time; choosing it again while already in
// it does not redraw.
TEST_F(RoomPanel, RoomNumberModeRedrawsOnEnteringAndLeaving) {
  panel->option1Click(3);
  EXPECT_EQ(st.CurCmd, 27);
  EXPECT_EQ(st.CurPtKind, 0);
  EXPECT_EQ(redraws, 1);
  panel->option1Click(3);  // already there
  EXPECT_EQ(redraws, 1);
  panel->combo1Click(1);
  EXPECT_EQ(st.CurCmd, 1);
  EXPECT_EQ(redraws, 2);
}

// The first answer refuses the close and leaves PanelNo at 2; the second lets it close, and with
// UnloadOk set no further box is shown.
TEST_F(RoomPanel, ClosingAsksUnlessTheProgramCloses) {
  ui.answers = {mb::No};
  EXPECT_FALSE(panel->formUnload());
  EXPECT_EQ(st.PanelNo, 2);
  EXPECT_EQ(zm1, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Korvane の終了"));
  EXPECT_EQ(ui.boxes[0].style, mb::YesNo + mb::Question + mb::DefaultButton2);
  ui.answers = {mb::Yes};
  EXPECT_TRUE(panel->formUnload());
  EXPECT_EQ(st.PanelNo, 0);
  EXPECT_FALSE(frame.menus.checked(QStringLiteral("Fmenu20")));
  EXPECT_EQ(zm1, 1);
  st.UnloadOk = 1;
  EXPECT_TRUE(panel->formUnload());
  EXPECT_EQ(ui.boxes.size(), 2u);
}

// Key code 8 is BackSpace; every other non-digit is refused.
TEST(RoomPanelKeys, StepBoxTakesDigitsAndBackSpace) {
  EXPECT_TRUE(HeyaPanel::text1KeyAllowed('0'));
  EXPECT_TRUE(HeyaPanel::text1KeyAllowed('9'));
  EXPECT_TRUE(HeyaPanel::text1KeyAllowed(8));
  EXPECT_FALSE(HeyaPanel::text1KeyAllowed('a'));
  EXPECT_FALSE(HeyaPanel::text1KeyAllowed('-'));
}

// The stage on a canvas with the plan drawers, driven by mouse events.
class RoomOnCanvas : public ::testing::Test {
 protected:
  RoomOnCanvas() {
    st.RoomTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, MaxRooms});
    st.RoomCnt.redim(Range{1, 5});
    st.KigoElemTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, MaxKigoElems});
    st.KigoElemCnt.redim(Range{1, 5});
    st.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{1, MaxPlanElems});
    st.PlanElemCnt.redim(Range{1, 5});
    st.FloorArea.redim(Range{1, 5});
    for (int f = 1; f <= 5; ++f) st.RoomCnt(f) = 1, st.KigoElemCnt(f) = 1, st.PlanElemCnt(f) = 1;
    st.KihonSet.redim(Range{1, 15});
    st.KihonSet(8) = 105;
    st.ModuleLen = 1820;
    st.CurStage = 1;
    st.ScaleIdx = 6;
    // The raw pointer is kept before ownership moves into the canvas, so the recorded figures stay
    // readable for the canvas's lifetime.
    auto pb = std::make_unique<RecordingPictureBox>();
    rec = pb.get();
    canvas = std::make_unique<PlanCanvas>(st, frame, ui, std::move(pb));
    draw = std::make_unique<PlanDraw>(st, canvas->pic());
    draw->ui = &ui;
    draw->frame = &frame;
    // The canvas full-redraw hook goes to PlanDraw, and PlanDraw shares the canvas's stage list so
    // that the room stage attached next is drawn too.
    canvas->hooks.HeimDsp = [this] { draw->HeimDsp(); };
    draw->stages = &canvas->stages;
    attachRoomStage(*canvas, *draw, st, ui, frame);
    // The drawing is opened and zoomed to fit before the panel loads, so clicks map through that
    // view.
    canvas->SakuzOpen(10000 + 1780, 9000);
    canvas->ZoomAll();
    HeyaPanelHooks h;
    h.croff = [this] { canvas->Croff(); };
    h.heimDsp = [this] { canvas->HeimDsp(); };
    panel = std::make_unique<HeyaPanel>(st, frame, ui, h);
    panel->formLoad();
  }
  // A move sets the pick point first, then a press of button 1 takes it as an input point.
  void click(float x, float y) {
    canvas->Picture3MouseMove(x, y);
    canvas->Picture3MouseDown(1);
  }
  // Counts filled boxes and polygons, the figure kinds a room fill can produce.
  size_t fills() const {
    size_t n = 0;
    for (const Figure& f : rec->figures) n += f.kind == Figure::BoxFilled || f.kind == Figure::Polygon;
    return n;
  }

  AppState st;
  MainFrame frame;
  ScriptedUi ui;
  RecordingPictureBox* rec = nullptr;
  std::unique_ptr<PlanCanvas> canvas;
  std::unique_ptr<PlanDraw> draw;
  std::unique_ptr<HeyaPanel> panel;
};

// Canvas point (144, 144) becomes 1440 plan units; the 和室 stores 4 mats and 2 letters after the
// room.
TEST_F(RoomOnCanvas, ClicksEnterAJapaneseRoomWithItsMats) {
  canvas->Picture3MouseMove(10, 10);
  EXPECT_EQ(frame.Msg, QStringLiteral("室名設定領域の対角の始点を指示して下さい。"));
  rec->figures.clear();
  click(0, 0);
  click(144, 144);
  ASSERT_EQ(st.RoomCnt(1), 2);
  EXPECT_EQ(st.RoomTbl(5, 1, 1), 2);
  EXPECT_EQ(st.RoomTbl(3, 1, 1), 1440);
  EXPECT_EQ(st.KigoElemCnt(1), 1 + 4 + 2);  // mats and two letters
  EXPECT_GE(fills(), 1u);  // the room's fill
}

// The third click asks for the step count through the FormDansu dialog; 10 treads follow the
// kind-12 stair record, and the answer is kept with a leading space.
TEST_F(RoomOnCanvas, StairThroughThePanelAsksForTheStepCount) {
  panel->option1Click(1);
  ui.inputs[QStringLiteral("FormDansu")] = {QStringLiteral("10")};
  click(0, 0);
  click(96, 0);
  click(10, 200);
  EXPECT_EQ(ui.dialogs, (std::vector<QString>{QStringLiteral("FormDansu")}));
  EXPECT_EQ(st.RoomCnt(1), 1 + 1 + 10);
  EXPECT_EQ(st.RoomTbl(5, 1, 1), 12);
  EXPECT_TRUE(isTreadKind(st.RoomTbl(5, 1, 2)));
  EXPECT_EQ(st.DlgAnswer, QStringLiteral(" 10"));
}

TEST_F(RoomOnCanvas, RoomNumberModeShowsTheLabels) {
  click(0, 0);
  click(96, 96);
  panel->option1Click(3);
  st.HeyaRoomNoIdx = 1;
  rec->figures.clear();
  click(48, 48);
  EXPECT_EQ(st.RoomTbl(8, 1, 1), 11);
  bool label = false;
  // The label is matched on its text in half-width form, though the list entry reads Ａ１.
  for (const Figure& f : rec->figures) label |= f.kind == Figure::Text && f.text.contains(QStringLiteral("A1"));
  EXPECT_TRUE(label);
}
