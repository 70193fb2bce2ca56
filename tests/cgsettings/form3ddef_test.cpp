// The 3D-CG settings dialog driven through its controls.
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/filefault.h"
#include "base/fileio.h"
#include "base/safewrite.h"
#include "cgsettings/form3ddef.h"
#include "cgsettings/ui/colourbox.h"
#include "cgsettings/ui/form3ddefdialog.h"
#include "cgsettings_fixture.h"
#include "plan/planstore.h"
#include "support/crash_states.h"
#include "support/hostile_folder.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::control;

namespace {

struct Form3DdefTest : test::CgSettingsTest {
  void click(QWidget* d, const char* name) { control<QAbstractButton>(d, QString::fromLatin1(name))->click(); }
};

}  // namespace

// Floors the plan lacks are hidden and floors without rooms disabled; their
// switches go back as they were. What the user changed reaches the tables and
// the plan's two files; the build is asked for.
TEST_F(Form3DdefTest, StartTakesTheControlsAndWritesThePlanFiles) {
  st.CgSwitch(2) = 0;
  st.CgSwitch(7) = 0;
  st.TexSize(5) = 1;
  st.TexLoaded(0) = QStringLiteral("x.bmp");
  st.TexName(0) = st.AppDir + QStringLiteral("CG部品\\外壁\\a.bmp");
  st.TexName(1) = QStringLiteral("C:\\other\\b.bmp");
  Form3DdefDialog d(st, env.ui, env.frame);
  EXPECT_EQ(env.frame.Msg, QStringLiteral("ＣＧを作成する設定を指定して下さい。"));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    for (const char* box : {"Check1_%1", "Check2_%1"}) {
      auto* c = control<QCheckBox>(&d, QString::fromLatin1(box).arg(i));
      EXPECT_EQ(c->isHidden(), i >= 2);
      EXPECT_EQ(c->isEnabled(), i == 0);
    }
  }
  EXPECT_TRUE(control<QCheckBox>(&d, QStringLiteral("Check6"))->isHidden()) << "no view kept yet";

  click(&d, "Check4");     // external fittings off
  click(&d, "Check12");    // no textures at all
  click(&d, "Option2_1");  // columns
  click(&d, "Option1_0");  // walls up to the beam
  control<QSlider>(&d, QStringLiteral("Slider1"))->setValue(3);
  dialogs.colours = {0x102030u, std::nullopt};
  click(&d, "Picture1_6");
  click(&d, "Picture1_7");  // cancelled: the box keeps its colour
  EXPECT_EQ(control<ColourBox>(&d, QStringLiteral("Picture1_6"))->colour(), 0x102030u);
  click(&d, "Command1");

  EXPECT_EQ(st.CurStage, 9);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(env.frame.Msg.isEmpty());
  const std::pair<int, int> switches[] = {{2, 0}, {3, 1}, {7, 0}, {8, 1}, {11, 0}, {13, 0}, {14, 1},
                                          {15, 0}, {16, 3}, {19, 8}, {23, 1}, {27, 0}};
  for (auto [i, v] : switches) EXPECT_EQ(st.CgSwitch(i), v) << "switch " << i;
  EXPECT_FLOAT_EQ(st.CgColor(6, 0), 0x10 / 255.0f);
  EXPECT_FLOAT_EQ(st.CgColor(6, 2), 0x30 / 255.0f);
  EXPECT_FLOAT_EQ(st.CgColor(7, 0), 1.0f);
  EXPECT_EQ(st.TexSize(5), 0);
  EXPECT_TRUE(st.TexLoaded(0).isEmpty());

  // The plan's files hold the tables.
  CgState back;
  initCgState(back, st.AppDir);
  back.CgSwitch(2) = 5;
  {
    SeqReader r(st.AppDir + QStringLiteral("P1.CGD"));
    readCgSettings(r, back, [](const std::function<void()>& f) { f(); return true; });
  }
  for (int i = 0; i <= 27; ++i) EXPECT_EQ(back.CgSwitch(i), st.CgSwitch(i)) << i;
  for (int c = 0; c <= 12; ++c)
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(back.CgColor(c, k), st.CgColor(c, k)) << c;
  EXPECT_EQ(env.dir.read("P1.CGD").count("\r\n"), 41);
  const auto tex = items(QStringLiteral("P1.CGT"));
  ASSERT_EQ(tex.size(), 191u);
  EXPECT_EQ(tex[1], QStringLiteral("\\CG部品\\外壁\\a.bmp"));
  EXPECT_EQ(tex[3], QStringLiteral("C:\\other\\b.bmp"));
}

