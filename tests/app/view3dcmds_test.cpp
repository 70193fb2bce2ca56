// The main window's 3D items: the command-line plan, CGget's settings files
// and the menu states around the view.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>
#include <iostream>
#include <map>

#include "app/view3dcmds.h"
#include "base/cp932.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/notesdir.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/form3ddef.h"
#include "plan/cgkfile.h"
#include "plan/planindex.h"
#include "plan/planlist.h"
#include "plan/planstore.h"
#include "support/app_env.h"
#include "support/hostile_folder.h"
#include "support/temp_dir.h"
#include "view3d/view3d_fixture.h"

namespace hx {
namespace {

// The file menu's items of an open view.
const char* const kSceneItems[] = {"Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7", "Fmenu8"};

// Plan `name` in the index of the folder and its ".M1".
void addPlan(const QString& hostFolder, const QString& name) {
  IdxValues v;
  v.key = idxKey(name);
  v.today = QDate(2026, 12, 12);
  QFile idx(QDir(hostFolder).filePath(IdxFileName));
  QByteArray old;
  if (idx.open(QIODevice::ReadOnly)) old = idx.readAll();
  idx.close();
  IdxSlots s = idxCollectBytes(old);
  const QByteArray updated = idxUpdateBytes(s, v, old);
  ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
  idx.write(updated);
  idx.close();
  QFile m(QDir(hostFolder).filePath(name + QStringLiteral(".M1")));
  ASSERT_TRUE(m.open(QIODevice::WriteOnly));
  m.write("m");
}

struct CommandLine : test::AppEnv {
  // A plan folder with plan ABC in its index and its ".M1".
  test::TempDir plans;
  CommandLine() {
    addPlan(plans.host(), QStringLiteral("ABC"));
    for (const char* n : kSceneItems) frame.menus.setEnabled(QString::fromLatin1(n), false);
  }
  QStringList files() const { return QDir(plans.host()).entryList(QDir::Files); }
};

TEST(CommandLinePlan, TakesFolderAndNameOrRefusesBeforeWritingAnything) {
  struct Case {
    QString tail;  // after the plan folder's host path
    bool taken;
    const char* why;
  } cases[] = {
      {QStringLiteral("/ABC"), true, "host separators"},
      {QStringLiteral("\\ABC"), true, "stored separators"},
      {QStringLiteral("/XYZ"), false, "not in the index"},
      {QStringLiteral("/ABCDEFGH"), false, "too long for a plan name"},
      {QStringLiteral("/A-B"), false, "not a plan name"},
      {QStringLiteral("/"), false, "no name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CommandLine env;
    const QStringList before = env.files();
    const QString line = env.plans.host().chopped(env.plans.host().endsWith(u'/') ? 1 : 0) + c.tail;
    EXPECT_EQ(takeCommandLinePlan(env.st, env.frame, env.ui, line), c.taken);
    EXPECT_EQ(env.files(), before);
    if (c.taken) {
      EXPECT_EQ(env.st.DataDir[1], env.plans.stored());
      EXPECT_EQ(env.st.PlanName, QStringLiteral("ABC"));
      EXPECT_EQ(env.frame.Label2[0].text, QStringLiteral("ABC"));
      EXPECT_EQ(env.st.CurFloor, 1);
      // The view's items, its 3D-DXF export with them, before the view opens.
      for (const char* n : kSceneItems) EXPECT_TRUE(env.frame.menus.enabled(QString::fromLatin1(n))) << n;
      EXPECT_TRUE(env.ui.boxes.empty());
    } else {
      EXPECT_TRUE(env.st.PlanName.isEmpty());
      EXPECT_EQ(env.ui.boxes.size(), 1u);
      for (const char* n : kSceneItems) EXPECT_FALSE(env.frame.menus.enabled(QString::fromLatin1(n))) << n;
    }
  }
  // The index entry alone is not enough: the plan's ".M1" must be there.
  CommandLine env;
  QFile::remove(env.plans.host(QStringLiteral("ABC.M1")));
  EXPECT_FALSE(takeCommandLinePlan(env.st, env.frame, env.ui, env.plans.host(QStringLiteral("ABC"))));
}

// A plan whose index or drawing the file layer refuses or cannot read is
// not called missing: its one box says what was found, naming the file.
TEST(CommandLinePlan, AFileThatCannotBeReadIsToldAsSuchNamingIt) {
  enum Form { Fifo, LinkToZero, LinkToProc, Huge, Folder };
  const struct {
    const char* why;
    const char* file;
    Form form;
  } cases[] = {
      {"index a FIFO", "MPLNDAT.IDX", Fifo},
      {"index a link to a device that never ends", "MPLNDAT.IDX", LinkToZero},
      {"index a link to a procfs file that never ends", "MPLNDAT.IDX", LinkToProc},
      {"index of 2 GiB", "MPLNDAT.IDX", Huge},
      {"drawing a FIFO", "ABC.M1", Fifo},
      {"drawing a folder", "ABC.M1", Folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CommandLine env;
    test::TempDir devices;
    const QString host = env.plans.host(QString::fromLatin1(c.file));
    const QByteArray name = QFile::encodeName(host);
    ASSERT_TRUE(QFile::remove(host));
    QString told;
    switch (c.form) {
      case Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
        told = errBoxText(err::LoadFromFile, host);
        break;
      case LinkToZero: {
        // A zero device of the test's own, never the machine's.
        const QString zero = devices.host(QStringLiteral("zero"));
        if (const QString why = test::makeCharDevice(zero, test::kMemMajor, test::kZeroMinor); !why.isEmpty()) {
          std::cout << "skipped: " << why.toStdString() << "\n";
          continue;
        }
        ASSERT_EQ(::symlink(QFile::encodeName(zero).constData(), name.constData()), 0);
        told = errBoxText(err::LoadFromFile, host);
        break;
      }
      case Folder:
        ASSERT_TRUE(QDir().mkpath(host));
        told = errBoxText(err::LoadFromFile, host);
        break;
      case LinkToProc:
        ASSERT_EQ(::symlink("/proc/self/pagemap", name.constData()), 0);
        told = fileTooLongText(FileTooLong(host, IdxMaxBytes));
        break;
      case Huge: {
        QFile big(host);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(int64_t{2} << 30));  // sparse
        told = fileTooLongText(FileTooLong(host, IdxMaxBytes));
        break;
      }
    }
    const QString line = env.plans.host(QStringLiteral("ABC"));
    EXPECT_FALSE(takeCommandLinePlan(env.st, env.frame, env.ui, line));
    EXPECT_TRUE(env.st.PlanName.isEmpty());
    EXPECT_EQ(env.ui.boxes.size(), 1u);
    if (!env.ui.boxes.empty()) {
      EXPECT_EQ(env.ui.boxes[0].text, told);
    }
    for (const char* n : kSceneItems) EXPECT_FALSE(env.frame.menus.enabled(QString::fromLatin1(n))) << n;
  }
}

TEST(View3dStatus, BaseHeightAndTheFloorsWithRooms) {
  AppState st;
  initPlanTables(st);
  st.KihonSet(9) = 3;
  st.KihonSet(2) = 2850, st.KihonSet(3) = 2700, st.KihonSet(4) = 2600;
  st.RoomCnt(1) = 2, st.RoomCnt(2) = 3, st.RoomCnt(3) = 1;
  EXPECT_EQ(view3dStatusLine(st, 450), QStringLiteral("基礎 450mm    1階桁高 2850mm    2階桁高 2700mm"));
  EXPECT_EQ(view3dStatusLine(st, 0), QStringLiteral("基礎 mm    1階桁高 2850mm    2階桁高 2700mm"));
}

struct Commands : test::View3dFixture {
  View3dCommands cmds{st, frame, ui, view, outputs};
  void SetUp() override {
    View3dFixture::SetUp();
    st.DataDir[1] = app.stored();
    st.CurStage = 99;
  }
};

TEST_F(Commands, CGgetReadsTheSettingsAndOpensTheView) {
  // An empty program texture file switches every group on; names the plan's
  // file stores relative to the program folder become full ones.
  app.write(QStringLiteral("Rorevaza.isu"), "");
  QByteArray cgt;
  for (int k = 0; k <= 4; ++k) cgt += "1\r\n\"\"\r\n";
  cgt += "1\r\n\"" + toCp932(QStringLiteral("\\CG部品\\a.bmp")) + "\"\r\n1\r\n\"C:\\a.bmp\"\r\n";
  app.write(QStringLiteral("TEST.CGT"), cgt);
  st.TexOn(3) = 0;
  cmds.create();
  EXPECT_FALSE(app.exists(QStringLiteral("TEST.CGD"))) << "a read creates no settings file";
  EXPECT_TRUE(app.exists(QStringLiteral("TEST.CGT")));
  EXPECT_EQ(st.TexOn(15), 1);
  EXPECT_EQ(st.TexName(5), st.AppDir + QStringLiteral("CG部品\\a.bmp"));
  EXPECT_EQ(st.TexName(6), QStringLiteral("C:\\a.bmp"));
  EXPECT_EQ(st.CurStage, 7);
  EXPECT_EQ(st.ViewRestore, 0);
  EXPECT_TRUE(view.sceneReady());
  MenuModel& m = frame.menus;
  for (const char* n : {"Fmenu1", "Fmenu2", "Fmenu3", "Fmenu14", "Hmenu3", "Emenu", "Vmenu", "Smenu"})
    EXPECT_FALSE(m.enabled(QString::fromLatin1(n))) << n;
  for (const char* n : {"Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7", "Fmenu8"}) {
    EXPECT_TRUE(m.enabled(QString::fromLatin1(n))) << n;
    EXPECT_TRUE(m.visible(QString::fromLatin1(n))) << n;
  }
  EXPECT_TRUE(frame.Label5.visible);
  EXPECT_TRUE(frame.Label5.text.startsWith(QStringLiteral("基礎 ")));

  bool ended = false;
  cmds.closeMainWindow = [&] { ended = true; };
  cmds.closeView();
  EXPECT_EQ(st.CurStage, 99);
  EXPECT_FALSE(view.isOpen());
  for (const char* n : {"AA", "Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7", "Fmenu8"}) EXPECT_FALSE(m.visible(QString::fromLatin1(n))) << n;
  EXPECT_TRUE(m.enabled(QStringLiteral("Fmenu3")));
  EXPECT_FALSE(frame.Label5.visible);
  EXPECT_FALSE(ended);  // started without a plan on the command line

  // Started with one, closing the view ends the program.
  st.CmdLine = QStringLiteral("/x/TEST");
  cmds.create();
  cmds.closeView();
  EXPECT_TRUE(ended);
}

// The status line is set by each build: a view whose first settings were
// left shows none until its first build, and a rebuild on a changed
// foundation shows the new height.
TEST_F(Commands, TheStatusLineFollowsEachBuild) {
  for (const bool firstBuilt : {true, false}) {
    SCOPED_TRACE(firstBuilt ? "built at the opening" : "settings left at the opening");
    st.KihonSet(1) = 500;
    st.CgBaseHeight = 0;
    st.CurStage = 99;
    host.confirm = {firstBuilt};
    cmds.create();
    ASSERT_TRUE(view.isOpen());
    EXPECT_EQ(frame.Label5.text, firstBuilt ? QStringLiteral("基礎 500mm    1階桁高 3000mm") : QString());
    for (const int16_t base : {450, 520}) {
      st.KihonSet(1) = base;
      host.confirm = {true};
      view.rebuild();
      EXPECT_EQ(frame.Label5.text, QStringLiteral("基礎 %1mm    1階桁高 3000mm").arg(base));
    }
    // A rebuild left at its settings keeps the line of the last build.
    host.confirm = {false};
    view.rebuild();
    EXPECT_EQ(frame.Label5.text, QStringLiteral("基礎 520mm    1階桁高 3000mm"));
    cmds.closeView();
  }
}

// Another host's unfinished write of the plan's 3D settings, cut between
// its first file moved aside and its last moved in (its note names only
// TEST.CGD and TEST.CGT; the new settings in, the new textures not yet):
// 3D-CG作成 asks whether that write is over before it reads them, as the
// load asks of a drawing. いいえ reads them as they stood before it (the
// copies aside), and 開始 uses them without writing them over it; はい puts
// the old ones back, told as the plan's 3D settings, reads them whole, and
// 開始 writes them. A write of them begun after they were read, settled at
// 開始 after はい, may have been read half moved: 開始 does not write them.
TEST_F(Commands, AnotherHostsUnfinishedWriteOfTheSettingsIsNeverReadHalfMovedNorWrittenOver) {
  // Settings told apart from the defaults: a colour and the wall's texture.
  auto bytesOf = [&](float green, const char* wall, QByteArray& cgd, QByteArray& cgt) {
    CgState s;
    initCgState(s, st.AppDir);
    s.CgColor(3, 1) = green;
    s.TexName(0) = QLatin1String(wall);
    SeqWriter d, t;
    writeCgSettings(d, s);
    writeTexSettings(t, s, st.AppDir);
    cgd = d.bytes();
    cgt = t.bytes();
  };
  QByteArray oldCgd, oldCgt, newCgd, newCgt;
  bytesOf(0.25f, "C:\\old\\wall.bmp", oldCgd, oldCgt);
  bytesOf(0.5f, "C:\\new\\wall.bmp", newCgd, newCgt);
  QByteArray note = "halvex file set 2\nwriter 4242 pc-a\n1 TEST.CGD\n1 TEST.CGT\n";
  note += "end " + QCryptographicHash::hash(note, QCryptographicHash::Sha256).toHex().left(32) + '\n';
  const QString notes = QString::fromLatin1(NotesDir);
  auto halfMoved = [&] {
    app.write(notes + QStringLiteral("/set-AAAAAA"), note);
    app.write(QStringLiteral("TEST.CGD.old-AAAAAA"), oldCgd);
    app.write(QStringLiteral("TEST.CGT.old-AAAAAA"), oldCgt);
    app.write(QStringLiteral("TEST.CGD"), newCgd);
    app.write(QStringLiteral("TEST.CGT.new-AAAAAA"), newCgt);
  };
  auto oldWhole = [&] {
    return !app.exists(notes) && app.read(QStringLiteral("TEST.CGD")) == oldCgd &&
           app.read(QStringLiteral("TEST.CGT")) == oldCgt &&
           QDir(app.host()).entryList({QStringLiteral("TEST.*")}, QDir::Files | QDir::Hidden).size() == 2;
  };
  const QString question = QStringLiteral("平面図 TEST の３Ｄ－ＣＧ設定");
  const QString putBack = QStringLiteral("前回の保存が途中で止まっていたため、平面図 TEST の３Ｄ－ＣＧ設定を保存前の状態に戻しました。");
  const struct {
    const char* name;
    bool late;   // the write begins after 3D-CG作成 read the settings
    int answer;  // to the question
  } cases[] = {
      {"いいえ at 3D-CG作成", false, mb::No},
      {"はい at 3D-CG作成", false, mb::Yes},
      {"begun after the read, はい at 開始", true, mb::Yes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& n : QDir(app.host()).entryList({QStringLiteral("TEST.*")}, QDir::Files | QDir::Hidden))
      QFile::remove(app.host(n));
    QDir(app.host(notes)).removeRecursively();
    initCgState(st, st.AppDir);
    st.NotesTold.clear();
    st.CurStage = 99;
    ui.boxes.clear();
    if (c.late) {
      app.write(QStringLiteral("TEST.CGD"), oldCgd);
      app.write(QStringLiteral("TEST.CGT"), oldCgt);
    } else {
      halfMoved();
    }
    ui.answers = {c.answer};
    host.confirm = {false};
    cmds.create();
    ASSERT_TRUE(view.isOpen());
    // What is read is the old settings, whole, whatever the answer.
    EXPECT_EQ(st.CgColor(3, 1), 0.25f);
    EXPECT_EQ(st.TexName(0), QStringLiteral("C:\\old\\wall.bmp"));
    if (c.late) {
      EXPECT_TRUE(ui.boxes.empty());
      halfMoved();
      ui.answers = {c.answer};
    } else {
      ASSERT_GE(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
      EXPECT_TRUE(ui.boxes[0].text.contains(question)) << ui.boxes[0].text.toStdString();
      if (c.answer == mb::Yes) {
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[1].text, putBack);
        EXPECT_TRUE(oldWhole());
      } else {
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(app.read(notes + QStringLiteral("/set-AAAAAA")), note);
      }
    }
    // 開始, the user having changed a colour.
    ui.boxes.clear();
    {
      Form3Ddef f(st, ui, frame);
      f.load();
      f.colour[3] = 0x123456;
      f.start();
    }
    EXPECT_EQ(st.CurStage, 9);
    if (c.late) {
      // Asked, put back, and not written over.
      ASSERT_EQ(ui.boxes.size(), 3u);
      EXPECT_TRUE(ui.boxes[0].text.contains(question)) << ui.boxes[0].text.toStdString();
      EXPECT_EQ(ui.boxes[1].text, putBack);
      EXPECT_EQ(ui.boxes[2].text, QStringLiteral("このプログラムが読み込んだ後に他で３Ｄ－ＣＧ設定の保存が始まっていたため、"
                                                 "３Ｄ－ＣＧ設定は保存せずに使います。"));
      EXPECT_TRUE(oldWhole());
    } else if (c.answer == mb::No) {
      // Nothing asked again, nothing written: the other host's write stays as it lies.
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, QStringLiteral("ホスト pc-a での保存が終わったかどうか分からないため、３Ｄ－ＣＧ設定は保存せずに使います。"));
      EXPECT_EQ(app.read(notes + QStringLiteral("/set-AAAAAA")), note);
      EXPECT_EQ(app.read(QStringLiteral("TEST.CGD")), newCgd);
      EXPECT_EQ(app.read(QStringLiteral("TEST.CGD.old-AAAAAA")), oldCgd);
      EXPECT_EQ(app.read(QStringLiteral("TEST.CGT.old-AAAAAA")), oldCgt);
      EXPECT_FALSE(app.exists(QStringLiteral("TEST.CGT")));
    } else {
      // Read whole: written, the user's colour with the old texture.
      for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
      EXPECT_NE(app.read(QStringLiteral("TEST.CGD")), oldCgd);
      EXPECT_EQ(app.read(QStringLiteral("TEST.CGT")), oldCgt);
    }
    cmds.closeView();
  }
}

// 3D-CG作成 from the menu over a plan whose drawing or roof lies aside with
// no record of the set that moved it (so the load cannot read the plan):
// the box names the copy, and no window opens over the plan not read, as
// from the command line. The copy stays where it is.
TEST_F(Commands, TheMenuOverAPlanWhoseFilesLieAsideOpensNoWindow) {
  const std::map<QString, QByteArray> sample = test::samplePlan();
  const QString plan = sample::ShippedName;
  view.planLoad = [this] { return PlanLoad(st, ui); };
  for (const char* ext : {".M1", ".M2"}) {
    SCOPED_TRACE(ext);
    test::TempDir plans;
    for (const auto& [n, b] : sample) plans.write(n, b);
    const QString file = plan + QLatin1String(ext), copy = file + QStringLiteral(".old-K3x9Q2");
    ASSERT_TRUE(QFile::rename(plans.host(file), plans.host(copy)));
    st.DataDir[1] = plans.stored();
    st.PlanName = plan;
    st.CurStage = 99;
    st.CmdLine.clear();
    ui.boxes.clear();
    host.opened = host.dialogs = 0;
    // As the window's load leaves them: no view's items.
    for (const char* n : {"AA", "Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7", "Fmenu8"})
      frame.menus.setVisible(QString::fromLatin1(n), false);
    cmds.create();
    EXPECT_EQ(host.opened, 0);
    EXPECT_EQ(host.dialogs, 0);
    EXPECT_FALSE(view.isOpen());
    EXPECT_EQ(st.CurStage, 99);
    for (const char* n : {"AA", "Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7", "Fmenu8"})
      EXPECT_FALSE(frame.menus.visible(QString::fromLatin1(n))) << n;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].style, mb::OkOnly | mb::Exclamation);
    EXPECT_TRUE(ui.boxes[0].text.contains(QFileInfo(plans.host(copy)).absoluteFilePath())) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("平面図 %1 は読み込めませんでした。").arg(plan)));
    EXPECT_EQ(plans.read(copy), sample.at(file));
    EXPECT_FALSE(plans.exists(file));
  }
}

