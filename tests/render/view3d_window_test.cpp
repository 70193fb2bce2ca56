// The 3D view in the main window under an X server: both windows at their
// places, the navigation pads moving the picture, the main window's resize,
// "閉じる" through the file menu, and the picture's buffers and first frame
// made inside the build.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPushButton>
#include <optional>

#include "app/ui/mainwindow.h"
#include "app/view3dcmds.h"
#include "base/twips.h"
#include "gl_readback.h"
#include "platform/rm/offscreen.h"
#include "support/wait_for.h"
#include "view3d/ui/view3dwindows.h"
#include "view3d/view3d_fixture.h"

namespace hx {
namespace {

using test::runPastTimersOf;
using test::runUntil;

// Longer than the motion timer's period.
constexpr int kTickBoundMs = 100;

// The windows, with a look at the moment the build's progress window closes.
struct WatchedWindows : View3dWindows {
  using View3dWindows::View3dWindows;
  std::function<void()> onCloseProgress;
  void closeProgress() override {
    if (onCloseProgress) onCloseProgress();
    View3dWindows::closeProgress();
  }
};

// The meshes of the picture the device last rendered, and how many of them
// the window's renderer holds buffers of.
struct Held {
  int meshes = 0, held = 0;
};
void countHeld(const rm::RmView& view, const rm::FrameRef& frame, Held& out) {
  for (const rm::MeshBuilderRef& mb : frame->visuals()) {
    if (!mb) continue;
    ++out.meshes;
    if (view.renderer().holds(*mb)) ++out.held;
  }
  for (const rm::FrameRef& c : frame->children()) countHeld(view, c, out);
}

using test::differing;
using test::framebufferOf;
using test::onScreen;

struct ViewWindows : test::View3dFixture {
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<WatchedWindows> windows;
  std::unique_ptr<View3d> live;
  std::unique_ptr<SceneOutputs> liveOutputs;
  std::unique_ptr<View3dCommands> cmds;

