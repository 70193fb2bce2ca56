#include "support/old_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

namespace hx::test {

namespace {

// Every field is read and written under m; folder and noTemps end in '/', so "/tmp/a/" never
// matches a sibling path such as "/tmp/ab/f".
struct OldHostState {
  std::mutex m;
  unsigned everywhere = 0;  // lacks for every path
  unsigned lacks = 0;       // for the folder's
  int linkError = EPERM;    // a link refused for the folder's paths
  QByteArray folder;        // with its closing '/'; empty: no folder
  OldHostCounts counts;
  QByteArray noTemps;       // with its closing '/': mkostemp refused under it
  int tempsRefused = 0;
  // Bits in everywhere cover any path, even a null one; bits in lacks need a non-null path inside
  // folder. Example: with folder "/tmp/x/", "/tmp/x/f" is covered and "/tmp/xy/f" is not.
  bool covers(unsigned lack, const char* path) const {
    return (everywhere & lack) ||
           ((lacks & lack) && !folder.isEmpty() && path && QByteArrayView(path).startsWith(folder));
  }
};

OldHostState& oldHost() {
  static OldHostState h;
  return h;
}

// A run of this program for the rows on such a host says at its end how
// often the stand-ins answered (its forked children, which end with _exit,
// say nothing).
const pid_t oldHostRun = [] {
  // With the variable unset, oldHostRun is -1, onOldHost() is false and nothing is printed at
  // exit.
  if (qEnvironmentVariableIsEmpty(OldHostVar)) return pid_t(-1);
  // A value that is not a number reads as 0: no lacks, but onOldHost() is still true.
  oldHost().everywhere = unsigned(qEnvironmentVariableIntValue(OldHostVar));
  std::atexit([] {
    const OldHostCounts c = oldHostCounts();
    // A forked child that ends with exit also runs this handler; only the process that read the
    // variable prints.
    if (::getpid() == oldHostRun)
      std::printf("\nold host: %d renames refused, %d unnamed files refused, %d links refused, %d generations refused\n",
                  c.renames, c.unnamed, c.links, c.generations);
  });
  return ::getpid();
}();

template <typename Fn>
Fn realCall(const char* name) {
  // RTLD_NEXT skips this executable's own definition and finds the next one, the C library's.
  const auto real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
  if (!real) {
    std::fprintf(stderr, "old_host: the C library's %s is not found\n", name);
    // A missing symbol aborts the run with its name rather than returning a null pointer to call.
    std::abort();
  }
  return real;
}

// Whether the host lacks `lack` for `path`, counted in `count` when it does.
bool hostLacks(unsigned lack, const char* path, int OldHostCounts::*count) {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  if (!h.covers(lack, path)) return false;
  // The pointer-to-member picks which counter to raise; it is raised under the lock, so concurrent
  // threads lose no count.
  ++(h.counts.*count);
  return true;
}

// The error a refused link answers.
int linkRefusal() {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  return h.linkError;
}

// Whether mkostemp refuses `name`, counted when it does.
bool tempRefused(const char* name) {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  // Independent of the lack bits; only the TempFilesRefused folder decides.
  if (h.noTemps.isEmpty() || !name || !QByteArrayView(name).startsWith(h.noTemps)) return false;
  ++h.tempsRefused;
  return true;
}

using Mkostemp = int (*)(char*, int);

int mkostempAs(Mkostemp real, char* name, int flags) {
  // The real call is skipped, so the name's template is left as the caller gave it.
  if (tempRefused(name)) {
    errno = ENOSPC;
    return -1;
  }
  return real(name, flags);
}

// The path an open file was opened by (the covered folder's test).
QByteArray pathOf(int fd) {
  char buf[PATH_MAX];
  const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
  // readlink writes no terminating NUL, so exactly n bytes are kept; a failed read gives an empty
  // path, which only the everywhere bits cover.
  const ssize_t n = ::readlink(link.constData(), buf, sizeof buf);
  return n > 0 ? QByteArray(buf, n) : QByteArray();
}

using Open = int (*)(const char*, int, ...);

int openAs(Open real, const char* path, int flags, va_list args) {
  // The mode is there only when the call makes a file.
  const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, unsigned)) : 0;
  // Only unnamed-file opens are checked; the path tested is the folder in which the file would be
  // made.
  if ((flags & O_TMPFILE) == O_TMPFILE && hostLacks(UnnamedFiles, path, &OldHostCounts::unnamed)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return real(path, flags, mode);
}

}  // namespace

bool onOldHost() { return oldHostRun > 0; }