// Another host's unfinished save of plan AB, answered いいえ in the plan
// list: the menu's 3D-CG作成 of another plan of the folder asks it no more,
// at each click; the view opens over that plan. The list, choosing the
// folder again, asks again.
TEST_F(Commands, ANoteAnsweredNoInThePlanListIsNotAskedAgainByTheMenu) {
  const std::map<QString, QByteArray> sample = test::samplePlan();
  const QString plan = sample::ShippedName;
  view.planLoad = [this] { return PlanLoad(st, ui); };
  test::TempDir plans;
  for (const auto& [n, b] : sample) plans.write(n, b);
  plans.write(QStringLiteral("AB.M1.old-AAAAAA"), sample.at(plan + QStringLiteral(".M1")));
  plans.write(QStringLiteral("AB.M1"), sample.at(plan + QStringLiteral(".M1")));
  plans.write(QString::fromLatin1(NotesDir) + QStringLiteral("/set-AAAAAA"),
              test::noteText(4242, "pc-a", {{true, "AB.M1"}, {false, "AB.M2"}}));
  st.DataDir[1] = plans.stored();
  st.NotesTold.clear();
  const QString question = QStringLiteral("ホスト pc-a");
  auto questions = [&] {
    int n = 0;
    for (const test::ShownBox& b : ui.boxes) n += b.style == mb::Question + mb::YesNo + mb::DefaultButton2;
    return n;
  };
  {
    PlanFileForm list(st, frame, ui);
    ui.answers = {mb::No};
    list.load();
    ASSERT_EQ(questions(), 1);
    EXPECT_TRUE(ui.boxes.back().text.contains(question)) << ui.boxes.back().text.toStdString();
  }
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE(testing::Message() << "click " << click);
    ui.boxes.clear();
    ui.answers.clear();
    host.confirm = {false};
    host.opened = 0;
    st.CmdLine.clear();
    st.CurStage = 99;
    st.PlanName = plan;
    cmds.create();
    for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
    EXPECT_EQ(host.opened, 1);
    EXPECT_FALSE(st.PlanLoadIncomplete);
    cmds.closeMainWindow = {};
    cmds.closeView();
  }
  EXPECT_EQ(plans.read(QStringLiteral("AB.M1.old-AAAAAA")), sample.at(plan + QStringLiteral(".M1"))) << "nothing of the note moved";
  EXPECT_TRUE(plans.exists(QString::fromLatin1(NotesDir) + QStringLiteral("/set-AAAAAA")));
  ui.boxes.clear();
  PlanFileForm list(st, frame, ui);
  ui.answers = {mb::No};
  list.load();
  EXPECT_EQ(questions(), 1) << "the folder chosen again";
}

