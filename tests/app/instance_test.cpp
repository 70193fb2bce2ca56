#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/instance.h"
#include "base/errbox.h"
#include "base/filefault.h"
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

// An environment variable set (or unset, given a null value) for a scope.
class EnvSet {
 public:
  EnvSet(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), was_(qgetenv(name)) {
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
  }
  ~EnvSet() {
    if (had_) qputenv(name_, was_);
    else qunsetenv(name_);
  }
  EnvSet(const EnvSet&) = delete;
  EnvSet& operator=(const EnvSet&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray was_;
};

// The user a copy started as another user runs as: nobody, when this
// process may become it (root).
struct OtherUser {
  uid_t uid;
  gid_t gid;
};
std::optional<OtherUser> otherUser() {
  if (::geteuid() != 0) return std::nullopt;
  const passwd* pw = ::getpwnam("nobody");
  if (!pw || pw->pw_uid == 0) return std::nullopt;
  return OtherUser{pw->pw_uid, pw->pw_gid};
}
// In a child only.
void becomeOther(const OtherUser& u) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0) ::_exit(5);
}
bool giveToOther(const QString& host, const OtherUser& u) {
  return ::lchown(QFile::encodeName(host).constData(), u.uid, u.gid) == 0;
}

bool endsWithItsLastLine(const QString& text) { return !text.endsWith(u'\n') && !text.endsWith(u'\r'); }

