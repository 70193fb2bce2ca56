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

FolderLock::FolderLock(const QString& folder, std::chrono::milliseconds wait) {
  folder_ = QDir::cleanPath(QFileInfo(hostPath(folder)).absoluteFilePath());
  if (!QFileInfo(folder_).isDir()) raise(err::PathNotFound, folder_.toStdString());
  const QString host = folder_ + u'/' + QLatin1String(FolderLockName);
  file_ = QFile::encodeName(host);
  auto noLocks = [](int e) { return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS || e == EINVAL; };
  // A fault of a file system without locks is met at the flock below.
  const int injected = fault(FileOp::Lock, host);
  if (injected && !noLocks(injected)) raiseHost(injected, host);
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int fd = ::open(file_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Another user's lock file may be read-only to us; a lock needs no more.
    if (fd < 0 && errno == EACCES) fd = ::open(file_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) raiseHost(errno, host);
    if (injected || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = injected ? injected : errno;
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
    if (::fstat(fd, &mine) == 0 && ::stat(file_.constData(), &named) == 0 && mine.st_ino == named.st_ino &&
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
