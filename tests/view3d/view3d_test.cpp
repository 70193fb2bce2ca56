// Opening, building, closing and the motion buttons of the 3D view, without a
// display: the build runs headless on the fake window.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/rm/headlesshost.h"
#include "view3d_fixture.h"

namespace hx {
namespace {

using Fixture = test::View3dFixture;

TEST_F(Fixture, ConfirmedDialogBuildsAndShowsTheNavigation) {
  st.CurStage = 7, st.CurStep = 3, st.CurFloor = 2, st.CurCmd = 5, st.PtY(2) = 7;
  view.CGview();
  EXPECT_EQ(host.opened, 1);
  EXPECT_EQ(st.SakuzShown, 1);
  EXPECT_EQ(st.PanelNo, 1);
  EXPECT_EQ(st.CurStage, 7);
  EXPECT_EQ(st.CurFloor, 1);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(st.CurCmd, 0);
  EXPECT_EQ(st.PtY(2), 0);
  EXPECT_EQ(host.dialogs, 1);
  EXPECT_EQ(host.progressOpen, 1);
  EXPECT_EQ(host.progressClosed, 1);
  EXPECT_EQ(host.navigation, std::optional<bool>(true));
  EXPECT_EQ(host.outputs, 1);
  EXPECT_TRUE(view.sceneReady());
  ASSERT_TRUE(view.hold().SceneMB);
  EXPECT_GT(rm::merged(view.hold().SceneMB)->GetFaceCount(), 0);
  EXPECT_EQ(ui.current, Pointer::Default);
  EXPECT_GT(st.CgBaseHeight, 0);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Fixture, CancelledDialogLeavesTheViewEmpty) {
  host.confirm = {false};
  view.CGview();
  EXPECT_EQ(st.CurStage, 7);
  EXPECT_EQ(host.progressOpen, 0);
  EXPECT_EQ(host.navigation, std::optional<bool>(false));
  EXPECT_FALSE(view.sceneReady());
  EXPECT_TRUE(view.isOpen());
}

TEST_F(Fixture, ReopenedViewForgetsTheEarlierScene) {
  view.CGview();
  ASSERT_TRUE(view.sceneReady());
  view.close();
  EXPECT_FALSE(view.isOpen());
  EXPECT_EQ(host.closed, 1);
  EXPECT_EQ(st.UnloadOk, 1);
  EXPECT_EQ(st.PanelNo, 0);
  EXPECT_EQ(st.SakuzShown, 0);
  EXPECT_FALSE(view.sceneReady());
  host.confirm = {false};
  view.CGview();
  EXPECT_FALSE(view.sceneReady());
  // The outputs say so and ask nothing.
  outputs.CGsave();
  outputs.SeSave();
  outputs.SePrint();
  ASSERT_EQ(ui.boxes.size(), 3u);
  for (const auto& b : ui.boxes) EXPECT_EQ(b.text, QStringLiteral("この3D表示ではまだＣＧが作成されていません。"));
  EXPECT_TRUE(files.requests.empty());
  EXPECT_TRUE(host.printed.empty());
}

TEST_F(Fixture, RebuildAsksAgainAndBuildsWhenConfirmed) {
  view.CGview();
  st.ViewRestore = 0;
  host.confirm = {true};
  view.rebuild();
  EXPECT_EQ(host.dialogs, 2);
  EXPECT_EQ(host.progressOpen, 2);
  EXPECT_EQ(st.CurStage, 7);
  // Cancelled: nothing is built.
  host.confirm = {false};
  view.rebuild();
  EXPECT_EQ(host.progressOpen, 2);
}

// A confirmed rebuild lets go of the scene it held before it builds, so it
// fills again the builders of the last scene instead of holding two; the
// window closing, by the program or by the user, lets go of the scene.
TEST_F(Fixture, ARebuildFillsTheLastScenesBuildersAndClosingFreesThem) {
  for (const bool byUser : {false, true}) {
    SCOPED_TRACE(byUser);
    view.CGview();
    ASSERT_TRUE(view.sceneReady());
    const std::weak_ptr<rm::MeshBuilder> house = view.hold().HouseFrame->visuals().at(1);
    const rm::MeshBuilder* first = house.lock().get();
    const size_t faces = view.hold().SceneMB.faceCount();
    view.rebuild();
    ASSERT_TRUE(view.sceneReady());
    EXPECT_EQ(view.hold().HouseFrame->visuals().at(1).get(), first);
    EXPECT_EQ(view.hold().SceneMB.faceCount(), faces);
    if (byUser) {
      st.UnloadOk = 0;
      ui.answers.push_back(mb::Yes);
      EXPECT_TRUE(view.queryClose(false));
      ui.boxes.clear();
    } else {
      view.close();
    }
    EXPECT_FALSE(view.sceneReady());
    EXPECT_FALSE(view.hold().SceneMB);
    EXPECT_FALSE(view.hold().HouseFrame);
    EXPECT_FALSE(view.hold().cache);
    EXPECT_TRUE(house.expired());
  }
}

TEST_F(Fixture, ClosingByTheUserAsksUnlessTheProgramCloses) {
  struct Case {
    bool panel;
    int16_t unloadOk;
    std::optional<int> answer;
    bool closes;
    int boxes;
  } cases[] = {
      {false, 0, mb::No, false, 1}, {false, 0, mb::Yes, true, 1}, {true, 0, mb::No, false, 1},
      {true, 0, mb::Yes, true, 1},  {false, 1, std::nullopt, true, 0},
  };
  for (const Case& c : cases) {
    test::ScriptedUi u;
    test::FakeViewHost h;
    View3d v(st, u, h);
    h.view = &v;
    h.st = &st;
    st.UnloadOk = c.unloadOk;
    st.PanelNo = 1, st.SakuzShown = 1;
    if (c.answer) u.answers.push_back(*c.answer);
    EXPECT_EQ(v.queryClose(c.panel), c.closes);
    ASSERT_EQ(int(u.boxes.size()), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(u.boxes[0].text, QStringLiteral("終了してよろしいですか？"));
      EXPECT_EQ(u.boxes[0].style, mb::YesNo | mb::Question | mb::DefaultButton2);
      EXPECT_EQ(u.beeps, 1);
    }
    if (c.closes && c.unloadOk == 0) {
      EXPECT_EQ(st.UnloadOk, 1);
      EXPECT_EQ(c.panel ? st.PanelNo : st.SakuzShown, 0);
    } else if (!c.closes) {
      EXPECT_EQ(st.UnloadOk, 0);
    }
  }
}

TEST_F(Fixture, MotionButtonsStartSwitchAndStop) {
  struct Case {
    std::vector<Motion> presses;
    int16_t mode;
  } cases[] = {
      {{Motion::Right}, 3},
      {{Motion::Right, Motion::Right}, 0},  // the running button again stops
      {{Motion::Right, Motion::Left}, 2},   // another one takes over
      {{Motion::Up, Motion::SlashTopLeft}, 0},  // the same code: a stop
      {{Motion::Up, Motion::SlashTopLeft, Motion::SlashTopLeft}, 1},
      {{Motion::Forward, Motion::Down}, 4},
      {{Motion::MoveUp, Motion::MoveLeft, Motion::MoveRight, Motion::MoveDown}, 8},
      {{Motion::Back}, 10},
  };
  view.CGview();
  for (const Case& c : cases) {
    view.AnimaKill();
    for (Motion m : c.presses) view.press(m);
    EXPECT_EQ(view.AnimMode(), c.mode);
  }
  view.AnimaKill();
  EXPECT_EQ(view.AnimMode(), 0);
  EXPECT_EQ(motionCode(Motion::BackslashBottomLeft), 1);
  EXPECT_EQ(motionCode(Motion::MoveRight), 7);
}

// "シーンの保存" on a window that shows its top rows red and the rest blue:
// the bitmap stores the bottom row first, and a name that already ends in
// ".BMP" (any case) is kept as chosen.
TEST_F(Fixture, SceneBitmapStartsAtTheBottomRowUnderTheChosenName) {
  rm::HeadlessHost window;
  window.size = QSize(6, 4);
  window.shown = QImage(6, 4, QImage::Format_RGB32);
  window.shown.fill(qRgb(0, 0, 255));
  for (int x = 0; x < 6; ++x) window.shown.setPixel(x, 0, qRgb(255, 0, 0));
  host.surfaceHost = &window;
  view.CGview();
  ASSERT_TRUE(view.sceneReady());
  test::TempDir out;
  const struct {
    QString chosen, written;
  } cases[] = {{QStringLiteral("UP.BMP"), QStringLiteral("UP.BMP")}, {QStringLiteral("view"), QStringLiteral("view.bmp")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    files.files.push_back(out.host(c.chosen));
    outputs.SeSave();
    ASSERT_TRUE(out.exists(c.written));
    const QByteArray b = out.read(c.written);
    const int rowBytes = 20;  // 6 pixels of 3 bytes, padded to 4
    ASSERT_GE(b.size(), 54 + 4 * rowBytes);
    for (int row = 0; row < 4; ++row) {
      const char* p = b.constData() + 54 + row * rowBytes;  // blue, green, red
      EXPECT_EQ(uint8_t(p[0]), row == 3 ? 0 : 255) << row;
      EXPECT_EQ(uint8_t(p[2]), row == 3 ? 255 : 0) << row;
    }
  }
  EXPECT_EQ(QDir(out.host()).entryList(QDir::Files).size(), 2);
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace hx
