// The long steps of the 3D view (build, rebuild, X file, bitmap, print,
// 3D-DXF export) with the user at the controls: a step lets its windows
// paint, but the commands of the menus and the navigation panel sent in
// meanwhile are refused, so the step ends as it would alone and nothing it
// uses is freed under it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "app/view3dcmds.h"
#include "cgbuild/scene/scenebuild.h"
#include "platform/rm/headlesshost.h"
#include "platform/rm/xtexname.h"
#include "view3d_fixture.h"

namespace hx {
namespace {

struct Steps : test::View3dFixture {
  rm::HeadlessHost window;
  cg::UiBuildProgress pumping{ui};
  View3dCommands commands{st, frame, ui, view, outputs};
  std::map<QString, std::function<void()>> menu;
  test::TempDir tex;

  void SetUp() override {
    View3dFixture::SetUp();
    window.size = QSize(8, 6);
    window.shown = QImage(8, 6, QImage::Format_RGB32);
    window.shown.fill(qRgb(0, 0, 255));
    host.surfaceHost = &window;
    host.progress = &pumping;
    commands.bind([this](const QString& name, std::function<void()> f) { menu[name] = std::move(f); });
    ground(QStringLiteral("a.bmp"), Qt::red);
  }
  // The ground's picture.
  void ground(const QString& name, Qt::GlobalColor colour) {
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(tex.host(name), "BMP"));
    st.TexOn(5) = 1;
    st.TexName(5) = tex.stored() + name;
  }
  // Runs `step`; at its first pump `firstPump` runs, once.
  int runWithFirstPump(const std::function<void()>& step, const std::function<void()>& firstPump) {
    const int before = ui.pumps;
    bool fired = false;
    ui.onPump = [&] {
      if (fired) return;
      fired = true;
      firstPump();
    };
    step();
    ui.onPump = nullptr;
    return ui.pumps - before;
  }
  QStringList filesIn(const test::TempDir& d) const { return QDir(d.host()).entryList(QDir::Files, QDir::Name); }
};

// "閉じる" while a rebuild runs, asked by the user or called: refused, the
// build ends with its scene and the device it set up; the view closes after.
TEST_F(Steps, ClosingDuringARebuildIsRefusedAndTheBuildEnds) {
  view.CGview();
  ASSERT_TRUE(view.sceneReady());
  const size_t faces = view.hold().SceneMB.faceCount();
  // At the first pump of the build itself, the device set up.
  bool fired = false;
  ui.onPump = [&] {
    if (fired || !view.builder().running()) return;
    fired = true;
    ui.sendInput([&] { menu.at(QStringLiteral("Fmenu7"))(); });
    view.close();
  };
  view.rebuild();
  ui.onPump = nullptr;
  ASSERT_TRUE(fired);
  EXPECT_EQ(ui.droppedInput, 1);
  EXPECT_TRUE(view.isOpen());
  EXPECT_EQ(host.closed, 0);
  ASSERT_TRUE(view.sceneReady());
  EXPECT_EQ(view.hold().SceneMB.faceCount(), faces);
  EXPECT_EQ(host.navigation, std::optional<bool>(true));
  EXPECT_TRUE(view.dx().Initialized());
  view.close();
  EXPECT_FALSE(view.isOpen());
  EXPECT_FALSE(view.hold().SceneMB);
}

// "3D表示" with another picture while the X file is saved: the file and the
// pictures beside it are those of the scene the save took.
TEST_F(Steps, AnXFileKeepsThePicturesOfTheSceneItWrites) {
  view.CGview();
  ASSERT_TRUE(view.sceneReady());
  test::TempDir out;
  files.files.push_back(out.host(QStringLiteral("house.x")));
  const auto switchAndRebuild = [&] {
    ground(QStringLiteral("b.bmp"), Qt::green);
    host.confirm = {true};
    view.rebuild();
  };
  const int pumps = runWithFirstPump([&] { outputs.CGsave(); }, [&] {
    ui.sendInput(switchAndRebuild);
    switchAndRebuild();
  });
  ASSERT_GT(pumps, 0);
  EXPECT_EQ(ui.droppedInput, 1);
  EXPECT_TRUE(out.read(QStringLiteral("house.x")).contains("a.bmp"));
  EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("house.x")}));
  EXPECT_EQ(out.read(QStringLiteral("a.bmp")), tex.read(QStringLiteral("a.bmp")));
  EXPECT_EQ(host.dialogs, 1) << "no rebuild ran";
}

// The settings dialog empties TexLoaded; cancelled, the view keeps its
// scene, whose pictures the X file still names and finds beside it.
TEST_F(Steps, AnXFileAfterACancelledDialogCopiesItsPictures) {
  view.CGview();
  ASSERT_TRUE(view.sceneReady());
  for (int i = st.TexLoaded.lo(); i <= st.TexLoaded.hi(); ++i) st.TexLoaded(i).clear();
  test::TempDir out;
  files.files.push_back(out.host(QStringLiteral("house.x")));
  outputs.CGsave();
  EXPECT_TRUE(out.read(QStringLiteral("house.x")).contains("a.bmp"));
  EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("house.x")}));
}