TEST_F(Commands, CreateDoesNothingWhileEditing) {
  st.CurStage = 2;
  cmds.create();
  EXPECT_EQ(host.opened, 0);
  EXPECT_FALSE(app.exists(QStringLiteral("TEST.CGD")));
}

}  // namespace
}  // namespace hx

namespace hx {
namespace {

TEST_F(Commands, UnreadableSettingsOpenNoView) {
  st.DataDir[1] = app.stored() + QStringLiteral("gone\\");
  cmds.create();
  EXPECT_EQ(host.opened, 0);
  EXPECT_EQ(st.CurStage, 99);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes[0].text, errBoxText(76));
  for (const char* n : {"AA", "Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7", "Fmenu8"})
    EXPECT_FALSE(frame.menus.visible(QString::fromLatin1(n))) << n;
  EXPECT_FALSE(frame.Label5.visible);
}

// A start with a plan on the command line opens its view; settings that
// cannot be read open none and leave the program as started without one:
// no view's items in the file menu, and no end of the program at a later
// "閉じる".
TEST_F(Commands, CommandLineStartOpensTheViewOrLeavesNoneOfItsItems) {
  for (const bool readable : {true, false}) {
    SCOPED_TRACE(readable ? "readable settings" : "unreadable settings");
    test::TempDir plans;
    addPlan(plans.host(), QStringLiteral("TEST"));
    if (!readable) {
      ASSERT_TRUE(QDir(plans.host()).mkdir(QStringLiteral("TEST.CGD")));
      ui.answers = {mb::Abort};
    }
    ui.boxes.clear();
    host.opened = 0;
    st.CurStage = 99;
    st.CmdLine = plans.host(QStringLiteral("TEST"));
    // As the start-up leaves the menus for a command-line plan: the scene's
    // items there, the menu "AA" and the status line hidden by the window's load.
    for (const char* n : {"Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7", "Fmenu8"})
      frame.menus.setVisible(QString::fromLatin1(n), true);
    frame.menus.setVisible(QStringLiteral("AA"), false);
    frame.Label5.visible = false;

    EXPECT_EQ(cmds.commandLineStart(), readable);
    EXPECT_EQ(host.opened, readable ? 1 : 0);
    EXPECT_EQ(st.CurStage, readable ? 7 : 99);
    EXPECT_EQ(st.PlanName, QStringLiteral("TEST"));
    for (const char* n : kSceneItems) {
      EXPECT_EQ(frame.menus.visible(QString::fromLatin1(n)), readable) << n;
      if (readable) {
        EXPECT_TRUE(frame.menus.enabled(QString::fromLatin1(n))) << n;
      }
    }
    EXPECT_EQ(frame.menus.visible(QStringLiteral("AA")), readable);
    EXPECT_EQ(frame.Label5.visible, readable);
    EXPECT_EQ(st.CmdLine.isEmpty(), !readable);
    if (readable) {
      EXPECT_TRUE(ui.boxes.empty());
      cmds.closeView();
    } else {
      // A folder in the settings file's place cannot be read as one: the
      // box names it.
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, errBoxText(err::LoadFromFile, plans.host(QStringLiteral("TEST.CGD"))));
    }
  }
}

}  // namespace
}  // namespace hx

