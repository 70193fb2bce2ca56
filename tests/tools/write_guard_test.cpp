// tools/write-guard.sh, which the test suite runs under: where it cannot make
// the tests' writes outside their folders fail, it runs them unguarded with a
// warning on a developer's machine, and refuses to run them at all in CI.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

#include "support/temp_dir.h"

namespace hx {
namespace {

QString guardScript() { return QDir::cleanPath(QStringLiteral(HALVEX_FIXTURES "/../../tools/write-guard.sh")); }

// A stand-in for a system tool, first on the PATH: it refuses what `refuse`
// matches in its arguments and hands the rest to the real tool.
void standIn(const QString& bin, const QString& tool, const QString& refuse) {
  const QString real = QStandardPaths::findExecutable(tool);
  ASSERT_FALSE(real.isEmpty()) << tool.toStdString();
  QFile f(bin + u'/' + tool);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("#!/bin/sh\ncase \"$*\" in %1) exit 1 ;; esac\nexec %2 \"$@\"\n").arg(refuse, real).toUtf8());
  f.close();
  ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

bool namespaceHere() { return QProcess::execute(QStringLiteral("unshare"), {"-m", "--propagation", "private", "true"}) == 0; }

TEST(WriteGuard, InCiTheTestsNeverRunUnguarded) {
  enum Place { NoNamespace, RootStaysWritable, Guarded };
  const struct {
    const char* what;
    Place place;
    const char* ci;  // nullptr: not set
    bool runs;
    const char* says;
  } cases[] = {
      {"no namespace, in CI", NoNamespace, "true", false, "ERROR"},
      {"no namespace, CI=1", NoNamespace, "1", false, "ERROR"},
      {"no namespace, on a developer's machine", NoNamespace, nullptr, true, "WARNING"},
      {"no namespace, CI=false", NoNamespace, "false", true, "WARNING"},
      {"/ cannot be made read-only, in CI", RootStaysWritable, "true", false, "ERROR"},
      {"/ cannot be made read-only, on a developer's machine", RootStaysWritable, nullptr, true, "WARNING"},
      {"guarded, in CI", Guarded, "true", true, "only"},
  };
  const bool canGuard = namespaceHere();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.place != NoNamespace && !canGuard) {
      std::printf("skipped \"%s\": no private mount namespace here (not root)\n", c.what);
      continue;
    }
    test::TempDir dir;
    const QString bin = dir.host(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    if (c.place == NoNamespace) standIn(bin, QStringLiteral("unshare"), QStringLiteral("*"));
    if (c.place == RootStaysWritable) standIn(bin, QStringLiteral("mount"), QStringLiteral("*remount*"));
    if (testing::Test::HasFatalFailure()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("HALVEX_WRITE_GUARD_INSIDE"));
    env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
    if (c.ci) env.insert(QStringLiteral("CI"), QString::fromLatin1(c.ci));
    else env.remove(QStringLiteral("CI"));
    const QString marker = dir.host(QStringLiteral("ran"));
    QProcess guard;
    guard.setProcessEnvironment(env);
    guard.start(QStringLiteral("bash"), {guardScript(), dir.host(), QStringLiteral("--"), QStringLiteral("touch"), marker});
    ASSERT_TRUE(guard.waitForFinished(60000));
    const QString said = QString::fromUtf8(guard.readAllStandardError());
    EXPECT_EQ(QFile::exists(marker), c.runs) << said.toStdString();
    EXPECT_EQ(guard.exitCode() == 0, c.runs) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
  }
}

// A mount below a writable folder (a build tree on a tmpfs under /tmp) is
// what the guarded command sees there, and it takes writes: covered by the
// folder's own bind, the command would run what lay under the mount.
TEST(WriteGuard, AMountBelowAWritableFolderStaysInSight) {
  if (!namespaceHere()) {
    std::printf("skipped: no private mount namespace here (not root)\n");
    return;
  }
  test::TempDir dir;
  const QString below = dir.host(QStringLiteral("build"));
  ASSERT_TRUE(QDir().mkpath(below));
  {
    QFile f(below + QStringLiteral("/f"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("under the mount\n");
  }
  // The mount is made in a namespace of its own, the guard run inside it:
  // the machine never sees it.
  const QString script = QStringLiteral(
      "mount -t tmpfs none \"$1/build\" && echo 'on the mount' > \"$1/build/f\" && "
      "exec bash \"$2\" \"$1\" -- sh -c 'cat \"$0/build/f\" && echo written > \"$0/build/f\" && cat \"$0/build/f\"' \"$1\"");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("HALVEX_WRITE_GUARD_INSIDE"));
  QProcess guard;
  guard.setProcessEnvironment(env);
  guard.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                          QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                                          dir.host(), guardScript()});
  ASSERT_TRUE(guard.waitForFinished(60000));
  const QString said = QString::fromUtf8(guard.readAllStandardError());
  EXPECT_EQ(guard.exitCode(), 0) << said.toStdString();
  EXPECT_EQ(QString::fromUtf8(guard.readAllStandardOutput()), QStringLiteral("on the mount\nwritten\n")) << said.toStdString();
  EXPECT_TRUE(said.contains(QLatin1String("only"))) << said.toStdString();
}

}  // namespace
}  // namespace hx