// A colour taken through the dialog becomes a multiple of 1/255 and stays it.
TEST_F(Form3DdefTest, ColoursBecomeWholeStepsOnce) {
  for (int round = 0; round < 2; ++round) {
    Form3DdefDialog d(st, env.ui, env.frame);
    EXPECT_EQ(control<ColourBox>(&d, QStringLiteral("Picture1_0"))->colour(), 0x5E5E5Eu);
    click(&d, "Command1");
    EXPECT_EQ(st.CgColor(0, 0), static_cast<float>(94 / 255.0)) << round;
    EXPECT_EQ(st.CgColor(3, 1), static_cast<float>(245 / 255.0)) << round;  // 0.96 * 255 = 244.8
  }
  EXPECT_EQ(Form3Ddef::boxColour(0.5f, 0.0f, 1.0f), 0x8000FFu) << "127.5 goes to the even 128";
}

// "設定保存" asks first and writes only the program's file; "初期値" asks and
// puts the defaults into the tables at once; "中　　止" builds nothing and
// keeps what those two did.
TEST_F(Form3DdefTest, SaveAndDefaultsAskAndStayAfterCancel) {
  st.CgSwitch(0) = 0;
  Form3DdefDialog d(st, env.ui, env.frame);
  click(&d, "Check10");  // ground off
  env.ui.answers = {mb::No};
  click(&d, "Command4");
  EXPECT_FALSE(env.dir.exists(QStringLiteral("Raziviv.cgs")));
  env.ui.answers = {mb::Yes};
  click(&d, "Command4");
  ASSERT_TRUE(env.dir.exists(QStringLiteral("Raziviv.cgs")));
  EXPECT_EQ(items(QStringLiteral("Raziviv.cgs"))[0], QStringLiteral("0"));
  EXPECT_EQ(st.CgSwitch(21), 0);
  EXPECT_EQ(env.ui.boxes.back().text, QStringLiteral("設定内容を保存しますか？\r\n※ﾃｸｽﾁｬ設定以外の設定内容を新規作成用に記憶されます。"));
  EXPECT_EQ(env.ui.boxes.back().style, mb::YesNo | mb::Question | mb::DefaultButton2);
  EXPECT_EQ(env.ui.boxes.back().title, QStringLiteral("３Ｄ－ＣＧ設定"));

  env.ui.answers = {mb::Yes};
  click(&d, "Command5");
  EXPECT_EQ(st.CgSwitch(0), 1);
  EXPECT_EQ(st.CgSwitch(21), 1);
  EXPECT_TRUE(control<QCheckBox>(&d, QStringLiteral("Check1_0"))->isChecked());
  EXPECT_TRUE(control<QCheckBox>(&d, QStringLiteral("Check10"))->isChecked());
  click(&d, "Command2");
  EXPECT_EQ(st.CurStage, 7);
  EXPECT_EQ(st.CgSwitch(0), 1);
  EXPECT_FALSE(env.dir.exists(QStringLiteral("P1.CGD")));
  EXPECT_EQ(env.ui.beeps, 3);
}

