// Helpers of the tests that hand the writers a folder they must not trust:
// what a folder holds, seen without following links; files, links and FIFOs
// made in it; the sample plan's files; a note as a writer makes it; a UI that
// records every box (support/recording_ui.h); a step run in a child that an alarm ends if it
// waits for good, or whose answer is waited for; a child without root's rights.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/paths.h"
#include "base/uiport.h"
#include "plan/planindex.h"
#include "samplehouse/sampleinstall.h"
#include "samplehouse/samplehouse.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace hx::test {

// The program folder of the build.
inline QString appDir() { return storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\'; }

// A file, a link and a FIFO at a host path, their folder made first.
inline void put(const QString& host, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(host).absolutePath());
  QFile f(host);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << host.toStdString();
  f.write(bytes);
}
inline void link(const QString& to, const QString& host) {
  QDir().mkpath(QFileInfo(host).absolutePath());
  ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(host).constData()), 0) << host.toStdString();
}
inline void fifo(const QString& host) {
  QDir().mkpath(QFileInfo(host).absolutePath());
  ASSERT_EQ(::mkfifo(QFile::encodeName(host).constData(), 0644), 0) << host.toStdString();
}

// The files of the sample plan and the index, as an install leaves them.
inline std::map<QString, QByteArray> samplePlan() {
  TempDir dir;
  QStringList errors;
  EXPECT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors)) << errors.join(u' ').toStdString();
  std::map<QString, QByteArray> out;
  for (const QString& ext : sample::sampleExtensions()) out[sample::ShippedName + ext] = dir.read(sample::ShippedName + ext);
  out[IdxFileName] = dir.read(IdxFileName);
  return out;
}

// Everything under a host path, by lstat: a link is its own text, never
// followed; a folder its entries; anything else that is no file its type.
inline void lstatTree(const QString& host, const QString& rel, std::map<QString, QByteArray>& out) {
  struct stat st {};
  const QByteArray h = QFile::encodeName(host);
  if (::lstat(h.constData(), &st) != 0) return;
  if (S_ISLNK(st.st_mode)) {
    char buf[4096];
    const ssize_t n = ::readlink(h.constData(), buf, sizeof buf);
    out[rel] = "link " + QByteArray(buf, n > 0 ? int(n) : 0);
  } else if (S_ISDIR(st.st_mode)) {
    out[rel] = "folder";
    for (const QString& n : QDir(host).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      lstatTree(host + u'/' + n, rel + u'/' + n, out);
  } else if (S_ISREG(st.st_mode)) {
    QFile f(host);
    out[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
  } else {
    out[rel] = "type " + QByteArray::number(st.st_mode & S_IFMT);
  }
}
inline std::map<QString, QByteArray> lstatTree(const QString& host) {
  std::map<QString, QByteArray> out;
  lstatTree(host, {}, out);
  return out;
}

// Fails the test for each entry of the tree outside that a run removed,
// changed or made.
inline void expectOutsideUnchanged(const std::map<QString, QByteArray>& before,
                                   const std::map<QString, QByteArray>& after) {
  for (const auto& [name, what] : before) {
    const auto it = after.find(name);
    if (it == after.end()) ADD_FAILURE() << "gone outside: " << name.toStdString();
    else if (it->second != what) ADD_FAILURE() << "changed outside: " << name.toStdString();
  }
  for (const auto& [name, what] : after)
    if (!before.count(name)) ADD_FAILURE() << "made outside: " << name.toStdString();
}

inline QByteArray hostName() {
  char buf[256] = {};
  (void)::gethostname(buf, sizeof buf - 1);
  return QByteArray(buf);
}

// A note as a writer makes it: its writer, and each (had an old file, name).
// An older writer named its process and host only; a writer now adds its
// host's boot id and its start time (`named`, "<boot> <start>").
inline QByteArray noteText(qint64 pid, const QByteArray& host, const std::vector<std::pair<bool, QByteArray>>& entries,
                           const QByteArray& named = {}) {
  QByteArray t = "halvex file set 2\nwriter " + QByteArray::number(pid) + ' ' + host.toPercentEncoding() +
                 (named.isEmpty() ? QByteArray() : ' ' + named) + '\n';
  for (const auto& [old, name] : entries) t += (old ? "1 " : "0 ") + name.toPercentEncoding() + '\n';
  return t + "end " + QCryptographicHash::hash(t, QCryptographicHash::Sha256).toHex().left(32) + '\n';
}

// This host's boot id, and when one of its processes started (field 22 of
// its stat), as a writer names them.
inline QByteArray procText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(4096).trimmed() : QByteArray();
}
inline QByteArray bootId() { return procText(QStringLiteral("/proc/sys/kernel/random/boot_id")); }
inline QByteArray startOf(qint64 pid) {
  const QByteArray stat = procText(QStringLiteral("/proc/%1/stat").arg(pid));
  return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
}

// How a step run in a child ended, and the numbers it handed back.
struct ChildRun {
  bool hung = false, crashed = false;
  std::vector<int> out;
};

// Forks a child that runs `step` (under an alarm of `seconds`, 0: none) and
// hands the `count` numbers it fills back through a pipe, whose read end
// goes to `from`; the child's id, or -1.
inline pid_t forkStep(unsigned seconds, size_t count, const std::function<void(std::vector<int>&)>& step, int& from) {
  int p[2];
  if (::pipe(p) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(p[0]);
    if (seconds > 0) ::alarm(seconds);
    std::vector<int> out(count, -1);
    try {
      step(out);
    } catch (...) {
      ::_exit(3);
    }
    const ssize_t want = static_cast<ssize_t>(count * sizeof(int));
    ::_exit(::write(p[1], out.data(), static_cast<size_t>(want)) == want ? 0 : 4);
  }
  ::close(p[1]);
  from = p[0];
  return child;
}

// Whether a child that ended with `status` handed back all its numbers.
inline bool stepAnswered(int status, int from, std::vector<int>& out) {
  const ssize_t want = static_cast<ssize_t>(out.size() * sizeof(int));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && ::read(from, out.data(), static_cast<size_t>(want)) == want;
}

// Runs `step` in a forked child that an alarm of `seconds` ends; the step
// fills `count` numbers. A child killed by the alarm waited for good.
inline ChildRun runInChild(unsigned seconds, size_t count, const std::function<void(std::vector<int>&)>& step) {
  ChildRun r;
  r.out.assign(count, -1);
  int from = -1;
  const pid_t child = forkStep(seconds, count, step, from);
  if (child < 0) return {false, true, r.out};
  int status = 0;
  ::waitpid(child, &status, 0);
  r.hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
  r.crashed = !r.hung && !stepAnswered(status, from, r.out);
  ::close(from);
  return r;
}

// Whether the process `pid` sleeps in a read(2) that waits for data that
// may never come (a FIFO without a writer's bytes), or in an open(2) that
// waits for a FIFO's writer: a read or open of a file or of a procfs file
// runs, or waits on its device, but never sleeps so.
inline bool waitsInRead(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid)), call(QStringLiteral("/proc/%1/syscall").arg(pid));
  if (!stat.open(QIODevice::ReadOnly) || !call.open(QIODevice::ReadOnly)) return false;
  const QByteArray s = stat.read(4096);
  const qsizetype at = s.lastIndexOf(')');
  if (at < 0 || s.mid(at + 2, 1) != "S") return false;
  bool number = false;
  const long nr = call.read(4096).split(' ').value(0).toLong(&number);
  return number && (nr == SYS_read || nr == SYS_readv || nr == SYS_pread64 || nr == SYS_openat || nr == SYS_open);
}

