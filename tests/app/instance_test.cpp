#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "support/temp_dir.h"

using hx::test::TempDir;

namespace {

QByteArray snapshot(const TempDir& dir) {
  QByteArray all;
  for (const QFileInfo& f : QDir(dir.host()).entryInfoList(QDir::Files, QDir::Name))
    all += f.fileName().toUtf8() + ":" + dir.read(f.fileName()) + ";";
  return all;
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
  // Start-up is done once the folder file is written.
  for (int i = 0; i < 200 && !dir.exists(QStringLiteral("Zaduzer.isu")); ++i) QThread::msleep(50);
  ASSERT_TRUE(dir.exists(QStringLiteral("Zaduzer.isu")));
  // The other settings files follow; under load that can take a while, so
  // wait until the folder holds still.
  QByteArray before = snapshot(dir);
  for (int i = 0; i < 100; ++i) {
    QThread::msleep(300);
    const QByteArray now = snapshot(dir);
    if (now == before) break;
    before = now;
  }

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(program, {});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(snapshot(dir), before);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished(5000);
}