// Escape is "中　　止", as in the texture settings: nothing is taken or
// written and no build follows.
TEST_F(Form3DdefTest, EscapeIsCancel) {
  const struct {
    const char* how;
    std::function<void(QWidget*)> leave;
  } cases[] = {
      {"中　　止", [this](QWidget* d) { click(d, "Command2"); }},
      {"Escape",
       [](QWidget* d) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(control<QCheckBox>(d, QStringLiteral("Check10")), &esc);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    st.CurStage = 9;
    Form3DdefDialog d(st, env.ui, env.frame);
    d.show();
    click(&d, "Check10");  // ground off
    c.leave(&d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.form().closed);
    EXPECT_TRUE(env.frame.Msg.isEmpty());
    EXPECT_EQ(st.CurStage, 7);
    EXPECT_EQ(st.CgSwitch(21), 1);
    EXPECT_FALSE(env.dir.exists(QStringLiteral("P1.CGD")));
  }
}

TEST_F(Form3DdefTest, KeepingTheViewIsOfferedOnlyForARebuild) {
  st.ViewRestore = 1;
  {
    Form3DdefDialog d(st, env.ui, env.frame);
    auto* keep = control<QCheckBox>(&d, QStringLiteral("Check6"));
    EXPECT_FALSE(keep->isHidden());
    EXPECT_TRUE(keep->isChecked());
    click(&d, "Command1");
    EXPECT_EQ(st.ViewRestore, 1);
  }
  Form3DdefDialog d(st, env.ui, env.frame);
  click(&d, "Check6");
  click(&d, "Command1");
  EXPECT_EQ(st.ViewRestore, 0);
}

// A plan file that cannot be written is reported; the old file stays and the
// build still runs on the settings in memory.
TEST_F(Form3DdefTest, AFailedWriteIsReportedAndTheBuildGoesOn) {
  env.dir.write("P1.CGD", "old");
  setFileFaultHook([](FileOp op, const QString& host) { return op == FileOp::Create && host.endsWith(".CGD") ? 13 : 0; });
  Form3DdefDialog d(st, env.ui, env.frame);
  env.ui.answers = {mb::Cancel};
  click(&d, "Command1");
  setFileFaultHook({});
  EXPECT_EQ(st.CurStage, 9);
  EXPECT_EQ(env.dir.read("P1.CGD"), QByteArray("old"));
  EXPECT_FALSE(env.dir.exists(QStringLiteral("P1.CGT"))) << "the two files are written all or none";
  ASSERT_EQ(env.ui.boxes.size(), 1u);
  EXPECT_TRUE(env.ui.boxes[0].text.contains(QStringLiteral("書き込みできません")));
}

// A plan with neither settings file, beside a copy of one with a side
// name's form that no set's record names: its read took the defaults,
// looking at no folder's names; 開始 names the copy with what to do, uses
// the settings as set and writes nothing over the copy. With one of the two
// there, or with no such copy, 開始 writes both.
TEST_F(Form3DdefTest, StartWritesNoSettingsWhileACopyOfThemLiesAsideUnrecorded) {
  const struct {
    const char* name;
    bool copy;    // P1.CGD.old-K3x9Q2 lies there
    bool cgtToo;  // P1.CGT is there
    bool written;
  } rows[] = {
      {"a copy aside, neither file", true, false, false},
      {"no copy", false, false, true},
      {"a copy aside beside the .CGT (the read tells it)", true, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const char* f : {"P1.CGD", "P1.CGT", "P1.CGD.old-K3x9Q2"}) QFile::remove(env.dir.host(QLatin1String(f)));
    if (row.copy) env.dir.write("P1.CGD.old-K3x9Q2", "old settings");
    if (row.cgtToo) env.dir.write("P1.CGT", "1\r\n");
    env.ui.boxes.clear();
    {
      Form3DdefDialog d(st, env.ui, env.frame);
      click(&d, "Command1");
    }
    EXPECT_EQ(st.CurStage, 9);
    EXPECT_EQ(env.dir.exists(QStringLiteral("P1.CGD")), row.written);
    if (row.copy) {
      EXPECT_EQ(env.dir.read("P1.CGD.old-K3x9Q2"), QByteArray("old settings"));
    }
    if (row.written) {
      for (const test::ShownBox& b : env.ui.boxes) ADD_FAILURE() << b.text.toStdString();
      continue;
    }
    EXPECT_FALSE(env.dir.exists(QStringLiteral("P1.CGT")));
    ASSERT_EQ(env.ui.boxes.size(), 1u);
    EXPECT_EQ(env.ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
    const QString aside = QFileInfo(env.dir.host(QStringLiteral("P1.CGD.old-K3x9Q2"))).absoluteFilePath();
    EXPECT_TRUE(env.ui.boxes[0].text.contains(aside)) << env.ui.boxes[0].text.toStdString();
    EXPECT_TRUE(env.ui.boxes[0].text.contains(QStringLiteral("３Ｄ－ＣＧ設定は保存せずに使います。")));
    EXPECT_TRUE(env.ui.boxes[0].text.contains(QStringLiteral("名前を P1.CGD に戻してから、もう一度開始して下さい。")))
        << env.ui.boxes[0].text.toStdString();
  }
}

// The plan's .CGD and .CGT that were there are read at the close, to tell
// which settings another restore left: a file there that never ends (a link
// to a procfs file) is read no further than the longest settings file of
// its kind, and the new settings are written over it.
TEST_F(Form3DdefTest, TheCloseReadsAnOldFileThatNeverEndsOnlyToItsBound) {
  const struct {
    const char* name;
    int64_t bound;
  } files[] = {{"P1.CGD", CgFileMaxBytes}, {"P1.CGT", TexFileMaxBytes}};
  int64_t given[2] = {};
  for (size_t k = 0; k < 2; ++k) env.dir.write(QString::fromLatin1(files[k].name), "0\r\n");
  // The read hook stands in for a file that gives bytes without end.
  setReadHook([&](const QString& h, int fd, char* to, size_t want) -> int64_t {
    for (size_t k = 0; k < 2; ++k) {
      if (h != env.dir.host(QString::fromLatin1(files[k].name))) continue;
      std::memset(to, '1', want);
      given[k] += int64_t(want);
      return int64_t(want);
    }
    return ::read(fd, to, want);
  });
  Form3DdefDialog d(st, env.ui, env.frame);
  click(&d, "Command1");
  setReadHook({});
  EXPECT_EQ(st.CurStage, 9);
  EXPECT_TRUE(env.ui.boxes.empty());
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(files[k].name);
    EXPECT_GT(given[k], 0) << "the old file was not read";
    EXPECT_LE(given[k], files[k].bound + 4096) << "bytes read";
  }
  EXPECT_EQ(env.dir.read("P1.CGD").count("\r\n"), 41);
}

// A plan folder that takes no new file (read-only media, no permission): the
// settings are used unwritten and the user is told once in the run, naming
// the folder, instead of a retry box per file at every build. Another such
// folder is told of in its turn.
TEST_F(Form3DdefTest, AFolderThatTakesNoFileIsToldOnce) {
  test::TempDir other;
  const QString told = QStringLiteral("平面図のフォルダに書き込みできないため、３Ｄ－ＣＧ設定は保存せずに使います。\r\n");
  for (const int error : {EROFS, EACCES, EPERM}) {
    SCOPED_TRACE(error);
    st.UnwritableDirs.clear();
    env.ui.boxes.clear();
    env.dir.write("P1.CGD", "old");
    setFileFaultHook([error](FileOp op, const QString&) { return op == FileOp::Create ? error : 0; });
    for (const QString& folder : {env.dir.stored(), env.dir.stored(), other.stored(), env.dir.stored()}) {
      st.DataDir[1] = folder;
      Form3DdefDialog d(st, env.ui, env.frame);
      click(&d, "Command1");
      EXPECT_EQ(st.CurStage, 9);
    }
    setFileFaultHook({});
    EXPECT_EQ(env.dir.read("P1.CGD"), QByteArray("old"));
    EXPECT_FALSE(env.dir.exists(QStringLiteral("P1.CGT")));
    EXPECT_FALSE(other.exists(QStringLiteral("P1.CGD")));
    ASSERT_EQ(env.ui.boxes.size(), 2u);
    const QString folders[] = {QDir::cleanPath(env.dir.host()), QDir::cleanPath(other.host())};
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(env.ui.boxes[i].text, told + folders[i]);
      EXPECT_EQ(env.ui.boxes[i].style, mb::Information + mb::OkOnly);
      EXPECT_EQ(env.ui.boxes[i].title, QStringLiteral("３Ｄ－ＣＧ設定"));
    }
    // Nothing of the probe is left behind.
    EXPECT_EQ(QDir(env.dir.host()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("probe")), QStringList());
  }
}

