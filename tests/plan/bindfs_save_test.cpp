// A plan saved, cut short and opened again on a real FUSE mount (bindfs, a
// libfuse 2 file system): no rename that refuses to replace, no unnamed
// files, and a generation ioctl that writes a whole long and answers
// ENOTTY. The mount is made in a child's private mount namespace (and pid
// namespace: the bindfs daemon ends with it, and the mount with both),
// where this row runs once more and does the work; nothing of it is seen
// outside, and nothing is written outside this row's temporary folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <map>
#include <sys/statfs.h>
#include <unistd.h>

#include "app/startup.h"
#include "app/state.h"
#include "base/paths.h"
#include "plan/planstore.h"
#include "samplehouse/samplehouse.h"
#include "support/kill_at_step.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "plan/folder_files.h"

namespace hx {
namespace {

// The mount point, in the run inside the namespace.
constexpr char MountVar[] = "HALVEX_TEST_BINDFS_MOUNT";
constexpr long FuseMagic = 0x65735546;

using test::Files;
using test::folderFiles;
using test::names;

QString appDir() { return storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\'; }

bool save(AppState& st, const test::TempDir& dir) {
  sample::AnsweringUi ui;
  st.DataDir[1] = dir.stored();
  st.PlanName = QStringLiteral("AB");
  st.ReqMode = 100;
  return PlanSave(st, ui, std::chrono::seconds(20));
}

// The user at the load: a save whose note names no writer yet (on a host
// without unnamed files, one killed before its note's bytes were in) is
// asked about, and the user says it is over, as it is.
struct SaysItIsOver : test::ScriptedUi {
  int asked = 0;
  int msgBox(const QString& text, int style, const QString& title) override {
    if (mb::buttonsOf(style) != mb::YesNo) return ScriptedUi::msgBox(text, style, title);
    boxes.push_back({text, style, title});
    ++asked;
    return mb::Yes;
  }
};

bool load(const test::TempDir& dir, test::ScriptedUi& ui) {
  AppState st;
  st.AppDir = appDir();
  initPlanTables(st);
  st.DataDir[1] = dir.stored();
  st.PlanName = QStringLiteral("AB");
  return PlanLoad(st, ui);
}

// Why this machine cannot make the mount, or nothing.
QString cannotMount() {
  if (::geteuid() != 0) return QStringLiteral("not root: no mount namespace of this run's own");
  if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
    return QStringLiteral("no bindfs (tools/install-deps.sh installs it)");
  if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) return QStringLiteral("no unshare");
  return {};
}

// The work, on the mount: a new plan saved (its first save makes every
// file), then each save of another over it killed before each of its host
// steps in turn; the next load finds one whole plan, byte for byte.
void cutShortOn(const QString& mount) {
  struct statfs fs {};
  ASSERT_EQ(::statfs(QFile::encodeName(mount).constData(), &fs), 0);
  ASSERT_EQ(long(fs.f_type), FuseMagic) << mount.toStdString() << " is no FUSE mount";
  sample::AnsweringUi ui;
  AppState oldPlan, newPlan;
  for (AppState* st : {&oldPlan, &newPlan}) {
    st->AppDir = appDir();
    sample::startPlan(*st);
    sample::drawWalls(*st, ui);
    sample::drawRooms(*st, ui);
  }
  sample::setFittings(newPlan, ui);
  sample::drawRoof(newPlan, ui);
  oldPlan.ModuleLen = 910;
  Files oldSet, newSet;
  {
    const test::TempDir ref(mount);
    ASSERT_TRUE(save(oldPlan, ref));
    oldSet = folderFiles(ref);
    ASSERT_TRUE(save(newPlan, ref));
    newSet = folderFiles(ref);
  }
  ASSERT_EQ(oldSet.size(), 4u);
  ASSERT_NE(oldSet, newSet);
  int kills = 0, halfMoved = 0, asked = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    const test::TempDir dir(mount);
    for (const auto& [name, bytes] : oldSet) dir.write(name, bytes);
    const test::ChildEnd end = test::runKilledBeforeStep(n, [&] {
      if (!save(newPlan, dir)) throw 1;
    });
    ASSERT_NE(end, test::ChildEnd::Failed);
    const Files left = folderFiles(dir);
    halfMoved += left != oldSet && left != newSet;
    SaysItIsOver first;
    EXPECT_TRUE(load(dir, first));
    asked += first.asked;
    const Files after = folderFiles(dir);
    EXPECT_TRUE(after == oldSet || after == newSet) << names(after).toStdString();
    // Told once: the next load finds the folder whole and asks nothing.
    test::ScriptedUi second;
    EXPECT_TRUE(load(dir, second));
    EXPECT_TRUE(second.boxes.empty()) << second.boxes[0].text.toStdString();
    EXPECT_TRUE(folderFiles(dir) == after);
    if (end == test::ChildEnd::Finished) {
      EXPECT_TRUE(after == newSet);
      break;
    }
    ++kills;
  }
  EXPECT_GT(halfMoved, 0);
  std::printf("bindfs: %d kills, %d half moved, %d asked about\n", kills, halfMoved, asked);
  std::fflush(stdout);
}

}  // namespace

