#include "app/instance.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"

namespace hx {

namespace {

// A name a stray thing holds is put aside this often before the lock gives
// up: only another copy racing for the same name brings it round again.
constexpr int Attempts = 4;

// Removes what is at the name when it is no file of this user's: a link
// (never followed), a FIFO, a socket, a device, another user's file. A
// folder stays, and the lock fails.
bool putAside(const QByteArray& name) { return ::unlink(name.constData()) == 0 || errno == ENOENT; }

bool ownRegular(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state(other.state), path(std::move(other.path)), code(other.code), fd_(other.fd_) {
  other.fd_ = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    state = other.state;
    path = std::move(other.path);
    code = other.code;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  // The file stays: removing it would let a copy that opened it before
  // lock a name nobody else sees.
  if (fd_ >= 0) ::close(fd_);
}

QString instanceLockFolder(const QString& appDir) {
  // The runtime folder only when no one else can put anything into it.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime.startsWith('/') && ::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700)
    return QFile::decodeName(runtime);
  QString dir = hostPath(appDir);
  while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
  return dir;
}

InstanceLock acquireInstanceLock(const QString& appDir, const QString& folder) {
  InstanceLock lock;
  const QByteArray key = QCryptographicHash::hash(appDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  lock.path = folder + QStringLiteral("/halvex-") + QString::fromLatin1(key) + QStringLiteral(".lock");
  const QByteArray name = QFile::encodeName(lock.path);
  const auto fail = [&](int16_t code) {
    lock.state = InstanceLock::State::Failed;
    lock.code = code;
    return std::move(lock);
  };
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    // Looked at before the open, so that a FIFO or a device is not even
    // opened; the open checks again what it got.
    struct stat seen {};
    if (::lstat(name.constData(), &seen) == 0 && !ownRegular(seen)) {
      if (!putAside(name)) return fail(S_ISDIR(seen.st_mode) ? err::LoadFromFile : hostErrorCode(errno, lock.path));
      continue;
    }
    // Never a link followed, never a wait in the open; nothing is read.
    int fd;
    do fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      const int error = errno;
      // Put there since it was looked at.
      if (error == ELOOP || error == ENXIO || error == EISDIR) continue;
      return fail(hostErrorCode(error, lock.path));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !ownRegular(st)) {
      ::close(fd);
      continue;
    }
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) {
        lock.state = InstanceLock::State::OtherCopy;
        return lock;
      }
      return fail(hostErrorCode(error, lock.path));
    }
    // Held only while the name still leads to this very file: another copy
    // may have put it aside since the open.
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
      ::close(fd);
      continue;
    }
    lock.fd_ = fd;
    lock.state = InstanceLock::State::Held;
    return lock;
  }
  return fail(err::LoadFromFile);
}

void tellInstanceLockFailure(const InstanceLock& lock, UiPort& ui) {
  if (lock.state != InstanceLock::State::Failed) return;
  ui.beep();
  ui.msgBox(QStringLiteral("このプログラムがすでに起動しているかどうかを確かめられないまま起動します。\r\n") +
                errBoxText(lock.code, lock.path),
            mb::Exclamation + mb::OkOnly, QStringLiteral("Korvane"));
}

}  // namespace hx