namespace hx {
namespace {

// The command line opens its plan as the editor's load does: a drawing a
// writer killed after its late step aside left aside is put back (and told)
// and the plan opens. Under another host's unfinished write of the plan's
// 3D settings alone, the one question is theirs, from the menu and the
// command line alike: いいえ loads the drawing, reads the settings as they
// stood before that write, and 開始 does not write them.
TEST_F(Commands, TheCommandLineOpensThePlanAsTheEditorDoes) {
  const std::map<QString, QByteArray> sample = test::samplePlan();
  const QString plan = sample::ShippedName;
  auto bytesOf = [&](float green, QByteArray& cgd, QByteArray& cgt) {
    CgState s;
    initCgState(s, st.AppDir);
    s.CgColor(3, 1) = green;
    SeqWriter d, t;
    writeCgSettings(d, s);
    writeTexSettings(t, s, st.AppDir);
    cgd = d.bytes();
    cgt = t.bytes();
  };
  QByteArray oldCgd, oldCgt, newCgd, newCgt;
  bytesOf(0.25f, oldCgd, oldCgt);
  bytesOf(0.5f, newCgd, newCgt);
  QByteArray note = "halvex file set 2\nwriter 4242 pc-a\n1 " + plan.toLatin1() + ".CGD\n1 " + plan.toLatin1() + ".CGT\n";
  note += "end " + QCryptographicHash::hash(note, QCryptographicHash::Sha256).toHex().left(32) + '\n';
  const QString notes = QString::fromLatin1(NotesDir);
  view.planLoad = [this] { return PlanLoad(st, ui); };
  const struct {
    const char* name;
    bool commandLine;
    bool settingsNote;  // else the drawing left aside
  } cases[] = {
      {"the command line, the drawing left aside", true, false},
      {"the command line, another host's write of the settings: いいえ", true, true},
      {"the menu, another host's write of the settings: いいえ", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir plans;
    for (const auto& [n, b] : sample) plans.write(n, b);
    plans.write(plan + QStringLiteral(".CGD"), oldCgd);
    plans.write(plan + QStringLiteral(".CGT"), oldCgt);
    if (c.settingsNote) {
      ASSERT_TRUE(QFile::rename(plans.host(plan + QStringLiteral(".CGD")), plans.host(plan + QStringLiteral(".CGD.old-AAAAAA"))));
      ASSERT_TRUE(QFile::rename(plans.host(plan + QStringLiteral(".CGT")), plans.host(plan + QStringLiteral(".CGT.old-AAAAAA"))));
      plans.write(plan + QStringLiteral(".CGD"), newCgd);
      plans.write(plan + QStringLiteral(".CGT.new-AAAAAA"), newCgt);
      plans.write(notes + QStringLiteral("/set-AAAAAA"), note);
    } else {
      ASSERT_TRUE(QFile::rename(plans.host(plan + QStringLiteral(".M1")), plans.host(plan + QStringLiteral(".M1.old-ZZZZZZ"))));
      // The record of the set whose writer stepped it aside, its note settled.
      plans.write(notes + QStringLiteral("/aside-ZZZZZZ"), test::noteText(4242, "pc-a", {{true, plan.toLatin1() + ".M1"}}));
    }
    initCgState(st, st.AppDir);
    st.NotesTold.clear();
    st.CurStage = 99;
    ui.boxes.clear();
    ui.answers.clear();
    if (c.settingsNote) ui.answers = {mb::No};
    host.confirm = {false};
    host.opened = 0;
    if (c.commandLine) {
      st.CmdLine = plans.host(plan);
      EXPECT_TRUE(cmds.commandLineStart());
    } else {
      st.CmdLine.clear();
      st.DataDir[1] = plans.stored();
      st.PlanName = plan;
      cmds.create();
    }
    EXPECT_EQ(host.opened, 1);
    EXPECT_EQ(st.PlanName, plan);
    EXPECT_FALSE(st.PlanLoadIncomplete) << "the drawing was not loaded";
    EXPECT_EQ(st.CgColor(3, 1), 0.25f);
    if (!c.settingsNote) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, QStringLiteral("前回の保存が途中で止まっていたため、平面図 %1 を保存前の状態に戻しました。").arg(plan));
      EXPECT_EQ(plans.read(plan + QStringLiteral(".M1")), sample.at(plan + QStringLiteral(".M1")));
      EXPECT_TRUE(st.PlanSettingsHeld.isEmpty());
      cmds.closeMainWindow = {};
      cmds.closeView();
      continue;
    }
    // One note, one box: the question.
    QStringList texts;
    for (const test::ShownBox& b : ui.boxes) texts << b.text;
    ASSERT_EQ(ui.boxes.size(), 1u) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
    EXPECT_FALSE(st.PlanSettingsHeld.isEmpty());
    ui.boxes.clear();
    {
      Form3Ddef f(st, ui, frame);
      f.load();
      f.colour[3] = 0x123456;
      f.start();
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("ホスト pc-a での保存が終わったかどうか分からないため、３Ｄ－ＣＧ設定は保存せずに使います。"));
    EXPECT_EQ(plans.read(plan + QStringLiteral(".CGD")), newCgd);
    EXPECT_EQ(plans.read(plan + QStringLiteral(".CGD.old-AAAAAA")), oldCgd);
    EXPECT_EQ(plans.read(notes + QStringLiteral("/set-AAAAAA")), note);
    cmds.closeMainWindow = {};
    cmds.closeView();
  }
}

}  // namespace
}  // namespace hx