// Runs `step` in a forked child and waits for its answer (the `count`
// numbers it fills), or for a read of it that waits for good: that one is
// ended and told as `hung`. There is no span of time: a busy machine makes
// the step slower, never a failure. A step that reads on without end is
// stopped by what the test counts (a read hook past the bound), not here.
inline ChildRun runReadInChild(size_t count, const std::function<void(std::vector<int>&)>& step) {
  ChildRun r;
  r.out.assign(count, -1);
  int from = -1;
  const pid_t child = forkStep(0, count, step, from);
  if (child < 0) return {false, true, r.out};
  int status = 0;
  // Seen waiting in a read twice over, with nothing read in between: a read
  // that has stopped.
  QByteArray seenWaiting;
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) break;
    if (waitsInRead(child)) {
      QFile io(QStringLiteral("/proc/%1/io").arg(child));
      const QByteArray now = io.open(QIODevice::ReadOnly) ? io.read(4096) : QByteArray("?");
      if (!seenWaiting.isEmpty() && now == seenWaiting) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ::close(from);
        r.hung = true;
        return r;
      }
      seenWaiting = now;
    } else {
      seenWaiting.clear();
    }
    // Woken by the child's answer (or its end, the pipe closed): it exits
    // once it has written it. Else it is looked at again shortly.
    pollfd answered{from, POLLIN, 0};
    if (::poll(&answered, 1, 2) > 0) {
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
  }
  r.crashed = !stepAnswered(status, from, r.out);
  ::close(from);
  return r;
}

// In a forked child: gives up root's power over file rights (access rights
// stop no read of root's), the child going on as nobody. Empty when done or
// not root; otherwise why not.
inline QString dropRootRights() {
  if (::geteuid() != 0) return {};
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
    return QStringLiteral("cannot become nobody: ") + QString::fromLocal8Bit(std::strerror(errno));
  return {};
}

}  // namespace hx::test