QStringList listing(const QString& host) {
  return QDir(host).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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
  enum Form { Fifo, LinkToProc, LinkToFile, Socket, Huge, Folder, OthersFile };
  const std::optional<OtherUser> other = otherUser();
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
      {"another user's file", OthersFile, InstanceLock::State::Failed, S_IFREG},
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
      case OthersFile:
        if (!other) {
          std::printf("instance lock: no other user's file here (needs root)\n");
          continue;
        }
        runtime.write(QFileInfo(name).fileName(), "theirs");
        ASSERT_TRUE(giveToOther(name, *other));
        break;
    }
    const hx::test::ChildRun run = hx::test::runInChild(60, 5, [&](std::vector<int>& out) {
      const long long before = bytesRead();
      const InstanceLock lock = hx::acquireInstanceLock(app.stored(), runtime.host());
      const long long read = bytesRead() - before;
      out[0] = int(lock.state);
      out[1] = before >= 0 && read < (1 << 20) ? 1 : 0;
      hx::test::RecordingUi ui;
      hx::tellInstanceLockFailure(lock, ui);
      out[2] = int(ui.texts.size());
      out[3] = ui.texts.size() == 1 && ui.texts[0].contains(name) ? 1 : 0;
      // Told as what it is: neither a read (nothing is read) nor with an
      // empty line at the end.
      out[4] = ui.texts.size() == 1 && (ui.texts[0].contains(hx::errMessage(hx::err::LoadFromFile)) ||
                                        !endsWithItsLastLine(ui.texts[0]))
                   ? 0
                   : 1;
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
    EXPECT_EQ(run.out[4], 1) << "the box tells a read, or ends with an empty line";
    EXPECT_EQ(kindAt(name), c.after);
    EXPECT_EQ(app.read(QStringLiteral("mine.txt")), QByteArray("mine")) << "a link was followed";
    if (c.form == Huge) {
      EXPECT_EQ(QFileInfo(name).size(), int64_t{4} << 30) << "a file of the user's was changed";
    }
    if (c.form == OthersFile) {
      EXPECT_EQ(runtime.read(QFileInfo(name).fileName()), QByteArray("theirs")) << "another user's file was replaced";
      EXPECT_EQ(QFileInfo(name).ownerId(), other->uid);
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
    EXPECT_TRUE(endsWithItsLastLine(ui.texts[0])) << ui.texts[0].toStdString();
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


// A copy started from another environment (the runtime folder unset, another
// one, one open to others, another user's) or through a link to the program
// folder finds the lock the first copy holds. No runtime folder is written.
TEST(InstanceLock, OneLockPerProgramFolderWhateverTheEnvironmentOrThePathToIt) {
  TempDir app, runtime, otherRuntime, open, others, links;
  for (const TempDir* d : {&runtime, &otherRuntime}) ASSERT_EQ(::chmod(QFile::encodeName(d->host()).constData(), 0700), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(open.host()).constData(), 01777), 0);
  const std::optional<OtherUser> other = otherUser();
  const bool othersRuntime = other && giveToOther(others.host(), *other);
  hx::test::link(QDir::cleanPath(app.host()), links.host(QStringLiteral("app")));
  const QString viaLink = links.stored() + QStringLiteral("app\\");
  const EnvSet first("XDG_RUNTIME_DIR", QFile::encodeName(runtime.host()));
  const InstanceLock held = hx::acquireInstanceLock(app.stored());
  ASSERT_EQ(held.state, InstanceLock::State::Held);
  const struct {
    const char* name;
    QByteArray runtime;  // null: not set
    QString appDir;
  } cases[] = {
      {"the same runtime folder", QFile::encodeName(runtime.host()), app.stored()},
      {"no runtime folder", QByteArray(), app.stored()},
      {"another runtime folder of the user's", QFile::encodeName(otherRuntime.host()), app.stored()},
      {"a runtime folder open to all", QFile::encodeName(open.host()), app.stored()},
      {"another user's 0700 runtime folder", QFile::encodeName(others.host()), app.stored()},
      {"through a link to the program folder", QFile::encodeName(runtime.host()), viaLink},
      {"through a link, no runtime folder", QByteArray(), viaLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.runtime == QFile::encodeName(others.host()) && !othersRuntime) {
      std::printf("instance lock: no other user's runtime folder here (needs root)\n");
      continue;
    }
    const EnvSet second("XDG_RUNTIME_DIR", c.runtime);
    EXPECT_EQ(hx::acquireInstanceLock(c.appDir).state, InstanceLock::State::OtherCopy) << "a second copy would run";
  }
  for (const TempDir* d : {&runtime, &otherRuntime, &open, &others})
    EXPECT_TRUE(listing(d->host()).isEmpty()) << d->host().toStdString() << ": " << listing(d->host()).join(u' ').toStdString();
}

// As two users on one program folder both may write (open to all, or with
// the sticky bit), whichever starts first: the second sees the lock held,
// never fails to open it nor removes anything of the first's; once the first
// lets go, the second takes it. Held by the other user's copy, which this
// user cannot bring forward, the start says why it ends; held by a copy of
// this user's own, it ends without a word.
TEST(InstanceLock, TwoUsersOnOneProgramFolderShareItsLock) {
  const std::optional<OtherUser> other = otherUser();
  if (!other) GTEST_SKIP() << "a copy as another user needs root (to become nobody)";
  const EnvSet noRuntime("XDG_RUNTIME_DIR", QByteArray());
  using State = InstanceLock::State;
  for (const mode_t mode : {mode_t(0777), mode_t(01777)}) {
    for (const bool otherFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << "folder mode " << std::oct << mode << (otherFirst ? ", nobody first" : ", root first"));
      TempDir app;
      ASSERT_EQ(::chmod(QFile::encodeName(app.host()).constData(), mode), 0);
      const QByteArray appName = QFile::encodeName(app.host());
      const hx::test::ChildRun reach = hx::test::runInChild(60, 1, [&](std::vector<int>& out) {
        becomeOther(*other);
        out[0] = ::access(appName.constData(), W_OK) == 0 ? 1 : 0;
      });
      if (reach.crashed || reach.hung || reach.out[0] != 1) GTEST_SKIP() << "nobody cannot reach the test's temporary folder";
      const auto asOther = [&] {
        const hx::test::ChildRun run = hx::test::runInChild(60, 1, [&](std::vector<int>& out) {
          becomeOther(*other);
          out[0] = int(hx::acquireInstanceLock(app.stored()).state);
        });
        return run.hung || run.crashed ? -1 : run.out[0];
      };
      if (!otherFirst) {
        {
          const InstanceLock mine = hx::acquireInstanceLock(app.stored());
          ASSERT_EQ(mine.state, State::Held);
          EXPECT_EQ(asOther(), int(State::OtherCopy)) << "the other user's copy would run beside";
          const InstanceLock second = hx::acquireInstanceLock(app.stored());
          EXPECT_EQ(second.state, State::OtherCopy);
          EXPECT_FALSE(second.othersCopy) << "a copy of this user's own";
          hx::test::RecordingUi ui;
          hx::tellInstanceHeldByOthers(second, ui);
          EXPECT_TRUE(ui.texts.isEmpty());
        }
        EXPECT_EQ(asOther(), int(State::Held));
        continue;
      }
      // nobody's copy holds it while this one starts.
      int told[2], go[2];
      ASSERT_EQ(::pipe(told), 0);
      ASSERT_EQ(::pipe(go), 0);
      std::fflush(nullptr);
      const pid_t child = ::fork();
      if (child == 0) {
        ::alarm(60);
        ::close(told[0]);
        ::close(go[1]);
        becomeOther(*other);
        const InstanceLock lock = hx::acquireInstanceLock(app.stored());
        const char state = char(lock.state);
        char c;
        ::_exit(::write(told[1], &state, 1) == 1 && ::read(go[0], &c, 1) >= 0 ? 0 : 4);
      }
      ::close(told[1]);
      ::close(go[0]);
      char state = -1;
      EXPECT_EQ(::read(told[0], &state, 1), 1);
      EXPECT_EQ(state, char(State::Held));
      const QStringList before = listing(app.host());
      {
        const InstanceLock second = hx::acquireInstanceLock(app.stored());
        EXPECT_EQ(second.state, State::OtherCopy) << "a second copy would run beside";
        EXPECT_TRUE(second.othersCopy) << "held by another user's copy";
        hx::test::RecordingUi ui;
        hx::tellInstanceHeldByOthers(second, ui);
        EXPECT_EQ(ui.texts, QStringList{QStringLiteral("プログラムのフォルダ %1 は、ほかのユーザーが起動したこのプログラムが"
                                                       "使用中のため、起動できません。\r\n"
                                                       "そのプログラムが終わってから、もう一度起動して下さい。")
                                            .arg(hx::instanceProgramFolder(app.stored()))});
      }
      EXPECT_EQ(listing(app.host()), before);
      ::close(go[1]);
      int status = 0;
      ::waitpid(child, &status, 0);
      ::close(told[0]);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(hx::acquireInstanceLock(app.stored()).state, State::Held);
    }
  }
}

// A program folder that takes no file (read-only media): one lock per
// user, in a folder of the user's alone under the temporary folder, the same
// from every environment and path, with no box. What stands at that
// folder's name and is not the user's alone is never used, and told.
TEST(InstanceLock, AProgramFolderThatTakesNoFileHasOneLockPerUserWithNoBox) {
  TempDir top, tmp, runtime;
  ASSERT_EQ(::chmod(QFile::encodeName(runtime.host()).constData(), 0700), 0);
  hx::test::ReadOnlyFolder ro(top.host(QStringLiteral("app")), [] {});
  if (ro.how() != hx::test::ReadOnlyFolder::How::Mount) GTEST_SKIP() << "no read-only mount here (needs root)";
  const QString app = top.stored() + QStringLiteral("app\\");
  hx::test::link(top.host(QStringLiteral("app")), top.host(QStringLiteral("link")));
  const QString viaLink = top.stored() + QStringLiteral("link\\");
  const EnvSet tmpdir("TMPDIR", QFile::encodeName(tmp.host()));
  const QString userFolder = tmp.host(QStringLiteral("halvex-%1").arg(::geteuid()));
  {
    const EnvSet noRuntime("XDG_RUNTIME_DIR", QByteArray());
    const InstanceLock first = hx::acquireInstanceLock(app);
    EXPECT_EQ(first.state, InstanceLock::State::Held);
    hx::test::RecordingUi ui;
    hx::tellInstanceLockFailure(first, ui);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.value(0).toStdString();
    for (const QByteArray& env : {QByteArray(), QFile::encodeName(runtime.host())})
      for (const QString& dir : {app, viaLink}) {
        const EnvSet second("XDG_RUNTIME_DIR", env);
        EXPECT_EQ(hx::acquireInstanceLock(dir).state, InstanceLock::State::OtherCopy)
            << dir.toStdString() << " runtime " << env.constData();
      }
  }
  EXPECT_EQ(hx::acquireInstanceLock(app).state, InstanceLock::State::Held) << "a lock let go was not taken over";
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(userFolder).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_TRUE(listing(runtime.host()).isEmpty());

  const std::optional<OtherUser> other = otherUser();
  enum Form { LinkToOwn, OthersFolder, File, OpenToAll };
  const struct {
    const char* name;
    Form form;
    bool held;
  } cases[] = {
      {"a link to a folder of the user's", LinkToOwn, false},
      {"another user's 0700 folder", OthersFolder, false},
      {"a file", File, false},
      {"the user's folder, open to all", OpenToAll, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir base, target;
    const QString at = base.host(QStringLiteral("halvex-%1").arg(::geteuid()));
    switch (c.form) {
      case LinkToOwn: hx::test::link(target.host(), at); break;
      case OthersFolder:
        if (!other) {
          std::printf("instance lock: no other user's folder here (needs root)\n");
          continue;
        }
        ASSERT_EQ(::mkdir(QFile::encodeName(at).constData(), 0700), 0);
        ASSERT_TRUE(giveToOther(at, *other));
        break;
      case File: base.write(QStringLiteral("halvex-%1").arg(::geteuid()), "x"); break;
      case OpenToAll:
        ASSERT_EQ(::mkdir(QFile::encodeName(at).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), 0777), 0);
        break;
    }
    const EnvSet there("TMPDIR", QFile::encodeName(base.host()));
    const InstanceLock lock = hx::acquireInstanceLock(app);
    EXPECT_EQ(lock.state, c.held ? InstanceLock::State::Held : InstanceLock::State::Failed);
    hx::test::RecordingUi ui;
    hx::tellInstanceLockFailure(lock, ui);
    if (c.held) {
      EXPECT_TRUE(ui.texts.isEmpty());
      ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u) << "left open to others";
      continue;
    }
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].contains(at)) << ui.texts[0].toStdString();
    EXPECT_TRUE(endsWithItsLastLine(ui.texts[0])) << ui.texts[0].toStdString();
    EXPECT_TRUE(listing(target.host()).isEmpty()) << "the lock went into the link's folder";
    if (c.form == OthersFolder) {
      EXPECT_TRUE(listing(at).isEmpty()) << "the lock went into another user's folder";
      ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0);
      EXPECT_EQ(st.st_uid, other->uid);
    }
  }
}