OldHostFolder::OldHostFolder(const QString& folder, unsigned lacks, int linkError) {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  // canonicalFilePath resolves links, so the prefix matches the real paths pathOf reads back from
  // /proc. Only one folder is held: a new one replaces the previous, and either destructor clears
  // it.
  h.folder = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
  h.lacks = lacks;
  h.linkError = linkError;
}

OldHostFolder::~OldHostFolder() {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  h.folder.clear();
  h.lacks = 0;
  // Restores the default refusal, so the next folder starts from EPERM unless it gives its own.
  h.linkError = EPERM;
}

TempFilesRefused::TempFilesRefused(const QString& folder) {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  h.noTemps = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
}

TempFilesRefused::~TempFilesRefused() {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  // Clears only the folder; tempsRefused keeps its count for the rest of the run.
  h.noTemps.clear();
}

int tempFilesRefused() {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  return h.tempsRefused;
}

// The skew of this host's wall clock, in seconds.
std::atomic<long long> wallSkew{0};

WallClockSkew::WallClockSkew(long long seconds) { wallSkew = seconds; }
WallClockSkew::~WallClockSkew() { wallSkew = 0; }

OldHostCounts oldHostCounts() {
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  return h.counts;
}

std::vector<OldHostRun> rerunOnOldHosts(const std::vector<OldHostRows>& hosts) {
  const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
  // The running test's full name, later placed on the filter's negative side so a child does not
  // start the rerun again.
  const QString me = QString::fromLatin1(self->test_suite_name()) + u'.' + QString::fromLatin1(self->name());
  // Each run prints into a file of its own: a pipe nobody reads while
  // another run is waited for would stop it.
  const QTemporaryDir outs;
  std::vector<std::unique_ptr<QProcess>> runs;
  // Every run is started before any is waited for, so they all run at once.
  for (size_t k = 0; k < hosts.size(); ++k) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rows, output and shard are this run's own.
    for (const QString& key : env.keys())
      if (key.startsWith(QLatin1String("GTEST_"))) env.remove(key);
    env.insert(QLatin1String(OldHostVar), QString::number(hosts[k].lacks));
    auto& run = runs.emplace_back(std::make_unique<QProcess>());
    run->setProcessEnvironment(env);
    run->setProcessChannelMode(QProcess::MergedChannels);
    run->setStandardOutputFile(outs.filePath(QString::number(k)));
    const QString& filter = hosts[k].filter;
    // Example: filter "A.*" becomes "A.*-S.T", while "A.*-A.B" becomes "A.*-A.B:S.T", adding to
    // the negative list that is already there.
    run->start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=") + filter + (filter.contains(u'-') ? u':' : u'-') + me,
                QStringLiteral("--gtest_brief=1")});
  }
  std::vector<OldHostRun> out(hosts.size());
  for (size_t k = 0; k < hosts.size(); ++k) {
    QProcess& run = *runs[k];
    OldHostRun& r = out[k];
    // A run that never started keeps ended false and exitCode -1, with the error text as its
    // output.
    if (!run.waitForStarted()) {
      r.out = run.errorString().toStdString();
      continue;
    }
    // One hour; on a timeout the child is killed and ended stays false.
    if (!run.waitForFinished(60 * 60 * 1000)) {
      run.kill();
      run.waitForFinished();
    } else {
      r.ended = run.exitStatus() == QProcess::NormalExit;
      r.exitCode = run.exitCode();
    }
    QFile printed(outs.filePath(QString::number(k)));
    if (printed.open(QIODevice::ReadOnly)) r.out = printed.readAll().toStdString();
    const QString text = QString::fromStdString(r.out);
    // Only gtest's closing line has digits right after the bracket ("5 tests from ... ran"), so a
    // run that stopped early counts 0.
    r.ran = QRegularExpression(QStringLiteral("\\[==========\\] (\\d+) tests? from")).match(text).captured(1).toInt();
    const QRegularExpressionMatch met =
        QRegularExpression(QStringLiteral("old host: (\\d+) renames refused, (\\d+) unnamed files refused, (\\d+) "
                                          "links refused, (\\d+) generations refused"))
            .match(text);
    // met stays empty when the counts line is absent, for example after a crash before exit.
    if (met.hasMatch())
      r.met = OldHostCounts{met.captured(1).toInt(), met.captured(2).toInt(), met.captured(3).toInt(),
                            met.captured(4).toInt()};
  }
  return out;
}

bool ranWhole(const OldHostRun& run, int rows) {
  // The exit code means nothing when the run did not end of itself, so nothing more is checked.
  if (!run.ended) {
    ADD_FAILURE() << "the run did not end of itself (hung, or killed by a signal):\n" << run.out;
    return false;
  }
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_GE(run.ran, rows) << run.out;
  if (!run.met) ADD_FAILURE() << "the run did not say how often the host refused:\n" << run.out;
  return run.exitCode == 0 && run.ran >= rows && run.met;
}

}  // namespace hx::test