// Another host's unfinished write in the plan folder: 開始 asks about it
// only when it names the plan's settings files; いいえ then uses the
// settings unwritten and says so. One that names other files (another
// plan's save) is no reason to ask: nothing is asked, no error box is
// shown, and the settings are used (written where the set's writer takes
// a set beside such a note, else held back with the same plain box).
TEST_F(Form3DdefTest, AnotherHostsUnfinishedWriteHoldsBackOnlyASetOfItsFiles) {
  const struct {
    const char* what;
    QByteArray entries;
    bool asks;
  } cases[] = {
      {"a save of these settings", "1 P1.CGD\n0 P1.CGT\n", true},
      {"a save of another plan", "0 P2.M1\n0 P2.M2\n1 MPLNDAT.IDX\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write(QStringLiteral("P1.CGD"), "old");
    dir.write(QStringLiteral("MPLNDAT.IDX"), "index");
    QByteArray note = "halvex file set 2\nwriter 4242 pc-a\n" + c.entries;
    note += "end " + QCryptographicHash::hash(note, QCryptographicHash::Sha256).toHex().left(32) + '\n';
    dir.write(QStringLiteral(".halvex-sets/set-AAAAAA"), note);
    st.DataDir[1] = dir.stored();
    env.ui.boxes.clear();
    env.ui.answers.clear();
    if (c.asks) env.ui.answers = {mb::No};
    Form3DdefDialog d(st, env.ui, env.frame);
    click(&d, "Command1");
    EXPECT_EQ(st.CurStage, 9);
    EXPECT_EQ(dir.read(QStringLiteral(".halvex-sets/set-AAAAAA")), note);
    if (c.asks) {
      ASSERT_EQ(env.ui.boxes.size(), 2u);
      EXPECT_EQ(env.ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
      EXPECT_EQ(env.ui.boxes[1].text, QStringLiteral("ホスト pc-a での保存が終わったかどうか分からないため、３Ｄ－ＣＧ設定は保存せずに使います。"));
      EXPECT_EQ(dir.read(QStringLiteral("P1.CGD")), QByteArray("old"));
      EXPECT_FALSE(dir.exists(QStringLiteral("P1.CGT")));
    } else {
      const bool written = dir.read(QStringLiteral("P1.CGD")) != QByteArray("old");
      EXPECT_EQ(dir.exists(QStringLiteral("P1.CGT")), written);
      for (const test::ShownBox& b : env.ui.boxes) {
        EXPECT_EQ(b.style & 0xF, mb::OkOnly) << b.text.toStdString();
        EXPECT_TRUE(b.text.endsWith(QStringLiteral("そのままにしました。")) ||
                    (!written && b.text == QStringLiteral("ホスト pc-a での保存が終わったかどうか分からないため、３Ｄ－ＣＧ設定は保存せずに使います。")))
            << b.text.toStdString();
      }
    }
  }
}

// A note the set's writer refuses though it names none of the settings'
// files (a damaged note, or one of this host's writer that may be at work,
// beside another plan) holds the settings back with the plain box that
// says why, never a retry box.
TEST_F(Form3DdefTest, ANoteTheWriterRefusesHoldsTheSettingsBackPlainly) {
  const struct {
    const char* what;
    QByteArray note;
    bool locks;
    QString why;
  } cases[] = {
      {"a damaged note", "not a note of ours\n", true, QStringLiteral("壊れているか、このフォルダのファイルだけを指していないため")},
      {"a writer here that may be at work", test::noteText(::getppid(), test::hostName(), {{true, "P2.M1"}, {true, "P2.M2"}}),
       false, QStringLiteral("他で保存中の可能性があるため")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write(QStringLiteral("P1.CGD"), "old");
    dir.write(QStringLiteral(".halvex-sets/set-AAAAAA"), c.note);
    st.DataDir[1] = dir.stored();
    st.NotesTold.clear();
    env.ui.boxes.clear();
    if (!c.locks) setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
    {
      Form3DdefDialog d(st, env.ui, env.frame);
      click(&d, "Command1");
    }
    setFileFaultHook({});
    EXPECT_EQ(st.CurStage, 9);
    EXPECT_EQ(dir.read(QStringLiteral("P1.CGD")), QByteArray("old"));
    ASSERT_FALSE(env.ui.boxes.empty());
    EXPECT_EQ(env.ui.boxes.back().text, c.why + QStringLiteral("、３Ｄ－ＣＧ設定は保存せずに使います。"));
    for (const test::ShownBox& b : env.ui.boxes) EXPECT_EQ(b.style & 0xF, mb::OkOnly) << b.text.toStdString();
  }
}

// Another restore settles the set's note while 開始 writes it (it took the
// writer for gone, as another host's restore does once its user said that
// write is over): the box says what the folder holds, the new settings, the
// old ones, or neither, compared with what was written, and the settings
// are used as set.
// 開始's write of the plan's 3D settings held past the writer's bound (a
// laptop suspended half way): nine minutes in it writes them; eleven, one
// box says the write took too long and was not made, the folder as it was,
// and the settings are used all the same; never an I/O error.
TEST_F(Form3DdefTest, ASettingsWritePastItsBoundIsToldItTookTooLongAndWritesNothing) {
  for (const long long minutes : {9LL, 11LL}) {
    SCOPED_TRACE(testing::Message() << minutes << " minutes in");
    test::TempDir dir;
    dir.write(QStringLiteral("P1.CGD"), "old settings");
    dir.write(QStringLiteral("P1.CGT"), "old textures");
    st.DataDir[1] = dir.stored();
    env.ui.boxes.clear();
    int asked = 0;
    setWriterClockHook([&] { return asked++ == 0 ? 0LL : minutes * 60 * 1000000000LL; });
    {
      Form3DdefDialog d(st, env.ui, env.frame);
      click(&d, "Command1");
    }
    setWriterClockHook({});
    ASSERT_GT(asked, 1) << "the writer never looked at its clock";
    EXPECT_EQ(st.CurStage, 9);
    const bool old = dir.read(QStringLiteral("P1.CGD")) == "old settings" && dir.read(QStringLiteral("P1.CGT")) == "old textures";
    QStringList texts;
    for (const test::ShownBox& b : env.ui.boxes) texts << b.text;
    if (minutes < 10) {
      EXPECT_FALSE(old);
      EXPECT_EQ(texts, QStringList());
      continue;
    }
    EXPECT_TRUE(old);
    EXPECT_EQ(QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"P1.CGD", "P1.CGT"}));
    EXPECT_EQ(texts, QStringList{QStringLiteral("３Ｄ－ＣＧ設定の保存は、時間がかかりすぎたため、できませんでした。フォルダ %1 の"
                                                "ファイルは元のままです。もう一度やり直して下さい。設定はそのまま使います。")
                                     .arg(QFileInfo(dir.host()).canonicalFilePath())});
  }
}

TEST_F(Form3DdefTest, ASetAnotherRestoreSettledIsToldAsTheFolderHoldsIt) {
  // The bytes 開始 writes, from a folder of its own.
  QByteArray newCgd, newCgt;
  {
    test::TempDir ref;
    st.DataDir[1] = ref.stored();
    Form3DdefDialog d(st, env.ui, env.frame);
    click(&d, "Command1");
    newCgd = ref.read(QStringLiteral("P1.CGD"));
    newCgt = ref.read(QStringLiteral("P1.CGT"));
  }
  const struct {
    const char* name;
    const char* at;  // the rename before which the other restore runs
    int nth;
    bool sameTextures = false;  // the texture settings written as they were: they tell neither way
  } cases[] = {
      {"at the done mark", ".halvex-sets/", 1},
      {"at the move in of the texture settings", "/P1.CGT", 2},
      {"at the step aside of the settings", "/P1.CGD", 1},
      {"at the done mark, the textures unchanged", ".halvex-sets/", 1, true},
      {"at the step aside of the settings, the textures unchanged", "/P1.CGD", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const QByteArray oldCgt = c.sameTextures ? newCgt : QByteArray("old textures");
    dir.write(QStringLiteral("P1.CGD"), "old settings");
    dir.write(QStringLiteral("P1.CGT"), oldCgt);
    st.DataDir[1] = dir.stored();
    env.ui.boxes.clear();
    bool settled = false;
    int seen = 0;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::Lock) return ENOLCK;  // a folder whose locks do not reach the other host
      if (op != FileOp::Rename || settled || !host.contains(QLatin1String(c.at)) || ++seen != c.nth) return 0;
      settled = true;
      const test::ChildRun other = test::runInChild(20, 1, [&](std::vector<int>& out) {
        setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Lock ? ENOLCK : 0; });
        setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
        out[0] = int(restoreFileSets(dir.stored(), std::chrono::milliseconds(0)).size());
      });
      EXPECT_TRUE(!other.hung && !other.crashed);
      return 0;
    });
    {
      Form3DdefDialog d(st, env.ui, env.frame);
      click(&d, "Command1");
    }
    setFileFaultHook({});
    setProcessCheckHook({});
    ASSERT_TRUE(settled);
    EXPECT_EQ(st.CurStage, 9);
    const auto now = [&](const char* n) {
      return dir.exists(QLatin1String(n)) ? std::optional<QByteArray>(dir.read(QLatin1String(n))) : std::nullopt;
    };
    const bool isNew = now("P1.CGD") == newCgd && now("P1.CGT") == newCgt;
    const bool isOld = now("P1.CGD") == QByteArray("old settings") && now("P1.CGT") == oldCgt;
    // Undone before anything moved in: the old settings, told so.
    if (QLatin1String(c.at) == QLatin1String("/P1.CGD")) {
      EXPECT_TRUE(isOld);
    }
    const QString folder = QFileInfo(dir.host()).canonicalFilePath();
    const QString head = QStringLiteral("３Ｄ－ＣＧ設定の保存は、その途中でほかのコピーがフォルダ %1 の記録から").arg(folder);
    ASSERT_EQ(env.ui.boxes.size(), 1u);
    EXPECT_EQ(env.ui.boxes[0].text,
              head + (isNew ? QStringLiteral("仕上げました。")
                      : isOld ? QStringLiteral("元に戻したため、できませんでした。設定はそのまま使います。")
                              : QStringLiteral("仕上げるか元に戻しましたが、そのファイルは前のものとも新しいものとも揃って"
                                               "いません。フォルダのファイルを確かめて下さい。設定はそのまま使います。")));
    if (QLatin1String(c.at) == QLatin1String(".halvex-sets/")) {
      EXPECT_TRUE(isNew);
    }
  }
}