// A user whose program folder takes no file, with another user's folder
// (one this user may not open) at its lock folder's name: told as that
// folder, never as a write refused.
TEST(InstanceLock, AnotherUsersFolderAtTheUsersLockFolderIsToldAsThat) {
  const std::optional<OtherUser> other = otherUser();
  if (!other) GTEST_SKIP() << "another user's folder needs root (to become nobody)";
  TempDir app, base;
  ASSERT_EQ(::chmod(QFile::encodeName(app.host()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(base.host()).constData(), 0777), 0);
  // Root's folder at the name nobody's copy looks for.
  const QString at = base.host(QStringLiteral("halvex-%1").arg(other->uid));
  ASSERT_EQ(::mkdir(QFile::encodeName(at).constData(), 0700), 0);
  const QString expected = QStringLiteral("このプログラムがすでに起動しているかどうかを確かめられないまま起動します。\r\n") + at +
                           QStringLiteral("\r\nこのユーザーだけが書き込めるフォルダではないため、ロックに使えません。");
  const QByteArray appName = QFile::encodeName(app.host());
  const hx::test::ChildRun run = hx::test::runInChild(60, 2, [&](std::vector<int>& out) {
    becomeOther(*other);
    if (::access(appName.constData(), R_OK | X_OK) != 0 || ::access(appName.constData(), W_OK) == 0) {
      out[0] = -2;
      return;
    }
    const EnvSet tmpdir("TMPDIR", QFile::encodeName(base.host()));
    const InstanceLock lock = hx::acquireInstanceLock(app.stored());
    hx::test::RecordingUi ui;
    hx::tellInstanceLockFailure(lock, ui);
    out[0] = int(lock.state);
    out[1] = ui.texts == QStringList{expected} ? 1 : 0;
    if (out[1] != 1) std::fprintf(stderr, "told: %s\n", ui.texts.join(u'|').toUtf8().constData());
  });
  ASSERT_FALSE(run.hung || run.crashed);
  if (run.out[0] == -2) GTEST_SKIP() << "nobody cannot reach the test's temporary folder";
  EXPECT_EQ(run.out[0], int(InstanceLock::State::Failed));
  EXPECT_EQ(run.out[1], 1) << "not told as another user's folder";
}

// Two copies starting at the same instant with a stray thing at the lock's
// name, many times over: exactly one holds the lock each time, and the name
// is left a file, nothing else beside it. The two are processes of their
// own that start again at each round when told.
TEST(InstanceLock, TwoStartsRacingOverAStrayNeverBothHoldIt) {
  TempDir app, folder;
  const QString name = lockName(app.stored(), folder.host());
  const QByteArray nameC = QFile::encodeName(name);
  int go[2][2], told[2];
  for (auto& p : go) ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::pipe(told), 0);
  std::fflush(nullptr);
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = ::fork();
    if (kids[k] != 0) continue;
    ::alarm(600);
    ::close(told[0]);
    for (auto& p : go) ::close(p[1]);
    // 'g' starts, 'r' lets go; the end of the pipe ends the copy.
    char c;
    while (::read(go[k][0], &c, 1) == 1 && c == 'g') {
      {
        const InstanceLock lock = hx::acquireInstanceLock(app.stored(), folder.host());
        const char state = char(lock.state);
        if (::write(told[1], &state, 1) != 1 || ::read(go[k][0], &c, 1) != 1) ::_exit(4);
      }
      if (::write(told[1], "x", 1) != 1) ::_exit(4);
    }
    ::_exit(0);
  }
  ::close(told[1]);
  for (auto& p : go) ::close(p[0]);
  const auto both = [&](char c) {
    for (auto& p : go) ASSERT_EQ(::write(p[1], &c, 1), 1);
  };
  const auto answers = [&] {
    std::array<char, 2> got{-1, -1};
    for (char& g : got) EXPECT_EQ(::read(told[0], &g, 1), 1);
    return got;
  };
  constexpr int Rounds = 2000;
  int twice = 0, notOne = 0;
  for (int round = 0; round < Rounds && !testing::Test::HasFatalFailure(); ++round) {
    ::unlink(nameC.constData());
    ASSERT_EQ(::mkfifo(nameC.constData(), 0600), 0);
    both('g');
    const std::array<char, 2> states = answers();
    both('r');
    answers();
    const auto count = [&](InstanceLock::State s) { return int(states[0] == char(s)) + int(states[1] == char(s)); };
    if (count(InstanceLock::State::Held) == 2) ++twice;
    else if (count(InstanceLock::State::Held) != 1 || count(InstanceLock::State::OtherCopy) != 1) ++notOne;
  }
  for (auto& p : go) ::close(p[1]);
  for (const pid_t kid : kids) {
    int status = 0;
    ::waitpid(kid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy ended with " << status;
  }
  ::close(told[0]);
  EXPECT_EQ(twice, 0) << "rounds of " << Rounds << " in which both copies held the lock";
  EXPECT_EQ(notOne, 0) << "rounds of " << Rounds << " in which not exactly one copy held it and the other saw it held";
  EXPECT_EQ(kindAt(name), S_IFREG);
  EXPECT_EQ(listing(folder.host()), QStringList{QFileInfo(name).fileName()});
}

