/*
 * Drives the Shell's menu commands against a FakeHost standing in for the main window and against
 * hooks standing in for plan loading, saving and drawing, then checks the state, menu model, boxes
 * and beeps they leave. Host and shell call each other: the shell asks the host to open or close a
 * panel and the host reports back through panelOpened and panelClosed, so host.shell must be set
 * before any command runs. Each fixture starts with plan ABC chosen but no stage open (stage 99);
 * questions take their replies from ui.answers, and each box shown is kept in ui.boxes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "app/shell.h"
#include "app/shellcmds.h"
#include "app/startup.h"
#include "support/app_env.h"
#include "support/expect_diag.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::ScriptedUi;
using hx::test::TempDir;

namespace {

// Stands in for the main window: opens and closes panels and the canvas the
// way the window does, reporting to the shell.
class FakeHost : public ShellHost {
 public:
  explicit FakeHost(AppState& st) : st(st) {}
  // Sets open before telling the shell, so anything the shell runs from panelOpened, such as a
  // stage's afterPanelShown, already sees the panel as open.
  void openPanel(int16_t stage) override {
    calls.push_back("panel" + std::to_string(stage));
    open = stage;
    shell->panelOpened(stage);
  }
  // Resets open to -1 before telling the shell which stage closed, so the host already shows no
  // panel by then; a close with no panel open would be recorded as "close-1".
  void closePanel() override {
    calls.push_back("close" + std::to_string(open));
    const int16_t s = open;
    open = -1;
    shell->panelClosed(s);
  }
  // SakuzShown marks the drawing canvas as shown; the save and abort tests read it back as 0 to
  // see that the canvas was closed.
  void openCanvas() override {
    calls.push_back("canvas");
    st.SakuzShown = 1;
  }
  void closeCanvas() override {
    calls.push_back("closecanvas");
    st.SakuzShown = 0;
  }
  void showPlanFileDialog() override { calls.push_back("FormFile"); }
  // onKihon lets a test change the plan name and folder while the basic settings dialog is up, as
  // answering No to the save question does.
  void showKihonDialog() override {
    calls.push_back("FormKihon");
    if (onKihon) onKihon();
  }
  void showEnvDialog() override { calls.push_back("ForkPRset"); }
  void showAboutBox() override { calls.push_back("frmAbout"); }
  // With opens false, the failure callback runs at once with NotStarted; the help test expects
  // this to produce a box naming xdg-open.
  void openDocument(const QString& u, std::function<void(OpenFailure)> failed) override {
    documents.push_back(u);
    if (!opens) failed(OpenFailure::NotStarted);
  }
  // Records each start as "program|working folder"; starts alone decides the result.
  bool startProgram(const QString& p, const QString& dir) override {
    started.push_back(p + "|" + dir);
    return starts;
  }
  AppState& st;
  Shell* shell = nullptr;
  int16_t open = -1;
  std::vector<std::string> calls;
  QStringList documents, started;
  bool opens = true, starts = true;
  std::function<void()> onKihon;
};

struct Fixture : hx::test::AppEnv {
  FakeHost host{st};
  ShellHooks hooks;
  StageTable stages;
  Shell shell{st, frame, ui, host, hooks};
  int planStarts = 0;
  int redraws = 0;
  // The back pointer is set first because every panel call dereferences it. Plan ABC at stage 99
  // with the no-plan menus is a plan that is chosen but not open.
  Fixture() {
    host.shell = &shell;
    hooks.stages = &stages;
    st.KigoOpt.redim(Range{1, 4});
    st.PlanName = QStringLiteral("ABC");
    st.CurStage = 99;
    applyNoPlanMenus(frame, true);
    frame.menus.setEnabled(QStringLiteral("Emenu"), false);
    frame.menus.setEnabled(QStringLiteral("Vmenu"), false);
    // Acts as a plan load that succeeds: it opens the canvas, lands on stage 0 floor 1 and counts
    // itself.
    hooks.PlanStart = [this] {
      ++planStarts;
      host.openCanvas();
      st.CurStage = 0;
      st.CurFloor = 1;
      return true;
    };
    hooks.HeimDsp = [this] { ++redraws; };
  }
  bool enabled(const char* n) const { return frame.menus.enabled(QString::fromLatin1(n)); }
  bool visible(const char* n) const { return frame.menus.visible(QString::fromLatin1(n)); }
  bool checked(const char* n) const { return frame.menus.checked(QString::fromLatin1(n)); }
};

}  // namespace

// From a fresh fixture for each stage: the panel number is the stage plus one, the stage's item is
// checked, the edit items follow the edit column, Fmenu3 stays off while editing, the old prompt
// is cleared, and the plan starts and redraws once.
TEST(StageSwitch, MenuStatesFollowTheOpenPanel) {
  struct Case {
    int16_t stage;
    const char* item;
    int16_t panelNo;
    bool edit, vmenu8, fmenu3;
  };
  const Case cases[] = {
      {0, "Fmenu21", 1, true, true, false},  {1, "Fmenu20", 2, false, true, false},
      {2, "Fmenu22", 3, false, true, false}, {3, "Fmenu23", 4, true, false, false},
      {4, "Fmenu24", 5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Fixture f;
    // Vmenu8 starts off, so a true in the vmenu8 column shows that the switch turns it on.
    f.frame.menus.setEnabled(QStringLiteral("Vmenu8"), false);
    f.frame.setMsg(QStringLiteral("old prompt"));
    f.st.PromptBuf = QStringLiteral("old");
    f.shell.stageSwitch(c.stage);
    EXPECT_EQ(f.st.CurStage, c.stage);
    EXPECT_EQ(f.st.PanelNo, c.panelNo);
    EXPECT_EQ(f.st.UnloadOk, 0);
    EXPECT_TRUE(f.checked(c.item));
    EXPECT_FALSE(f.enabled("Fmenu1"));
    EXPECT_FALSE(f.enabled("Fmenu14"));
    EXPECT_TRUE(f.enabled("Fmenu2"));
    EXPECT_EQ(f.enabled("Fmenu3"), c.fmenu3);
    for (const char* n : {"AA", "Fmenu12", "Fmenu13"}) EXPECT_TRUE(f.visible(n) && f.enabled(n)) << n;
    for (const char* n : {"Vmenu", "Vmenu2", "Vmenu3", "Vmenu6", "Vmenu7"}) EXPECT_TRUE(f.enabled(n)) << n;
    for (const char* n : {"Emenu", "Emenu1", "Emenu2", "Emenu3"}) EXPECT_EQ(f.enabled(n), c.edit) << n;
    EXPECT_EQ(f.enabled("Vmenu8"), c.vmenu8);
    EXPECT_TRUE(f.frame.Msg.isEmpty());
    EXPECT_TRUE(f.st.PromptBuf.isEmpty());
    // The status fields of the top bar show while a stage is open.
    EXPECT_TRUE(f.frame.comboVisible);
    EXPECT_TRUE(f.frame.Label2[3].visible);
    EXPECT_EQ(f.planStarts, 1);
    EXPECT_EQ(f.redraws, 1);
  }
}

// Stage 3 leaves Vmenu8 as the previous stage set it: on after stage 0, off after stage 4.
TEST(StageSwitch, CgSymbolStageLeavesRoofOverlayItemAsItWas) {
  Fixture f;
  f.shell.stageSwitch(0);  // drawing enables Vmenu8
  f.shell.stageSwitch(3);
  EXPECT_TRUE(f.enabled("Vmenu8"));
  f.shell.stageSwitch(4);  // the roof stage disables it, and closing keeps that
  EXPECT_FALSE(f.enabled("Vmenu8"));
  f.shell.stageSwitch(3);
  EXPECT_FALSE(f.enabled("Vmenu8"));
}

// PlanStart opens the canvas only once; each later switch closes the old panel before opening the
// new one. A stage's enter runs before its panel opens, and afterPanelShown runs after the panel
// is shown.
TEST(StageSwitch, PlanStartsOnceAndSwitchingOnlyExchangesPanels) {
  Fixture f;
  int yaneInits = 0, firstOption = 0;
  f.stages.at(4)->enter = [&] {
    ++yaneInits;
    EXPECT_EQ(f.st.CurStage, 4);  // runs right after the stage is set, before the panel
    EXPECT_EQ(f.host.open, -1);
  };
  f.stages.at(0)->afterPanelShown = [&] {
    ++firstOption;
    EXPECT_EQ(f.host.open, 0);
  };
  f.shell.stageSwitch(1);
  f.shell.stageSwitch(0);
  f.shell.stageSwitch(4);
  EXPECT_EQ(f.planStarts, 1);
  EXPECT_EQ(yaneInits, 1);
  EXPECT_EQ(firstOption, 1);
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"canvas", "panel1", "close1", "panel0", "close0", "panel4"}));
  EXPECT_FALSE(f.checked("Fmenu20"));
  EXPECT_FALSE(f.checked("Fmenu21"));
  EXPECT_TRUE(f.checked("Fmenu24"));
  // The roof panel's opening clears the picked edge and the request code.
  EXPECT_EQ(f.st.EdgeKind, 0);
  EXPECT_EQ(f.st.ReqMode, 0);
}

// Switching to the stage that is already open does nothing, without a beep. From stage 7 any
// switch is refused with one beep, and the stage and host are left untouched.
TEST(StageSwitch, SameStageIsSilentAndThe3DViewBeeps) {
  Fixture f;
  f.shell.stageSwitch(2);
  const auto calls = f.host.calls;
  f.shell.stageSwitch(2);
  EXPECT_EQ(f.host.calls, calls);
  EXPECT_EQ(f.ui.beeps, 0);

  Fixture g;
  g.st.CurStage = 7;
  g.shell.stageSwitch(0);
  EXPECT_EQ(g.ui.beeps, 1);
  EXPECT_EQ(g.st.CurStage, 7);
  EXPECT_TRUE(g.host.calls.empty());
}

// When PlanStart fails, no panel, canvas call or redraw follows, and the stage stays at 99 with
// panel 0.
TEST(StageSwitch, APlanThatCannotBeOpenedIsNotEdited) {
  Fixture f;
  f.hooks.PlanStart = [&f] {
    ++f.planStarts;
    return false;
  };
  f.shell.stageSwitch(0);
  EXPECT_EQ(f.planStarts, 1);
  EXPECT_EQ(f.st.CurStage, 99);
  EXPECT_EQ(f.st.PanelNo, 0);
  EXPECT_TRUE(f.host.calls.empty());
  EXPECT_EQ(f.redraws, 0);
}

// Without these hooks the canvas and stage still open; the floor label shows the area to two
// places, 35.2 becoming " 1階 35.20㎡".
TEST(StageSwitch, WithoutAPlanStoreTheCanvasStillOpens) {
  Fixture f;
  f.hooks.PlanStart = nullptr;
  f.hooks.HeimDsp = nullptr;
  test::ExpectMissingHooks unset;
  f.st.FloorArea(1) = 35.2f;
  f.shell.stageSwitch(3);
  EXPECT_EQ(f.st.SakuzShown, 1);
  EXPECT_EQ(f.st.CurStage, 3);
  EXPECT_EQ(f.frame.Label2[5].text, QStringLiteral(" 1階 35.20㎡"));
}

// While saving, ReqMode is 100 and UnloadOk is 1. A successful Yes returns to the no-plan state:
// stage 99, panel 0, canvas closed, zoom back to 1, status fields hidden, and the plan-only items
// hidden or off.
TEST(SaveAndEnd, YesSavesAndClosesEverything) {
  Fixture f;
  int saves = 0;
  f.hooks.PlanSave = [&] {
    ++saves;
    EXPECT_EQ(f.st.ReqMode, 100);
    EXPECT_EQ(f.st.UnloadOk, 1);
    f.st.ReqMode = 0;
    return true;
  };
  f.shell.stageSwitch(0);
  f.st.ZoomState = 2.0f;
  f.ui.answers = {mb::Yes};
  f.shell.saveAndEnd();
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, QStringLiteral("保存場所   ") + f.dir.host() + u'/' +
                                    QStringLiteral("\r\nファイル名 ABC\r\nこのまま保存する場合は「はい」変更する場合は「いいえ」。"));
  EXPECT_EQ(f.ui.boxes[0].style, mb::YesNoCancel);
  EXPECT_EQ(f.ui.boxes[0].title, QStringLiteral("平面図保存確認"));
  EXPECT_EQ(f.st.CurStage, 99);
  EXPECT_EQ(f.st.PanelNo, 0);
  EXPECT_EQ(f.st.SakuzShown, 0);
  EXPECT_FLOAT_EQ(f.st.ZoomState, 1.0f);
  EXPECT_FALSE(f.frame.comboVisible);
  EXPECT_FALSE(f.frame.Label2[5].visible);
  EXPECT_TRUE(f.frame.Label2[0].visible);
  for (const char* n : {"Fmenu1", "Fmenu2", "Fmenu3", "Fmenu14"}) EXPECT_TRUE(f.enabled(n)) << n;
  for (const char* n : {"AA", "Fmenu12", "Fmenu13"}) EXPECT_FALSE(f.visible(n)) << n;
  for (const char* n : {"Emenu", "Vmenu", "Vmenu2"}) EXPECT_FALSE(f.enabled(n)) << n;
}

TEST(SaveAndEnd, NoOpensBasicSettingsAndAsksAgainWithTheNewNames) {
  Fixture f;
  f.hooks.PlanSave = [] { return true; };
  f.shell.stageSwitch(1);
  f.host.onKihon = [&] {
    f.st.PlanName = QStringLiteral("NEW1");
    f.st.DataDir[1] = QStringLiteral("\\tmp\\x\\");
  };
  f.ui.answers = {mb::No, mb::Cancel};
  f.shell.saveAndEnd();
  ASSERT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_TRUE(f.ui.boxes[1].text.startsWith(QStringLiteral("保存場所   /tmp/x/\r\nファイル名 NEW1\r\n")));
  EXPECT_EQ(f.ui.beeps, 2);
  // Cancel changes nothing: the stage stays open.
  EXPECT_EQ(f.st.CurStage, 1);
  EXPECT_EQ(f.st.PanelNo, 2);
}

// A failed save keeps the plan, canvas and plan menus, and sets UnloadOk back to 0; a later
// successful save still ends the editing.
TEST(SaveAndEnd, AFailedSaveKeepsThePlanOpen) {
  Fixture f;
  f.hooks.PlanSave = [] { return false; };
  f.shell.stageSwitch(0);
  f.ui.answers = {mb::Yes};
  f.shell.saveAndEnd();
  EXPECT_EQ(f.st.CurStage, 0);
  EXPECT_EQ(f.st.PanelNo, 1);
  EXPECT_EQ(f.st.SakuzShown, 1);
  EXPECT_EQ(f.st.UnloadOk, 0);
  EXPECT_TRUE(f.visible("Fmenu12"));
  // Saving again works and ends the editing.
  f.hooks.PlanSave = [] { return true; };
  f.ui.answers = {mb::Yes};
  f.shell.saveAndEnd();
  EXPECT_EQ(f.st.CurStage, 99);
}

// No leaves the stage and the running command alone. Yes clears the command and closes the panel
// and canvas, so the next switch loads the plan again.
TEST(AbortEditing, AsksAndOnlyYesEnds) {
  Fixture f;
  f.shell.stageSwitch(2);
  f.st.CurCmd = 5;
  f.ui.answers = {mb::No};
  f.shell.abortEditing();
  EXPECT_EQ(f.ui.boxes.back().text, QStringLiteral("作図内容を保存せず終了してよろしいですか？"));
  EXPECT_EQ(f.ui.boxes.back().style, mb::YesNo);
  EXPECT_EQ(f.ui.boxes.back().title, QStringLiteral("平面図作成"));
  EXPECT_EQ(f.st.CurStage, 2);
  EXPECT_EQ(f.st.CurCmd, 5);
  f.ui.answers = {mb::Yes};
  f.shell.abortEditing();
  EXPECT_EQ(f.st.CurStage, 99);
  EXPECT_EQ(f.st.CurCmd, 0);
  EXPECT_EQ(f.st.PanelNo, 0);
  EXPECT_EQ(f.st.SakuzShown, 0);
  EXPECT_FALSE(f.checked("Fmenu22"));
  // The next stage item loads the plan again.
  f.shell.stageSwitch(0);
  EXPECT_EQ(f.planStarts, 2);
}

// choosePlan runs Croff and resets CurStep before the plan dialog opens. Once it closes, Fmenu2
// and Fmenu3 are on only if PlanName is not empty.
TEST(PlanChoice, ThePlanItemsFollowWhetherAPlanIsChosen) {
  Fixture f;
  int croffs = 0;
  f.hooks.Croff = [&] { ++croffs; };
  f.st.CurStep = 4;
  f.shell.choosePlan();
  EXPECT_EQ(croffs, 1);
  EXPECT_EQ(f.st.CurStep, 0);
  EXPECT_EQ(f.host.calls.back(), "FormFile");
  f.st.PlanName.clear();
  f.shell.planChoiceClosed();
  EXPECT_FALSE(f.enabled("Fmenu2"));
  EXPECT_FALSE(f.enabled("Fmenu3"));  // no 3D view without a plan
  f.st.PlanName = QStringLiteral("A1");
  f.shell.planChoiceClosed();
  EXPECT_TRUE(f.enabled("Fmenu2"));
  EXPECT_TRUE(f.enabled("Fmenu3"));
}

// bind hands each item's handler to the given function. Each edit item runs stage 0's input with
// its own command (45, 44 or 43), then restores CurCmd 7.
TEST(EditItems, RunTheDrawingExecutorAndRestoreTheCommand) {
  for (auto [item, cmd] : {std::pair{"Emenu1", 45}, std::pair{"Emenu2", 44}, std::pair{"Emenu3", 43}}) {
    Fixture f;
    std::map<QString, std::function<void()>> handlers;
    f.shell.bind([&](const QString& n, std::function<void()> fn) { handlers[n] = std::move(fn); });
    f.st.CurCmd = 7;
    int seen = -1;
    f.stages.at(0)->input = [&] { seen = f.st.CurCmd; };
    handlers[QString::fromLatin1(item)]();
    EXPECT_EQ(seen, cmd) << item;
    EXPECT_EQ(f.st.CurCmd, 7);
    EXPECT_EQ(f.redraws, 1);
    EXPECT_EQ(f.ui.beeps, 1);
  }
}

// The shown heights are KigoOpt(1) minus KigoOpt(3): 15000 - 6500 = 8500 on floor 3, 6500 - 3500 =
// 3000 on floor 2, and 3500 - 500 = 3000 on floor 1.
TEST(FloorItems, CgSymbolHeightsFollowTheFloor) {
  Fixture f;
  std::vector<std::array<int, 4>> shown;
  f.hooks.kigoShowHeights = [&](const std::array<int, 4>& h) { shown.push_back(h); };
  f.shell.stageSwitch(3);
  f.st.CurFloor = 2;
  f.shell.floorUp();
  EXPECT_EQ(f.st.CurFloor, 3);
  EXPECT_EQ((std::array<int, 4>{f.st.KigoOpt(1), f.st.KigoOpt(2), f.st.KigoOpt(3), f.st.KigoOpt(4)}),
            (std::array<int, 4>{15000, 15000, 6500, 6500}));
  EXPECT_EQ(shown.back(), (std::array<int, 4>{8500, 8500, 0, 0}));
  f.shell.floorDown();
  EXPECT_EQ((std::array<int, 4>{f.st.KigoOpt(1), f.st.KigoOpt(2), f.st.KigoOpt(3), f.st.KigoOpt(4)}),
            (std::array<int, 4>{6500, 6500, 3500, 3500}));
  EXPECT_EQ(shown.back(), (std::array<int, 4>{3000, 3000, 0, 0}));
  f.shell.floorDown();
  EXPECT_EQ(f.st.CurFloor, 1);
  EXPECT_EQ((std::array<int, 4>{f.st.KigoOpt(1), f.st.KigoOpt(2), f.st.KigoOpt(3), f.st.KigoOpt(4)}),
            (std::array<int, 4>{3500, 3500, 500, 500}));
  EXPECT_EQ(shown.back(), (std::array<int, 4>{3000, 3000, 0, 0}));
  // Floor 1 is the bottom: nothing happens, silently.
  const size_t n = shown.size();
  const int redraws = f.redraws;
  f.shell.floorDown();
  EXPECT_EQ(shown.size(), n);
  EXPECT_EQ(f.redraws, redraws);
  EXPECT_EQ(f.ui.beeps, 0);
}

// On stage 3, heights that add up to 40000 are refused with a beep and a box; the floor and
// KigoOpt stay as they were.
TEST(FloorItems, HeightsBeyondSixteenBitsAreRefusedNotWrapped) {
  Fixture f;
  f.shell.stageSwitch(3);
  f.st.KihonSet(3) = 20000;
  f.st.KihonSet(4) = 20000;
  f.st.CurFloor = 2;
  f.shell.floorUp();  // 20000 + 20000 does not fit
  EXPECT_EQ(f.st.CurFloor, 2);
  EXPECT_EQ(f.st.KigoOpt(1), 0);
  EXPECT_EQ(f.ui.beeps, 1);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  // Other stages keep no such heights and move freely.
  Fixture g;
  g.shell.stageSwitch(0);
  g.st.KihonSet(3) = 20000;
  g.st.KihonSet(4) = 20000;
  g.st.CurFloor = 2;
  g.shell.floorUp();
  EXPECT_EQ(g.st.CurFloor, 3);
}

// From floor 1 the first floorUp shows eave height 6000 and the second reaches floor 3; the third,
// at the top floor, shows nothing.
TEST(FloorItems, RoofStageShowsTheEaveHeightAndTopFloorStops) {
  Fixture f;
  QStringList eaves;
  f.hooks.yaneShowEaveHeight = [&](const QString& t) { eaves << t; };
  f.shell.stageSwitch(4);
  f.shell.floorUp();
  EXPECT_EQ(eaves, QStringList{QStringLiteral("6000")});
  f.shell.floorUp();
  f.shell.floorUp();  // 3 floors: stays on 3
  EXPECT_EQ(f.st.CurFloor, 3);
  EXPECT_EQ(eaves.size(), 2);
}

// Each overlay draws with CurFloor set to the neighbour floor (3 and 1 around floor 2), then
// restores it; the roof stage adds no roof overlay.
TEST(ViewItems, OverlaysDrawTheNeighbourFloorAndKeepTheCurrentOne) {
  Fixture f;
  std::vector<int> drawn;
  f.hooks.KaiDsp = [&] { drawn.push_back(f.st.CurFloor); };
  int roofs = 0;
  f.hooks.YaneDsp = [&] { ++roofs; };
  f.shell.stageSwitch(0);
  f.st.CurFloor = 2;
  f.shell.overlayAbove();
  f.shell.overlayBelow();
  EXPECT_EQ(drawn, (std::vector<int>{3, 1}));
  EXPECT_EQ(f.st.CurFloor, 2);
  f.st.CurFloor = 3;
  f.shell.overlayAbove();  // top floor of three
  EXPECT_EQ(drawn.size(), 2u);
  f.shell.roofOverlay();
  EXPECT_EQ(roofs, 1);
  f.shell.stageSwitch(4);
  f.shell.roofOverlay();  // the roof stage draws nothing more
  EXPECT_EQ(roofs, 1);
}

TEST(ToolItems, TextureConversionSeesItsKindAndTheStageComesBack) {
  Fixture f;
  f.shell.stageSwitch(3);
  std::vector<int> seen;
  f.hooks.FormTsaku = [&] { seen.push_back(f.st.CurStage); };
  f.shell.textureConversion(1);
  f.shell.textureConversion(0);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  EXPECT_EQ(f.st.CurStage, 3);
}

// The viewer gets host paths, with its folder as the working folder, and the help page opens as a
// document, without any box.
TEST(ToolItems, ViewerStartsWhenItIsThereAndHelpOpensThePage) {
  Fixture f;
  QDir().mkpath(f.dir.host(QStringLiteral("XFile")));
  f.dir.write(QStringLiteral("XFile/QZXview.exe"), "MZ");
  f.shell.startViewer();
  ASSERT_EQ(f.host.started.size(), 1);
  EXPECT_EQ(f.host.started[0], f.dir.host(QStringLiteral("XFile/QZXview.exe")) + u'|' + f.dir.host(QStringLiteral("XFile/")));
  f.dir.write(QStringLiteral("help/knv.html"), "<html></html>");
  f.shell.helpPage();
  EXPECT_EQ(f.host.documents, QStringList{f.dir.host(QStringLiteral("help/knv.html"))});
  EXPECT_TRUE(f.ui.boxes.empty());
}

// The build ships no viewer: the item says so, and says when the one there
// cannot be started, instead of doing nothing.
TEST(ToolItems, ViewerThatCannotStartSaysSo) {
  // With no file the viewer is not started and the box says the file is missing; when the start
  // fails, the box omits that. Both boxes end with the host path.
  Fixture f;
  const QString exe = f.dir.host(QStringLiteral("XFile/QZXview.exe"));
  f.shell.startViewer();
  EXPECT_TRUE(f.host.started.isEmpty());
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_TRUE(f.ui.boxes[0].text.startsWith(QStringLiteral("Ｘファイルビューワを起動できません。"))) << f.ui.boxes[0].text.toStdString();
  EXPECT_TRUE(f.ui.boxes[0].text.contains(QStringLiteral("ファイルがありません")));
  EXPECT_TRUE(f.ui.boxes[0].text.endsWith(exe)) << "the host's form of the path";
  EXPECT_EQ(f.ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
  QDir().mkpath(f.dir.host(QStringLiteral("XFile")));
  f.dir.write(QStringLiteral("XFile/QZXview.exe"), "MZ");
  f.host.starts = false;
  f.shell.startViewer();
  EXPECT_EQ(f.host.started.size(), 1);
  ASSERT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_TRUE(f.ui.boxes[1].text.startsWith(QStringLiteral("Ｘファイルビューワを起動できません。")));
  EXPECT_FALSE(f.ui.boxes[1].text.contains(QStringLiteral("ファイルがありません")));
  EXPECT_TRUE(f.ui.boxes[1].text.endsWith(exe));
}

// The help item says why nothing opens: no program to show the page (no
// launcher installed), or no page.
TEST(ToolItems, HelpThatCannotOpenSaysSo) {
  Fixture f;
  f.dir.write(QStringLiteral("help/knv.html"), "<html></html>");
  f.host.opens = false;
  f.shell.helpPage();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_TRUE(f.ui.boxes[0].text.contains(QStringLiteral("xdg-open"))) << f.ui.boxes[0].text.toStdString();
  EXPECT_TRUE(f.ui.boxes[0].text.contains(f.dir.host(QStringLiteral("help/knv.html"))));
  f.host.opens = true;
  f.host.documents.clear();
  QFile::remove(f.dir.host(QStringLiteral("help/knv.html")));
  f.shell.helpPage();
  EXPECT_TRUE(f.host.documents.isEmpty());
  ASSERT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_TRUE(f.ui.boxes[1].text.contains(QStringLiteral("ファイルがありません")));
}