// Power lost at any instant of 開始, on a disk that keeps only what a sync
// covered (tests/support/crash_states.h): the plan's settings and texture
// settings are one set, so every state the loss can leave opens (the next
// load of the plan) with both old files or both new ones, byte for byte,
// nothing of the set besides, and the load says so once when it had to put
// them together.
TEST_F(Form3DdefTest, PowerLostAtAnyInstantOfTheStartLeavesBothOldOrBothNewFiles) {
  using Files = std::map<QString, QByteArray>;
  auto listed = [](const QString& host) {
    Files out;
    for (const QString& n : QDir(host).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      QFile f(host + u'/' + n);
      out[n] = QFileInfo(f).isDir() ? QByteArray("<folder>") : f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
    }
    return out;
  };
  test::TempDir plans;
  st.DataDir[1] = plans.stored();
  Files oldSet, newSet;
  // Each entry, and for the set's files which set's bytes they hold.
  auto describe = [&](const Files& files) {
    QStringList what;
    for (const auto& [path, bytes] : files)
      what << path + (!oldSet.count(path) ? QString()
                      : oldSet.at(path) == bytes ? QStringLiteral("(old)")
                      : newSet.at(path) == bytes ? QStringLiteral("(new)")
                                                 : QStringLiteral("(torn)"));
    return what.join(u' ').toStdString();
  };
  auto start = [&](int16_t ground, const QString& wallTexture) {
    Form3Ddef f(st, env.ui, env.frame);
    f.load();
    f.check[21] = ground;
    st.TexName(0) = wallTexture;
    f.start();
  };
  start(1, QStringLiteral("C:\\old\\a.bmp"));
  oldSet = listed(plans.host());
  start(0, QStringLiteral("C:\\new\\b.bmp"));
  newSet = listed(plans.host());
  ASSERT_EQ(oldSet.size(), 2u);
  ASSERT_EQ(newSet.size(), 2u);
  for (const auto& [name, bytes] : oldSet) ASSERT_NE(bytes, newSet.at(name)) << name.toStdString();
  for (const auto& [name, bytes] : oldSet) plans.write(name, bytes);
  ASSERT_TRUE(env.ui.boxes.empty());

  test::CrashRecorder rec(plans.host());
  rec.start();
  start(0, QStringLiteral("C:\\new\\b.bmp"));
  rec.stop();
  ASSERT_TRUE(listed(plans.host()) == newSet);
  const std::vector<test::CrashRecorder::State> states = rec.states();
  ASSERT_FALSE(states.empty()) << "too many changes left unsynced at once";
  int torn = 0;
  for (const test::CrashRecorder::State& s : states) {
    Files top;
    bool aside = false;
    for (const auto& [path, bytes] : s) {
      if (path.contains(u'/')) continue;
      aside = aside || path.contains(QStringLiteral(".old-"));
      if (oldSet.count(path)) top[path] = bytes;
    }
    const bool whole = top == oldSet || top == newSet;
    const bool told = !whole || (top == newSet && aside);
    test::TempDir lost;
    test::CrashRecorder::build(s, lost.host());
    AppState next;
    next.AppDir = st.AppDir;
    initPlanTables(next);
    next.DataDir[1] = lost.stored();
    next.PlanName = QStringLiteral("P1");
    test::ScriptedUi ui;
    const bool loaded = PlanLoad(next, ui);
    const Files after = listed(lost.host());
    // Told as the plan's 3D settings: the drawing was not touched.
    const QString box = after == oldSet
                            ? QStringLiteral("前回の保存が途中で止まっていたため、平面図 P1 の３Ｄ－ＣＧ設定を保存前の状態に戻しました。")
                            : QStringLiteral("前回の保存が途中で止まっていたため、平面図 P1 の３Ｄ－ＣＧ設定の保存を仕上げました。");
    const bool right = loaded && (after == oldSet || after == newSet) && (!whole || after == top) &&
                       (told ? ui.boxes.size() == 1 && ui.boxes[0].text == box : ui.boxes.empty());
    if (!right && torn++ < 3)
      ADD_FAILURE() << "lost power leaving " << describe(s) << "; opened as " << describe(after) << ", boxes "
                    << ui.boxes.size();
  }
  EXPECT_EQ(torn, 0) << "of " << states.size() << " states over " << rec.steps() << " steps";
}