// A lock the host refuses (a file system without locks, no right to it, an
// error of its own) is a failure told in the one box, naming the lock and
// what is so, never another copy, never a device's failure or a write
// refused that it is not; an interrupted lock is tried again.
TEST(InstanceLock, ALockTheHostRefusesIsAFailureToldNeverAnotherCopy) {
  TempDir app, folder;
  const struct {
    const char* name;
    bool programFolder;  // else the lock file in a folder of the user's
  } forms[] = {{"the program folder", true}, {"a lock file", false}};
  for (const auto& f : forms) {
    const auto acquire = [&] {
      return f.programFolder ? hx::acquireInstanceLock(app.stored()) : hx::acquireInstanceLock(app.stored(), folder.host());
    };
    const QString noLocks = QStringLiteral("この場所のファイルシステムはロックを受け付けないため、ロックに使えません。");
    const struct {
      int error;
      QString words;
    } errors[] = {
        {ENOLCK, noLocks},
        {EBADF, noLocks},
        {EINVAL, noLocks},
        {EOPNOTSUPP, noLocks},
        {ENOSYS, noLocks},
        {EACCES, QStringLiteral("このユーザーには使う権限がないため、ロックに使えません。")},
        {EIO, hx::errMessage(hx::err::DeviceIO)},
    };
    for (const auto& e : errors) {
      const int error = e.error;
      SCOPED_TRACE(testing::Message() << f.name << ", " << std::strerror(error));
      hx::setFileFaultHook([error](hx::FileOp op, const QString&) { return op == hx::FileOp::Lock ? error : 0; });
      const InstanceLock lock = acquire();
      hx::setFileFaultHook({});
      EXPECT_EQ(lock.state, InstanceLock::State::Failed);
      hx::test::RecordingUi ui;
      hx::tellInstanceLockFailure(lock, ui);
      ASSERT_EQ(ui.texts.size(), 1);
      const QString text = ui.texts[0];
      EXPECT_TRUE(text.startsWith(QStringLiteral("このプログラムがすでに起動しているかどうかを確かめられないまま起動します。\r\n")))
          << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + lock.path)) << text.toStdString();
      EXPECT_TRUE(text.contains(e.words)) << text.toStdString();
      if (error != EIO) {
        EXPECT_FALSE(text.contains(hx::errMessage(hx::err::DeviceIO))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("書き込みできません"))) << text.toStdString();
      }
      EXPECT_TRUE(endsWithItsLastLine(text)) << text.toStdString();
    }
    SCOPED_TRACE(testing::Message() << f.name << ", interrupted");
    int asked = 0;
    hx::setFileFaultHook([&asked](hx::FileOp op, const QString&) { return op == hx::FileOp::Lock && asked++ == 0 ? EINTR : 0; });
    const InstanceLock lock = acquire();
    hx::setFileFaultHook({});
    EXPECT_EQ(lock.state, InstanceLock::State::Held);
    EXPECT_EQ(asked, 2);
  }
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