// Every long step of the view, with each command the view guards called at
// its first pump (whoever asks: a menu, a close box, the program): each is
// refused with no effect, and the step leaves what it leaves alone. The
// commands of the menus and the navigation panel sent in by the user are
// dropped by the port's rule. A motion running when a step begins stops
// first: no tick breaks into the step.
TEST_F(Steps, CommandsSentInDuringAStepAreRefused) {
  struct Command {
    const char* name;
    std::function<bool()> run;  // a close box's answer: true lets the window close
  };
  const auto done = [](std::function<void()> f) { return [f] { return f(), false; }; };
  const std::vector<Command> called = {
      {"open", done([this] { view.CGview(); })},
      {"build", done([this] { view.CGSAKU(); })},
      {"3D表示", done([this] { view.rebuild(); })},
      {"閉じる", done([this] { view.close(); })},
      {"the menu's 閉じる", done([this] { menu.at(QStringLiteral("Fmenu7"))(); })},
      {"the menu's 3D-CG", done([this] { menu.at(QStringLiteral("Fmenu3"))(); })},
      {"the 3D window's close box", [this] { return view.queryClose(false); }},
      {"the panel's close box", [this] { return view.queryClose(true); }},
  };
  std::vector<std::function<void()>> sent;
  for (const char* m : {"Fmenu3", "Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7", "Fmenu8"})
    sent.push_back([this, m] { menu.at(QString::fromLatin1(m))(); });
  sent.push_back([this] { view.rebuild(); });
  for (Motion m : {Motion::Up, Motion::Down, Motion::Right, Motion::Left, Motion::SlashTopLeft,
                   Motion::SlashBottomRight, Motion::BackslashTopRight, Motion::BackslashBottomLeft, Motion::MoveUp,
                   Motion::MoveLeft, Motion::MoveRight, Motion::MoveDown, Motion::Forward, Motion::Back})
    sent.push_back([this, m] { view.press(m); });
  sent.push_back([this] { view.AnimaKill(); });

  test::TempDir out;
  struct Step {
    const char* name;
    bool fresh;  // on a view just opened, else on one built
    std::function<void()> run;
    std::function<QString()> result;  // what the step leaves, as text
  };
  const auto scene = [this] {
    return QStringLiteral("%1 open %2 faces %3 closed %4")
        .arg(view.sceneReady())
        .arg(view.isOpen())
        .arg(view.hold().SceneMB ? view.hold().SceneMB.faceCount() : 0)
        .arg(host.closed);
  };
  const auto written = [&out](const QString& name) {
    return [&out, name] {
      return QString::number(qHash(out.read(name))) + u' ' + QDir(out.host()).entryList(QDir::Files).join(u',');
    };
  };
  const std::vector<Step> steps = {
      {"build", true, [&] { view.CGSAKU(); }, scene},
      {"rebuild", false,
       [&] {
         host.confirm = {true};
         view.rebuild();
       },
       scene},
      {"X file", false,
       [&] {
         files.files.push_back(out.host(QStringLiteral("house.x")));
         outputs.CGsave();
       },
       written(QStringLiteral("house.x"))},
      {"bitmap", false,
       [&] {
         files.files.push_back(out.host(QStringLiteral("view.bmp")));
         outputs.SeSave();
       },
       written(QStringLiteral("view.bmp"))},
      {"print", false, [&] { outputs.SePrint(); }, [&] { return QString::number(host.printed.size()); }},
      {"3D-DXF", false,
       [&] {
         files.files.push_back(out.host(QStringLiteral("house.dxf")));
         menu.at(QStringLiteral("Fmenu8"))();
       },
       written(QStringLiteral("house.dxf"))},
  };
  // What a refused command leaves as it was.
  const auto untouched = [this] {
    return QStringLiteral("opened %1 closed %2 dialogs %3 builds %4 open %5 stage %6 unload %7 boxes %8")
        .arg(host.opened)
        .arg(host.closed)
        .arg(host.dialogs)
        .arg(host.progressOpen)
        .arg(view.isOpen())
        .arg(st.CurStage)
        .arg(st.UnloadOk)
        .arg(ui.boxes.size());
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    QString alone;
    // Alone, then with each command called, then with the user's input sent.
    for (int run = -1; run <= int(called.size()); ++run) {
      const Command* command = run >= 0 && run < int(called.size()) ? &called[size_t(run)] : nullptr;
      const bool sendIn = run == int(called.size());
      SCOPED_TRACE(command ? command->name : sendIn ? "sent in" : "alone");
      // The same start each time: the view opened (and built), nothing written.
      view.close();
      host.closed = 0;
      host.printed.clear();
      host.confirm = {!s.fresh};
      st.UnloadOk = 0;
      view.CGview();
      ASSERT_EQ(view.sceneReady(), !s.fresh);
      for (const QString& f : QDir(out.host()).entryList(QDir::Files)) QFile::remove(out.host(f));
      files.files.clear();
      ui.boxes.clear();
      ui.droppedInput = 0;
      view.press(Motion::Up);
      ASSERT_NE(view.AnimMode(), 0);
      bool letClose = false;
      QString before, after;
      const int pumps = runWithFirstPump(s.run, [&] {
        EXPECT_EQ(view.AnimMode(), 0) << "the motion goes on in the step";
        EXPECT_FALSE(view.dx().timerOn());
        if (command) {
          before = untouched();
          letClose = command->run();
          after = untouched();
        }
        if (sendIn)
          for (const std::function<void()>& f : sent) ui.sendInput(f);
      });
      ASSERT_GT(pumps, 0) << "the step lets its windows paint";
      const QString result = s.result();
      if (run < 0) {
        alone = result;
        continue;
      }
      EXPECT_EQ(result, alone);
      EXPECT_FALSE(letClose);
      EXPECT_EQ(after, before);
      EXPECT_EQ(ui.droppedInput, sendIn ? int(sent.size()) : 0);
      EXPECT_EQ(view.AnimMode(), 0);
      EXPECT_TRUE(view.isOpen());
      EXPECT_TRUE(ui.boxes.empty());
    }
  }
}

}  // namespace
}  // namespace hx
