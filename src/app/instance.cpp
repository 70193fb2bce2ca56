#include "app/instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

#include "base/errbox.h"
#include "base/filefault.h"
#include "base/fileio.h"
#include "base/paths.h"

namespace hx {

class InstanceLockMaker {
 public:
  static InstanceLock held(QString path, int fd) {
    InstanceLock lock;
    lock.path = std::move(path);
    lock.state = InstanceLock::State::Held;
    lock.fd_ = fd;
    return lock;
  }
};

namespace {

// A name that keeps changing under the lock is looked at this often before
// the lock gives up: only another copy racing for it brings it round again.
constexpr int Attempts = 8;

InstanceLock failed(const QString& path, InstanceLock::Cause cause, int error = 0) {
  InstanceLock lock;
  lock.path = path;
  lock.state = InstanceLock::State::Failed;
  // What the host's error is, told as that: no right to open, or no locks
  // on that file system, never a device's failure or a write refused.
  if (cause == InstanceLock::Cause::Host && (error == EACCES || error == EPERM)) cause = InstanceLock::Cause::NoRight;
  lock.cause = cause;
  if (cause == InstanceLock::Cause::Host) lock.code = error ? hostErrorCode(error, path) : err::PermissionDenied;
  return lock;
}

// A lock the file system does not take (not another copy's).
InstanceLock lockRefused(const QString& path, int error) {
  switch (error) {
    case ENOLCK:
    case EBADF:
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
      return failed(path, InstanceLock::Cause::NoLocks);
    default: return failed(path, InstanceLock::Cause::Host, error);
  }
}

// Whether the flock on the file `fd` is held by a process of this user's
// that this one can see (/proc/locks names the holder by its id).
bool heldByThisUser(int fd) {
  struct stat me {};
  if (::fstat(fd, &me) != 0) return true;
  QFile locks(QStringLiteral("/proc/locks"));
  // Not known: taken for this user's, as a second copy of its own is.
  if (!locks.open(QIODevice::ReadOnly)) return true;
  const QByteArray file = QByteArray::number(uint(major(me.st_dev)), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(uint(minor(me.st_dev)), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(qulonglong(me.st_ino));
  // Bounded: one line per lock of the host.
  const QList<QByteArray> lines = locks.read(int64_t{4} << 20).split('\n');
  bool seen = false;
  for (const QByteArray& line : lines) {
    const QList<QByteArray> f = line.simplified().split(' ');
    // "1: FLOCK ADVISORY WRITE <pid> <maj:min:inode> 0 EOF"; "->" marks a waiter.
    if (f.size() < 6 || f.value(1) != "FLOCK" || f.contains("->") || f.value(5) != file) continue;
    seen = true;
    bool number = false;
    const long pid = f.value(4).toLong(&number);
    struct stat proc {};
    if (number && pid > 0 && ::stat(QByteArray("/proc/" + QByteArray::number(qlonglong(pid))).constData(), &proc) == 0 &&
        proc.st_uid == ::geteuid())
      return true;
  }
  return !seen;
}

InstanceLock otherCopy(const QString& path) {
  InstanceLock lock;
  lock.path = path;
  lock.state = InstanceLock::State::OtherCopy;
  return lock;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int openRetried(int dir, const char* name, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::openat(dir, name, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// The lock itself, through the fault hook: 0 or the host's error. Only
// EWOULDBLOCK means another copy; any other error is one to tell.
int takeLock(int fd, const QString& host) {
  for (;;) {
    const int injected = askFileFault(FileOp::Lock, host);
    const int error = injected ? injected : ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (error != EINTR) return error;
  }
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Puts a new empty file of this user's at `name` in the folder `dir`, where
// there is nothing (`stray` null) or the stray thing `stray` as it was seen.
// Every copy does it holding the folder's own lock and looks again under it,
// so none puts its file in place of one another copy has just put there
// and locked. A file in place of a stray is made under another name and
// moved into place. Nothing done when the name changed: it is looked at
// again. 0 or the host's error.
int placeOwnFile(int dir, const QByteArray& name, const struct stat* stray) {
  int error;
  do error = ::flock(dir, LOCK_EX) == 0 ? 0 : errno;
  while (error == EINTR);
  if (error) return error;
  constexpr int flags = O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  struct stat now {};
  const bool there = ::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
  if (!there && errno != ENOENT) {
    error = errno;
  } else if (!stray && !there) {
    const int fd = openRetried(dir, name.constData(), flags, 0600);
    if (fd >= 0) ::close(fd);
    else if (errno != EEXIST) error = errno;
  } else if (stray && there && sameFile(now, *stray)) {
    const QByteArray aside = name + '.' + QByteArray::number(qint64(::getpid())) + ".new";
    // One a copy of the same number left when it ended midway.
    (void)::unlinkat(dir, aside.constData(), 0);
    const int fd = openRetried(dir, aside.constData(), flags, 0600);
    if (fd < 0) {
      error = errno;
    } else {
      ::close(fd);
      if (::renameat(dir, aside.constData(), dir, name.constData()) != 0) {
        error = errno;
        (void)::unlinkat(dir, aside.constData(), 0);
      }
    }
  }
  (void)::flock(dir, LOCK_UN);
  return error;
}

// The lock of a program folder this user may write: on the folder itself.
InstanceLock lockFolder(const QString& folder) {
  const int fd = openRetried(AT_FDCWD, QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed(folder, InstanceLock::Cause::Host, errno);
  const int error = takeLock(fd, folder);
  if (error == 0) return InstanceLockMaker::held(folder, fd);
  // Another user may write the same program folder and hold its lock.
  if (error == EWOULDBLOCK) {
    InstanceLock other = otherCopy(folder);
    other.othersCopy = !heldByThisUser(fd);
    ::close(fd);
    return other;
  }
  ::close(fd);
  return lockRefused(folder, error);
}

// Makes this user's lock folder when it is not there, and checks that it is
// a folder of this user's alone, not a link.
InstanceLock::Cause userFolderReady(const QString& folder, int& error) {
  const QByteArray name = QFile::encodeName(folder);
  error = 0;
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return InstanceLock::Cause::Host;
  }
  // Another user's folder at the name (one this user may not even open) is
  // told as that.
  struct stat at {};
  if (::lstat(name.constData(), &at) == 0 && (!S_ISDIR(at.st_mode) || at.st_uid != ::geteuid()))
    return InstanceLock::Cause::OthersFolder;
  const int fd = openRetried(AT_FDCWD, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return error == ELOOP || error == ENOTDIR ? InstanceLock::Cause::OthersFolder : InstanceLock::Cause::Host;
  }
  const FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = errno;
    return InstanceLock::Cause::Host;
  }
  if (st.st_uid != ::geteuid()) return InstanceLock::Cause::OthersFolder;
  // This user's, opened to others: closed again (what others put in it
  // meanwhile is no file of this user's and is never taken).
  if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) return InstanceLock::Cause::OthersFolder;
  return InstanceLock::Cause::Host;
}

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state(other.state),
      path(std::move(other.path)),
      cause(other.cause),
      code(other.code),
      othersCopy(other.othersCopy),
      fd_(other.fd_) {
  other.fd_ = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    state = other.state;
    path = std::move(other.path);
    cause = other.cause;
    code = other.code;
    othersCopy = other.othersCopy;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  // A lock file stays: removing it would let a copy that opened it before
  // lock a name nobody else sees.
  if (fd_ >= 0) ::close(fd_);
}

QString instanceProgramFolder(const QString& appDir) {
  const QString given = QDir::cleanPath(hostPath(appDir));
  char resolved[PATH_MAX];
  if (::realpath(QFile::encodeName(given).constData(), resolved)) return QFile::decodeName(resolved);
  return given;
}

QString instanceUserFolder() {
  QString base = QFile::decodeName(qgetenv("TMPDIR"));
  if (!base.startsWith(u'/')) base = QStringLiteral("/tmp");
  while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
  return base + QStringLiteral("/halvex-") + QString::number(::geteuid());
}

InstanceLock acquireInstanceLock(const QString& appDir) {
  const QString programFolder = instanceProgramFolder(appDir);
  // Copies that may write the program folder write the same files there:
  // they are one writer, whoever started them and however.
  if (::faccessat(AT_FDCWD, QFile::encodeName(programFolder).constData(), W_OK, AT_EACCESS) == 0)
    return lockFolder(programFolder);
  const QString folder = instanceUserFolder();
  int error = 0;
  const InstanceLock::Cause cause = userFolderReady(folder, error);
  if (error || cause != InstanceLock::Cause::Host) return failed(folder, cause, error);
  return acquireInstanceLock(appDir, folder);
}

InstanceLock acquireInstanceLock(const QString& appDir, const QString& folder) {
  const QByteArray key =
      QCryptographicHash::hash(instanceProgramFolder(appDir).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  const QByteArray name = "halvex-" + key + ".lock";
  const QString path = folder + u'/' + QString::fromLatin1(name);
  const int dir = openRetried(AT_FDCWD, QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  if (dir < 0) return failed(path, InstanceLock::Cause::Host, errno);
  const FdCloser closer{dir};
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    // Looked at before the open, so that a FIFO or a device is not even
    // opened; the open checks again what it got.
    struct stat seen {};
    if (::fstatat(dir, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return failed(path, InstanceLock::Cause::Host, errno);
      if (const int error = placeOwnFile(dir, name, nullptr)) return failed(path, InstanceLock::Cause::Host, error);
      continue;
    }
    if (S_ISDIR(seen.st_mode)) return failed(path, InstanceLock::Cause::FolderAtName);
    if (!S_ISREG(seen.st_mode)) {
      if (const int error = placeOwnFile(dir, name, &seen)) return failed(path, InstanceLock::Cause::Host, error);
      continue;
    }
    // Whoever could hold it could keep this user's copies from starting.
    if (seen.st_uid != ::geteuid()) return failed(path, InstanceLock::Cause::OthersFile);
    // Never a link followed, never a wait in the open; nothing is read.
    const int fd = openRetried(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      // Put there since it was looked at.
      if (error == ENOENT || error == ELOOP || error == ENXIO || error == EISDIR) continue;
      return failed(path, InstanceLock::Cause::Host, error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !sameFile(st, seen)) {
      ::close(fd);
      continue;
    }
    const int error = takeLock(fd, path);
    if (error != 0) {
      ::close(fd);
      if (error == EWOULDBLOCK) return otherCopy(path);
      return lockRefused(path, error);
    }
    // Held only while the name still leads to this very file.
    struct stat now {};
    if (::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, st)) {
      ::close(fd);
      continue;
    }
    return InstanceLockMaker::held(path, fd);
  }
  return failed(path, InstanceLock::Cause::Host);
}

void tellInstanceLockFailure(const InstanceLock& lock, UiPort& ui) {
  if (lock.state != InstanceLock::State::Failed) return;
  QString why;
  switch (lock.cause) {
    case InstanceLock::Cause::Host: why = errBoxText(lock.code, lock.path); break;
    case InstanceLock::Cause::FolderAtName:
      why = lock.path + QStringLiteral("\r\nこの名前のフォルダがあるため、ロックのファイルを作れません。");
      break;
    case InstanceLock::Cause::OthersFile:
      why = lock.path + QStringLiteral("\r\n他のユーザーのファイルのため、ロックに使えません。");
      break;
    case InstanceLock::Cause::OthersFolder:
      why = lock.path + QStringLiteral("\r\nこのユーザーだけが書き込めるフォルダではないため、ロックに使えません。");
      break;
    case InstanceLock::Cause::NoLocks:
      why = lock.path + QStringLiteral("\r\nこの場所のファイルシステムはロックを受け付けないため、ロックに使えません。");
      break;
    case InstanceLock::Cause::NoRight:
      why = lock.path + QStringLiteral("\r\nこのユーザーには使う権限がないため、ロックに使えません。");
      break;
  }
  // The file layer's text ends some boxes with a line break; this one ends
  // with its last line.
  while (why.endsWith(u'\n') || why.endsWith(u'\r')) why.chop(1);
  ui.beep();
  ui.msgBox(QStringLiteral("このプログラムがすでに起動しているかどうかを確かめられないまま起動します。\r\n") + why,
            mb::Exclamation + mb::OkOnly, QStringLiteral("Korvane"));
}

void tellInstanceHeldByOthers(const InstanceLock& lock, UiPort& ui) {
  if (lock.state != InstanceLock::State::OtherCopy || !lock.othersCopy) return;
  ui.beep();
  ui.msgBox(QStringLiteral("プログラムのフォルダ %1 は、ほかのユーザーが起動したこのプログラムが使用中のため、起動できません。\r\n"
                           "そのプログラムが終わってから、もう一度起動して下さい。")
                .arg(lock.path),
            mb::Exclamation + mb::OkOnly, QStringLiteral("Korvane"));
}

}  // namespace hx
