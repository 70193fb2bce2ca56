#include "base/folderlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/hostops.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

using namespace hostops;

namespace {

// Whether something that is not a regular file has the name (a link
// included, dangling or not).
bool notRegular(const QByteArray& name) {
  struct stat st {};
  return ::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

[[noreturn]] void raiseNotRegular(const QString& host) {
  throw LockFileError(host, host.toStdString() + ": the folder's lock file is not a regular file");
}

}  // namespace

FolderLock::FolderLock(const QString& folder, std::chrono::milliseconds wait) {
  folder_ = resolvedFolder(hostPath(folder));
  if (!QFileInfo(folder_).isDir()) raise(err::PathNotFound, folder_.toStdString());
  const QString host = folder_ + u'/' + QLatin1String(FolderLockName);
  file_ = QFile::encodeName(host);
  auto noLocks = [](int e) { return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS || e == EINVAL; };
  const auto until = std::chrono::steady_clock::now() + wait;
  // Never through a link, and never waiting for a FIFO's writer: what is
  // opened is then checked to be a regular file.
  constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  for (;;) {
    if (notRegular(file_)) raiseNotRegular(host);
    const int injected = fault(FileOp::Create, host);
    // Made here, it is readable by every user whatever this process's umask:
    // another user's copy takes the lock on it opened for reading.
    int fd = injected ? -1 : ::open(file_.constData(), O_RDWR | O_CREAT | O_EXCL | flags, 0644);
    const int first = injected ? injected : errno;
    if (fd >= 0) (void)::fchmod(fd, 0644);
    // Another user's lock file may be read-only to us; a lock needs no more.
    int second = 0;
    if (fd < 0 && (first == EEXIST || first == EACCES)) {
      fd = ::open(file_.constData(), O_RDWR | flags);
      if (fd < 0 && errno == EACCES) fd = ::open(file_.constData(), O_RDONLY | flags);
      second = fd < 0 ? errno : 0;
      // Its holder let go and removed it meanwhile.
      if (fd < 0 && second == ENOENT && first == EEXIST) continue;
    }
    if (fd < 0) {
      if (notRegular(file_)) raiseNotRegular(host);
      // One that is there but that this user may not even read is told as
      // what it is, not as a folder it may not write.
      if (second == EACCES)
        throw LockFileError(host, host.toStdString() + ": the folder's lock file cannot be opened by this user",
                            LockFileError::Why::Refused);
      // When there is none, the folder is one we may not write: that first
      // failure is the one told.
      raiseHost(first == EEXIST ? second : first, host);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      raiseNotRegular(host);
    }
    const int lockFault = fault(FileOp::Lock, host);
    if (lockFault || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = lockFault ? lockFault : errno;
      if (e == EWOULDBLOCK || e == EINTR) {
        ::close(fd);
        if (std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      if (noLocks(e)) {
        // No locks on this file system: written as before, without one.
        fd_ = fd;
        held_ = true;
        return;
      }
      ::close(fd);
      raiseHost(e, host);
    }
    // The holder waited for may have removed the file as it let go: the lock
    // counts only on the file the name still names.
    struct stat mine {}, named {};
    if (::fstat(fd, &mine) == 0 && ::lstat(file_.constData(), &named) == 0 && mine.st_ino == named.st_ino &&
        mine.st_dev == named.st_dev) {
      fd_ = fd;
      held_ = true;
      real_ = true;
      return;
    }
    ::close(fd);
  }
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  // Removed while still locked, so nobody locks a file that is going.
  if (!fault(FileOp::Lock, QFile::decodeName(file_))) ::unlink(file_.constData());
  ::close(fd_);
}

}  // namespace hx
