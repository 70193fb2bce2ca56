#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/instance.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "support/hostile_folder.h"
#include "support/readonly_folder.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

using hx::InstanceLock;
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

// Bytes this process has read so far, by any means.
long long bytesRead() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

void socketAt(const QString& host) {
  const QByteArray name = QFile::encodeName(host);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(size_t(name.size()), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  ::close(fd);
  ASSERT_EQ(bound, 0);
}

mode_t kindAt(const QString& host) {
  struct stat st {};
  return ::lstat(QFile::encodeName(host).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The lock's name in `folder` for the program folder `appDir`: where a lock
// taken and let go leaves its file.
QString lockName(const QString& appDir, const QString& folder) {
  const InstanceLock lock = hx::acquireInstanceLock(appDir, folder);
  EXPECT_EQ(lock.state, InstanceLock::State::Held);
  return lock.path;
}

// The environment of the built program with its program folder and lock
// folder (the runtime folder) of the test's own.
QProcessEnvironment programEnv(const TempDir& app, const TempDir& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HALVEX_APPDIR"), app.host());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.host());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

}  // namespace

// Whatever another user or a stray program put at the lock's name, the
// start neither waits nor reads it: a FIFO, a link (to a procfs file that
// never ends, or to a file of the user's, never followed), a socket, a
// 4 GiB file. The lock is then held on a file of its own at that name (the
// large file, a regular file of the user's, as it is); a folder there
// cannot be put aside, and the lock is one that could not be made. Each
// runs in a child that an alarm ends.
TEST(InstanceLock, WhatIsAtItsNameNeitherHoldsUpNorIsRead) {
  enum Form { Fifo, LinkToProc, LinkToFile, Socket, Huge, Folder };
  const struct {
    const char* name;
    Form form;
    InstanceLock::State state;
    mode_t after;  // what is at the name afterwards
  } cases[] = {
      {"a FIFO", Fifo, InstanceLock::State::Held, S_IFREG},
      {"a link to /proc/self/pagemap", LinkToProc, InstanceLock::State::Held, S_IFREG},
      {"a link to a file of the user's", LinkToFile, InstanceLock::State::Held, S_IFREG},
      {"a socket", Socket, InstanceLock::State::Held, S_IFREG},
      {"a 4 GiB file", Huge, InstanceLock::State::Held, S_IFREG},
      {"a folder", Folder, InstanceLock::State::Failed, S_IFDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir app, runtime;
    const QString name = lockName(app.stored(), runtime.host());
    ASSERT_TRUE(QFile::remove(name));
    app.write(QStringLiteral("mine.txt"), "mine");
    switch (c.form) {
      case Fifo: hx::test::fifo(name); break;
      case LinkToProc: hx::test::link(QStringLiteral("/proc/self/pagemap"), name); break;
      case LinkToFile: hx::test::link(app.host(QStringLiteral("mine.txt")), name); break;
      case Socket: socketAt(name); break;
      case Huge: {
        QFile big(name);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(int64_t{4} << 30));  // sparse
        break;
      }
      case Folder: ASSERT_TRUE(QDir().mkpath(name)); break;
    }
    const hx::test::ChildRun run = hx::test::runInChild(60, 4, [&](std::vector<int>& out) {
      const long long before = bytesRead();
      const InstanceLock lock = hx::acquireInstanceLock(app.stored(), runtime.host());
      const long long read = bytesRead() - before;
      out[0] = int(lock.state);
      out[1] = before >= 0 && read < (1 << 20) ? 1 : 0;
      hx::test::RecordingUi ui;
      hx::tellInstanceLockFailure(lock, ui);
      out[2] = int(ui.texts.size());
      out[3] = ui.texts.size() == 1 && ui.texts[0].contains(name) ? 1 : 0;
    });
    if (run.hung || run.crashed) {
      ADD_FAILURE() << (run.hung ? "the lock waited" : "the lock failed");
      continue;
    }
    EXPECT_EQ(run.out[0], int(c.state));
    EXPECT_EQ(run.out[1], 1) << "what is at the name was read";
    const bool failed = c.state == InstanceLock::State::Failed;
    EXPECT_EQ(run.out[2], failed ? 1 : 0) << "boxes";
    EXPECT_EQ(run.out[3], failed ? 1 : 0) << "the box names the lock";
    EXPECT_EQ(kindAt(name), c.after);
    EXPECT_EQ(app.read(QStringLiteral("mine.txt")), QByteArray("mine")) << "a link was followed";
    if (c.form == Huge) {
      EXPECT_EQ(QFileInfo(name).size(), int64_t{4} << 30) << "a file of the user's was changed";
    }
  }
}

// Only a lock another copy holds ends the start; it is taken over once that
// copy lets go. One that cannot be made (its folder missing, or no folder)
// is a failure, told naming the lock, never taken for another copy.
TEST(InstanceLock, OnlyALockAnotherCopyHoldsEndsTheStart) {
  TempDir app, runtime;
  {
    const InstanceLock first = hx::acquireInstanceLock(app.stored(), runtime.host());
    ASSERT_EQ(first.state, InstanceLock::State::Held);
    // Another open of the same file, as another copy makes it.
    EXPECT_EQ(hx::acquireInstanceLock(app.stored(), runtime.host()).state, InstanceLock::State::OtherCopy);
    // Another program folder has a lock of its own.
    TempDir other;
    EXPECT_EQ(hx::acquireInstanceLock(other.stored(), runtime.host()).state, InstanceLock::State::Held);
  }
  EXPECT_EQ(hx::acquireInstanceLock(app.stored(), runtime.host()).state, InstanceLock::State::Held)
      << "a lock let go was not taken over";

  runtime.write(QStringLiteral("plain"), "x");
  const struct {
    const char* name;
    QString folder;
    int16_t code;
  } cannot[] = {
      {"a folder that does not exist", runtime.host(QStringLiteral("none")), hx::err::PathNotFound},
      {"a file where the folder should be", runtime.host(QStringLiteral("plain")), hx::err::PathNotFound},
  };
  const auto expectFailed = [&](const QString& folder, int16_t code) {
    const InstanceLock lock = hx::acquireInstanceLock(app.stored(), folder);
    EXPECT_EQ(lock.state, InstanceLock::State::Failed);
    EXPECT_EQ(lock.code, code);
    hx::test::RecordingUi ui;
    hx::tellInstanceLockFailure(lock, ui);
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].contains(lock.path)) << ui.texts[0].toStdString();
    EXPECT_TRUE(ui.texts[0].contains(hx::errMessage(code))) << ui.texts[0].toStdString();
  };
  for (const auto& c : cannot) {
    SCOPED_TRACE(c.name);
    expectFailed(c.folder, c.code);
  }
  // A folder that takes no file, and one whose file system has no room for
  // another: only where the test may mount (or, for the first, is no root).
  {
    SCOPED_TRACE("a read-only folder");
    hx::test::ReadOnlyFolder ro(runtime.host(QStringLiteral("ro")), [] {});
    if (ro.how() == hx::test::ReadOnlyFolder::How::Hook) {
      std::printf("instance lock: no read-only folder here (no mount, root ignores permissions)\n");
    } else {
      expectFailed(runtime.host(QStringLiteral("ro")), hx::err::PermissionDenied);
    }
  }
  {
    SCOPED_TRACE("a full folder");
    const QByteArray full = QFile::encodeName(runtime.host(QStringLiteral("full")));
    ASSERT_TRUE(QDir().mkpath(runtime.host(QStringLiteral("full"))));
    // No inode left for a new file.
    if (::mount("tmpfs", full.constData(), "tmpfs", 0, "size=64k,nr_inodes=1") != 0) {
      std::printf("instance lock: no full folder here (no mount)\n");
    } else {
      expectFailed(runtime.host(QStringLiteral("full")), hx::err::DiskFull);
      ::umount2(full.constData(), MNT_DETACH);
    }
  }
}

// The lock goes to the runtime folder only when it is the user's alone;
// else to the program folder.
TEST(InstanceLock, ItsFolderIsOneOnlyTheUserWrites) {
  TempDir app, runtime;
  const QByteArray was = qgetenv("XDG_RUNTIME_DIR");
  const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const QString appHost = QDir::cleanPath(app.host());
  const struct {
    const char* name;
    QString dir;
    int mode;
    bool runtime;
  } cases[] = {
      {"the user's, 0700", runtime.host(), 0700, true},
      {"open to the group", runtime.host(), 0770, false},
      {"open to all", runtime.host(), 01777, false},
      {"not there", runtime.host(QStringLiteral("none")), 0, false},
      {"not set", QString(), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode) {
      EXPECT_EQ(::chmod(QFile::encodeName(c.dir).constData(), mode_t(c.mode)), 0);
    }
    if (c.dir.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.dir));
    EXPECT_EQ(QDir::cleanPath(hx::instanceLockFolder(app.stored())), c.runtime ? QDir::cleanPath(c.dir) : appHost);
  }
  ::chmod(QFile::encodeName(runtime.host()).constData(), 0700);
  if (had) qputenv("XDG_RUNTIME_DIR", was);
  else qunsetenv("XDG_RUNTIME_DIR");
}