  void SetUp() override {
    if (!rm::openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
    View3dFixture::SetUp();
    window = std::make_unique<MainWindow>(st, frame, ui);
    window->load();
    window->resize(1000, 700);
    window->show();
    windows = std::make_unique<WatchedWindows>(*window, frame, ui);
    live = std::make_unique<View3d>(st, ui, *windows);
    windows->setView(live.get());
    live->reload = [](SceneScope&, UiPort&) { return true; };
    liveOutputs = std::make_unique<SceneOutputs>(st, ui, frame, *live, *windows);
    cmds = std::make_unique<View3dCommands>(st, frame, ui, *live, *liveOutputs);
    cmds->bind([this](const QString& name, std::function<void()> fn) { window->setHandler(name, std::move(fn)); });
    window->fitChildren = [this] { windows->fit(); };
    st.DataDir[1] = app.stored();
    st.CurStage = 99;
  }
  void TearDown() override {
    cmds.reset();
    liveOutputs.reset();
    live.reset();
    windows.reset();
    window.reset();
  }
  QImage picture() {
    QCoreApplication::processEvents();
    return windows->form3d()->grabDisplayed();
  }
  // Runs the event loop until the motion timer has moved the picture `n`
  // more times.
  bool ticks(int n) {
    const int64_t until = live->dx().timerTicks() + n;
    return runUntil([&] { return live->dx().timerTicks() >= until; });
  }
};

TEST_F(ViewWindows, OpensBesideThePanelMovesAndCloses) {
  cmds->create();
  ASSERT_TRUE(live->sceneReady());
  Form3d* f3 = windows->form3d();
  Form3dmenu* panel = windows->panel();
  ASSERT_TRUE(f3 && panel);
  // Both fill the work area below the bars, the panel at the left.
  QWidget* area = window->workArea();
  EXPECT_EQ(panel->geometry(), QRect(0, 0, px(1590), area->height()));
  EXPECT_EQ(f3->geometry(), QRect(px(1590), 0, area->width() - px(1590), area->height()));
  EXPECT_TRUE(panel->button(10)->isVisible());
  EXPECT_EQ(panel->speed(), 5);
  EXPECT_TRUE(panel->turnHouse());

  const QImage first = picture();
  EXPECT_EQ(first.size(), f3->size());
  panel->button(2)->click();  // "→" of the rotation pad
  EXPECT_EQ(live->AnimMode(), 3);
  ASSERT_TRUE(ticks(3));
  const QImage turned = picture();
  EXPECT_NE(turned, first);
  panel->button(15)->click();  // "停止"
  EXPECT_EQ(live->AnimMode(), 0);
  const QImage held = picture();
  const int64_t stopped = live->dx().timerTicks();
  runPastTimersOf(kTickBoundMs);
  EXPECT_EQ(live->dx().timerTicks(), stopped);
  EXPECT_EQ(picture(), held);

  // The main window's resize keeps the places.
  window->resize(1100, 760);
  QCoreApplication::processEvents();
  EXPECT_EQ(f3->geometry(), QRect(px(1590), 0, area->width() - px(1590), area->height()));
  EXPECT_EQ(area->width(), window->width());

  panel->button(11)->click();  // "後退", then closed while it runs
  ASSERT_TRUE(live->dx().timerOn());
  window->action(QStringLiteral("Fmenu7"))->trigger();
  EXPECT_FALSE(live->dx().timerOn());
  EXPECT_EQ(st.CurStage, 99);
  QCoreApplication::processEvents();
  EXPECT_FALSE(windows->form3d());
  EXPECT_FALSE(windows->panel());
  EXPECT_TRUE(ui.boxes.empty());
}

// Until a scene is built the panel offers only 「3D表示」: the pads, the
// speed and the rotation choice have nothing to move. So while the settings
// are asked, after their 中止 beside an empty window, and again at each
// opening; a build shows them all.
TEST_F(ViewWindows, OnlyThe3DButtonShowsUntilASceneIsBuilt) {
  const auto shown = [this] {
    std::vector<QString> names;
    for (QWidget* w : windows->panel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisibleTo(windows->panel())) names.push_back(w->objectName());
    return names;
  };
  const std::vector<QString> onlyView{QStringLiteral("Command1")};
  const std::vector<QString> all{QStringLiteral("Command1"), QStringLiteral("Label1"),   QStringLiteral("Combo1"),
                                 QStringLiteral("Option1_0"), QStringLiteral("Option1_1"), QStringLiteral("Frame1"),
                                 QStringLiteral("Frame2"),    QStringLiteral("Command10"), QStringLiteral("Command15"),
                                 QStringLiteral("Command11")};
  std::vector<QString> whileAsked;
  bool start = false;
  windows->showSettingsDialog = [&] {
    whileAsked = shown();
    st.CurStage = start ? 9 : 7;  // 開始 or 中止
  };
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    start = false;
    cmds->create();
    ASSERT_TRUE(windows->panel());
    EXPECT_EQ(whileAsked, onlyView) << "while the settings are asked";
    EXPECT_FALSE(live->sceneReady());
    EXPECT_EQ(shown(), onlyView) << "after 中止";
    EXPECT_TRUE(windows->panel()->isVisible());

    start = true;
    windows->panel()->button(1)->click();  // 「3D表示」
    ASSERT_TRUE(live->sceneReady());
    EXPECT_EQ(whileAsked, onlyView);
    EXPECT_EQ(shown(), all) << "after the build";
    window->action(QStringLiteral("Fmenu7"))->trigger();  // 閉じる
    QCoreApplication::processEvents();
    ASSERT_FALSE(windows->panel());
  }
  EXPECT_TRUE(ui.boxes.empty());
}

// The first paint after a build only draws: the window's buffers of every
// mesh are made inside the step, before its progress window closes.
TEST_F(ViewWindows, TheBuildMakesThePicturesBuffersBeforeItsProgressCloses) {
  std::optional<Held> atClose;
  windows->onCloseProgress = [&] {
    const rm::DeviceRef dev = live->dx().Device();
    Form3d* f3 = windows->form3d();
    if (!dev || !dev->drawnScene || !f3) return;
    Held h;
    countHeld(*f3, dev->drawnScene->GetScene(), h);
    atClose = h;
  };
  cmds->create();
  ASSERT_TRUE(live->sceneReady());
  ASSERT_TRUE(atClose);
  EXPECT_GT(atClose->meshes, 3);
  EXPECT_EQ(atClose->held, atClose->meshes);
}

// The first frame of a new scene is drawn inside the build's step: the view
// shows it when the progress window closes without drawing the scene again,
// and draws again only when something changes.
TEST_F(ViewWindows, TheBuildDrawsTheFirstFrameBeforeItsProgressCloses) {
  // The step's pumps paint the windows, as the program's port lets them, and
  // another context may be current after one (another window's paint).
  QOffscreenSurface otherSurface;
  otherSurface.create();
  QOpenGLContext other;
  ASSERT_TRUE(other.create());
  ui.onPump = [&] {
    QCoreApplication::processEvents();
    other.makeCurrent(&otherSurface);
  };
  std::optional<QImage> held;
  int paintsAtClose = -1;
  windows->onCloseProgress = [&] {
    if (Form3d* f3 = windows->form3d()) {
      held = framebufferOf(*f3);
      paintsAtClose = f3->paints();
    }
  };
  cmds->create();
  ui.onPump = nullptr;
  ASSERT_TRUE(live->sceneReady());
  ASSERT_TRUE(held);
  Form3d* f3 = windows->form3d();
  // The event loop after the step: the close's expose, the paints left. Until
  // the screen shows the frame drawn in the step, the window is not yet shown
  // where the progress window was.
  runUntil([&] { return differing(onScreen(*f3), *held) < 0.001; });
  EXPECT_EQ(f3->paints(), paintsAtClose) << "the scene was drawn again after its step";
  const QImage shown = onScreen(*f3);
  // What the view draws for this scene.
  const QImage scene = f3->grabDisplayed();
  ASSERT_EQ(scene.size(), f3->size());
  QImage background(scene.size(), QImage::Format_RGB32);
  background.fill(scene.pixel(0, 0));
  EXPECT_GT(differing(scene, background), 0.01) << "a picture of the house";
  EXPECT_EQ(differing(*held, scene), 0) << "drawn before the progress window closed";
  EXPECT_LT(differing(shown, scene), 0.001) << "shown after it closed";

  // Anything that changes the picture draws it again, and the screen shows it.
  Form3dmenu* panel = windows->panel();
  const struct {
    const char* change;
    std::function<void()> make;
  } rows[] = {
      {"a motion", [&] {
         panel->button(2)->click();  // "→" of the rotation pad
         ASSERT_TRUE(ticks(10));  // a turn of 0.5 rad at the default speed
         panel->button(15)->click();  // "停止"
       }},
      {"the main window's resize", [&] { window->resize(1060, 740); }},
  };
  for (const auto& row : rows) {
    const int paints = f3->paints();
    const QImage before = onScreen(*f3);
    row.make();
    // Drawn, and what the screen shows is that frame.
    EXPECT_TRUE(runUntil([&] {
      return f3->paints() > paints && differing(onScreen(*f3), framebufferOf(*f3)) < 0.001;
    })) << row.change;
    EXPECT_GT(f3->paints(), paints) << row.change;
    const QImage now = onScreen(*f3);
    EXPECT_GT(differing(now, before), 0.01) << row.change;
    EXPECT_LT(differing(now, framebufferOf(*f3)), 0.001) << row.change;
  }
}

}  // namespace
}  // namespace hx