// 設定保存 where the program folder takes no file (a read-only install)
// names the file and why, with OK alone: a retry would only fail again.
TEST_F(Form3DdefTest, SavingTheSettingsWhereTheProgramFolderTakesNoFileNamesIt) {
  for (const int error : {EROFS, EACCES}) {
    SCOPED_TRACE(error);
    env.ui.boxes.clear();
    setFileFaultHook([error](FileOp op, const QString&) { return op == FileOp::Create ? error : 0; });
    Form3DdefDialog d(st, env.ui, env.frame);
    env.ui.answers = {mb::Yes};
    click(&d, "Command4");
    setFileFaultHook({});
    EXPECT_FALSE(env.dir.exists(QStringLiteral("Raziviv.cgs")));
    ASSERT_EQ(env.ui.boxes.size(), 2u);
    EXPECT_EQ(env.ui.boxes[1].text, QStringLiteral("書き込みできません｡\r\n%1\r\nフォルダ %2 には書き込みできないため、保存できません。")
                                        .arg(env.dir.host(QStringLiteral("Raziviv.cgs")), QDir::cleanPath(env.dir.host())));
    EXPECT_EQ(env.ui.boxes[1].style, mb::Exclamation + mb::OkOnly);
  }
}

// 開始 over a name of the plan's settings that is no file (a folder, a FIFO,
// a socket) says which file and what stands there, with OK alone; a failure
// that names no file (a rename that finds its file gone) names the files
// written. The build goes on with the settings in memory.
TEST_F(Form3DdefTest, TheCloseNamesTheFileItCouldNotWriteAndWhatItIs) {
  const struct {
    const char* name;
    const char* file;
    std::function<void(const QString&)> make;
    QString kind;
  } cases[] = {
      {"a folder at .CGD", "P1.CGD", [](const QString& h) { ASSERT_TRUE(QDir().mkdir(h)); }, QStringLiteral("フォルダ")},
      {"a FIFO at .CGT", "P1.CGT", [](const QString& h) { test::fifo(h); }, QStringLiteral("名前付きパイプ (FIFO)")},
      {"a socket at .CGD", "P1.CGD",
       [](const QString& h) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(fd, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         const QByteArray name = QFile::encodeName(h);
         ASSERT_LT(size_t(name.size()), sizeof a.sun_path) << "temporary folder too deep for a socket";
         std::memcpy(a.sun_path, name.constData(), size_t(name.size()));
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
         ::close(fd);
       },
       QStringLiteral("ソケット")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    st.DataDir[1] = dir.stored();
    const QString file = dir.host(QString::fromLatin1(c.file));
    c.make(file);
    env.ui.boxes.clear();
    Form3DdefDialog d(st, env.ui, env.frame);
    click(&d, "Command1");
    EXPECT_EQ(st.CurStage, 9);
    ASSERT_EQ(env.ui.boxes.size(), 1u);
    EXPECT_EQ(env.ui.boxes[0].text, QStringLiteral("書き込みできません｡\r\n%1\r\nこの名前のものは%2で、通常のファイルではないため、書き込めません。")
                                        .arg(file, c.kind));
    EXPECT_EQ(env.ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
  }
  // A file gone from under a rename: the box names the set's files.
  test::TempDir dir;
  st.DataDir[1] = dir.stored();
  dir.write(QStringLiteral("P1.CGD"), "old");
  dir.write(QStringLiteral("P1.CGT"), "old");
  setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Rename ? ENOENT : 0; });
  env.ui.boxes.clear();
  Form3DdefDialog d(st, env.ui, env.frame);
  click(&d, "Command1");
  setFileFaultHook({});
  EXPECT_EQ(st.CurStage, 9);
  ASSERT_EQ(env.ui.boxes.size(), 1u);
  EXPECT_TRUE(env.ui.boxes[0].text.startsWith(QStringLiteral("ファイルまたはプログラムが見つかりません。\r\n%1\r\n%2\r\n")
                                                   .arg(dir.host(QStringLiteral("P1.CGD")), dir.host(QStringLiteral("P1.CGT")))))
      << env.ui.boxes[0].text.toStdString();
  EXPECT_EQ(dir.read(QStringLiteral("P1.CGD")), QByteArray("old"));
}