namespace {

// Starts the first copy and stops it once it holds the lock (it writes the
// folder file after taking it), so that whatever the folder shows after is
// another copy's doing, however slowly the first starts.
void startFirstAndStop(QProcess& first, const QString& program, const QProcessEnvironment& env, const TempDir& dir) {
  first.setProcessEnvironment(env);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  ASSERT_TRUE(hx::test::runUntil([&] {
    return dir.exists(QStringLiteral("Zaduzer.isu")) || first.state() == QProcess::NotRunning;
  }));
  ASSERT_TRUE(dir.exists(QStringLiteral("Zaduzer.isu")));
  ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);
  ASSERT_TRUE(hx::test::runUntil([&] { return stopped(first.processId()); }));
}

}  // namespace

TEST(SingleInstance, SecondCopyEndsAtOnceAndTouchesNothing) {
  TempDir dir, runtime;
  QProcessEnvironment env = programEnv(dir, runtime);
  const QString program = QStringLiteral(HALVEX_BUILD_APPDIR "/halvex");

  QProcess first;
  startFirstAndStop(first, program, env, dir);
  if (HasFatalFailure()) return;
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

// The built program: a second copy on the same program folder, started from
// another environment (no runtime folder, as su or cron start it; another
// runtime folder) or through a link to the program folder, ends at once and
// touches nothing while the first runs.
TEST(SingleInstance, ASecondCopyFromAnotherEnvironmentOrThroughALinkEndsAtOnce) {
  TempDir dir, runtime, otherRuntime, links, tmp;
  for (const TempDir* d : {&runtime, &otherRuntime}) ASSERT_EQ(::chmod(QFile::encodeName(d->host()).constData(), 0700), 0);
  hx::test::link(QDir::cleanPath(dir.host()), links.host(QStringLiteral("app")));
  QProcessEnvironment env = programEnv(dir, runtime);
  env.insert(QStringLiteral("TMPDIR"), tmp.host());
  const QString program = QStringLiteral(HALVEX_BUILD_APPDIR "/halvex");

  QProcess first;
  startFirstAndStop(first, program, env, dir);
  if (HasFatalFailure()) return;
  const QByteArray before = snapshot(dir);

  QProcessEnvironment noRuntime = env;
  noRuntime.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  QProcessEnvironment another = env;
  another.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.host());
  QProcessEnvironment viaLink = env;
  viaLink.insert(QStringLiteral("HALVEX_APPDIR"), links.host(QStringLiteral("app")));
  const struct {
    const char* name;
    QProcessEnvironment env;
  } cases[] = {
      {"no runtime folder", noRuntime},
      {"another runtime folder", another},
      {"through a link to the program folder", viaLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess second;
    second.setProcessEnvironment(c.env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // A second copy that runs writes the folder's file again.
    EXPECT_TRUE(hx::test::runUntil([&] { return second.state() == QProcess::NotRunning || snapshot(dir) != before; }));
    EXPECT_EQ(second.state(), QProcess::NotRunning) << "a second copy runs beside the first";
    if (second.state() != QProcess::NotRunning) {
      second.kill();
      second.waitForFinished(5000);
      continue;
    }
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(snapshot(dir), before);
  }
  EXPECT_EQ(first.state(), QProcess::Running);
  ::kill(pid_t(first.processId()), SIGCONT);
  first.kill();
  first.waitForFinished(5000);
}
