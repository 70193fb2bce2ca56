#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/types.h>

#include "support/temp_dir.h"
#include "support/wait_for.h"

using hx::test::TempDir;

namespace {

QByteArray snapshot(const TempDir& dir) {
  QByteArray all;
  for (const QFileInfo& f : QDir(dir.host()).entryInfoList(QDir::Files, QDir::Name))
    all += f.fileName().toUtf8() + ":" + dir.read(f.fileName()) + ";";
  return all;
}

// Whether the process is stopped (by SIGSTOP): its state in /proc.
bool stopped(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype end = line.lastIndexOf(')');
  return end > 0 && line.mid(end + 2, 1) == "T";
}

}  // namespace

TEST(SingleInstance, SecondCopyEndsAtOnceAndTouchesNothing) {
  TempDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HALVEX_APPDIR"), dir.host());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QString program = QStringLiteral(HALVEX_BUILD_APPDIR "/halvex");

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // The lock is held once the folder file is written (the lock comes first).
  ASSERT_TRUE(hx::test::runUntil([&] {
    return dir.exists(QStringLiteral("Zaduzer.isu")) || first.state() == QProcess::NotRunning;
  }));
  ASSERT_TRUE(dir.exists(QStringLiteral("Zaduzer.isu")));
  // The first copy is stopped while the second runs, so whatever the folder
  // shows after is the second copy's doing, however slowly the first starts.
  ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);
  ASSERT_TRUE(hx::test::runUntil([&] { return stopped(first.processId()); }));
  const QByteArray before = snapshot(dir);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(program, {});
  ASSERT_TRUE(second.waitForFinished(hx::test::kHangLimitMs));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(snapshot(dir), before);
  EXPECT_EQ(first.state(), QProcess::Running);
  ::kill(pid_t(first.processId()), SIGCONT);

  first.kill();
  first.waitForFinished(5000);
}