using hx::test::OldHostCounts;
using hx::test::hostLacks;

// The C library's renameat2, open, open64, link, linkat and ioctl for this
// program: the host's own, but as the old host answers for the paths it
// covers.
extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept {
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  static const auto real = hx::test::realCall<Renameat2>("renameat2");
  // Only calls asking for no replacement are refused, and only when the destination is covered.
  if ((flags & RENAME_NOREPLACE) && hostLacks(hx::test::NoReplaceRename, to, &OldHostCounts::renames)) {
    errno = EINVAL;
    return -1;
  }
  return real(fromDir, from, toDir, to, flags);
}

extern "C" int open(const char* path, int flags, ...) {
  static const auto real = hx::test::realCall<hx::test::Open>("open");
  va_list args;
  va_start(args, flags);
  // openAs reads the mode from args only when the flags say one was passed.
  const int fd = hx::test::openAs(real, path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  static const auto real = hx::test::realCall<hx::test::Open>("open64");
  va_list args;
  va_start(args, flags);
  const int fd = hx::test::openAs(real, path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int link(const char* from, const char* to) noexcept {
  using Link = int (*)(const char*, const char*);
  static const auto real = hx::test::realCall<Link>("link");
  // Only the new name decides whether the link is refused.
  if (hostLacks(hx::test::HardLinks, to, &OldHostCounts::links)) {
    errno = hx::test::linkRefusal();
    return -1;
  }
  return real(from, to);
}

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
  using Linkat = int (*)(int, const char*, int, const char*, int);
  static const auto real = hx::test::realCall<Linkat>("linkat");
  if (hostLacks(hx::test::HardLinks, to, &OldHostCounts::links)) {
    errno = hx::test::linkRefusal();
    return -1;
  }
  return real(fromDir, from, toDir, to, flags);
}

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
  using Ioctl = int (*)(int, unsigned long, ...);
  static const auto real = hx::test::realCall<Ioctl>("ioctl");
  va_list args;
  va_start(args, request);
  void* const arg = va_arg(args, void*);
  va_end(args);
  // The /proc lookup is made only for a generation request with a non-null argument.
  if (request == FS_IOC_GETVERSION && arg &&
      hostLacks(hx::test::Generation, hx::test::pathOf(fd).constData(), &OldHostCounts::generations)) {
    // All of the request's long, written whatever the answer.
    std::memcpy(arg, &hx::test::FuseGenBytes, sizeof hx::test::FuseGenBytes);
    // The real ioctl is not called.
    errno = ENOTTY;
    return -1;
  }
  return real(fd, request, arg);
}

// A temporary file, refused as TempFilesRefused says.
extern "C" int mkostemp(char* name, int flags) {
  static const auto real = hx::test::realCall<hx::test::Mkostemp>("mkostemp");
  return hx::test::mkostempAs(real, name, flags);
}

extern "C" int mkostemp64(char* name, int flags) {
  static const auto real = hx::test::realCall<hx::test::Mkostemp>("mkostemp64");
  return hx::test::mkostempAs(real, name, flags);
}

// The wall clock, skewed as WallClockSkew says; the clocks that count from
// the boot are the host's own.
extern "C" int clock_gettime(clockid_t clock, struct timespec* ts) noexcept {
  using ClockGettime = int (*)(clockid_t, struct timespec*);
  static const auto real = hx::test::realCall<ClockGettime>("clock_gettime");
  const int r = real(clock, ts);
  // Only the wall clocks are skewed; monotonic and boot clocks stay as they are, so timeouts
  // measured with them are unaffected.
  if (r == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) ts->tv_sec += hx::test::wallSkew.load();
  return r;
}

extern "C" int gettimeofday(struct timeval* tv, void* tz) noexcept {
  using Gettimeofday = int (*)(struct timeval*, void*);
  static const auto real = hx::test::realCall<Gettimeofday>("gettimeofday");
  const int r = real(tv, tz);
  if (r == 0) tv->tv_sec += hx::test::wallSkew.load();
  return r;
}

extern "C" time_t time(time_t* out) noexcept {
  // Resolves to this file's clock_gettime, so time shares the skew; a failed call leaves ts zeroed
  // and returns 0.
  struct timespec ts {};
  (void)clock_gettime(CLOCK_REALTIME, &ts);
  if (out) *out = ts.tv_sec;
  return ts.tv_sec;
}