TEST(BindfsMount, APlanSavedAndCutShortOnABindfsMountOpensWhole) {
  if (const QByteArray mount = qgetenv(MountVar); !mount.isEmpty()) {
    cutShortOn(QFile::decodeName(mount));
    return;
  }
  if (const QString why = cannotMount(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const test::TempDir tmp;
  const QString src = tmp.host(QStringLiteral("src")), mnt = tmp.host(QStringLiteral("mnt"));
  ASSERT_TRUE(QDir().mkpath(src) && QDir().mkpath(mnt));
  const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString me = QString::fromLatin1(self->test_suite_name()) + u'.' + QString::fromLatin1(self->name());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& k : env.keys())
    if (k.startsWith(QLatin1String("GTEST_"))) env.remove(k);
  env.insert(QLatin1String(MountVar), mnt);
  // The daemon is the pid namespace's too: it ends with the shell, and the
  // mount with the mount namespace.
  const QString script = QStringLiteral(
      "bindfs \"$1\" \"$2\" || exit 90\n"
      "echo mounted\n"
      "\"$3\" --gtest_filter=\"$4\" --gtest_brief=1\n"
      "rc=$?\n"
      "fusermount -u \"$2\"\n"
      "exit $rc\n");
  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QStringLiteral("unshare"),
            {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--pid"),
             QStringLiteral("--fork"), QStringLiteral("--kill-child"), QStringLiteral("--mount-proc"), QStringLiteral("sh"),
             QStringLiteral("-c"), script, QStringLiteral("sh"), src, mnt, QCoreApplication::applicationFilePath(), me});
  ASSERT_TRUE(run.waitForStarted()) << run.errorString().toStdString();
  // A limit that only guards against a hang.
  if (!run.waitForFinished(30 * 60 * 1000)) {
    run.kill();
    run.waitForFinished();
    FAIL() << "the run in the namespace did not end:\n" << run.readAll().toStdString();
  }
  const std::string out = run.readAll().toStdString();
  if (out.find("mounted\n") == std::string::npos)
    GTEST_SKIP() << "no bindfs mount could be made here:\n" << out;
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(run.exitCode(), 0) << out;
  const QRegularExpressionMatch work =
      QRegularExpression(QStringLiteral("bindfs: (\\d+) kills, (\\d+) half moved, (\\d+) asked about"))
          .match(QString::fromStdString(out));
  ASSERT_TRUE(work.hasMatch()) << "the work did not run on the mount:\n" << out;
  EXPECT_GT(work.captured(1).toInt(), 0) << out;
  // Nothing of the mount outside its namespace, and nothing left of the work.
  QFile mounts(QStringLiteral("/proc/self/mountinfo"));
  ASSERT_TRUE(mounts.open(QIODevice::ReadOnly));
  EXPECT_FALSE(mounts.readAll().contains(QFile::encodeName(mnt)));
  EXPECT_TRUE(QDir(src).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
  EXPECT_TRUE(QDir(mnt).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

}  // namespace hx