// The built program, with a FIFO at its lock's name, or a lock that cannot
// be made: it starts (its folders' file is written) and runs on.
TEST(SingleInstance, AStrayThingAtTheLockOrNoLockStillStarts) {
  const struct {
    const char* name;
    bool fifo;  // else a folder at the name
  } cases[] = {{"a FIFO at the lock's name", true}, {"a folder at the lock's name", false}};
  const QString program = QStringLiteral(HALVEX_BUILD_APPDIR "/halvex");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir app, runtime;
    const QString name = lockName(app.stored(), runtime.host());
    ASSERT_TRUE(QFile::remove(name));
    if (c.fifo) {
      hx::test::fifo(name);
    } else {
      ASSERT_TRUE(QDir().mkpath(name));
    }
    QProcessEnvironment env = programEnv(app, runtime);
    // The temporary folder leads to the same name, wherever the lock is sought.
    env.insert(QStringLiteral("TMPDIR"), runtime.host());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    EXPECT_TRUE(hx::test::runUntil([&] {
      return app.exists(QStringLiteral("Zaduzer.isu")) || p.state() == QProcess::NotRunning;
    }));
    EXPECT_TRUE(app.exists(QStringLiteral("Zaduzer.isu"))) << "the start did not go on";
    EXPECT_EQ(p.state(), QProcess::Running) << "exit code " << p.exitCode();
    p.kill();
    p.waitForFinished(5000);
  }
}

TEST(SingleInstance, SecondCopyEndsAtOnceAndTouchesNothing) {
  TempDir dir, runtime;
  QProcessEnvironment env = programEnv(dir, runtime);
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
