#include "base/hostops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/notesdir.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

namespace {

FileFaultHook& faultHook() {
  static FileFaultHook hook;
  return hook;
}

}  // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook() = std::move(hook); }

long long folderSyncCount() { return hostops::folderSyncs(); }

namespace hostops {

int fault(FileOp op, const QString& host) {
  const FileFaultHook& h = faultHook();
  return h ? h(op, host) : 0;
}

void raiseHost(int error, const QString& host) {
  raise(hostErrorCode(error, host), host.toStdString() + ": " + std::strerror(error));
}

void raiseNamed(int error, const QString& host) {
  const int16_t code = hostErrorCode(error, host);
  if (code == err::PermissionDenied) throw FileRefused(code, host, std::strerror(error));
  raise(code, host.toStdString() + ": " + std::strerror(error));
}

TempFile::~TempFile() {
  if (fd >= 0) ::close(fd);
  if (!done && !name.isEmpty()) ::unlink(name.constData());
  if (lockFd >= 0) ::close(lockFd);
  // The NotesDir goes with the last file in it, as it does with its last note.
  if (!notes.isEmpty()) (void)::rmdir(notes.constData());
}

void writeAll(TempFile& t, const char* p, size_t left) {
  while (left > 0) {
    const int injected = fault(FileOp::Write, t.host);
    const ssize_t n = injected ? -1 : ::write(t.fd, p, static_cast<size_t>(left));
    if (n < 0) {
      const int e = injected ? injected : errno;
      if (e == EINTR) continue;
      raiseHost(e, t.host);
    }
    // A write that takes nothing has met the end of the space.
    if (n == 0) raiseHost(ENOSPC, t.host);
    p += n;
    left -= size_t(n);
  }
}

int makeNotesFolder(const QByteArray& notes, const QByteArray& folder) {
  if (::mkdir(notes.constData(), 0700) != 0) return -1;
  // The folder's own permissions, whatever the umask: every user who may
  // use the folder reads the notes made in it.
  const int fd = ::open(notes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::stat(folder.isEmpty() ? "." : folder.constData(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
    ::close(fd);
  }
  return 0;
}

void createTemp(TempFile& t, const QString& host) {
  t.host = host;
  // Named apart from its target, so that a target of the longest name the
  // file system takes can be written too; made in the folder's NotesDir
  // (the same file system, so the rename works), where the restore finds one
  // a killed write left without listing the folder itself.
  const QByteArray target = QFile::encodeName(t.host);
  const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
  if (const int injected = fault(FileOp::Create, t.host)) raiseHost(injected, t.host);
  const qsizetype slash = t.host.lastIndexOf(u'/');
  const QByteArray notes = QFile::encodeName(slash < 0 ? QString::fromLatin1(NotesDir) : notesDirOf(t.host.left(slash)));
  // A restore, or another write, may take away an empty NotesDir just made.
  for (int attempt = 0; t.fd < 0 && attempt < 3; ++attempt) {
    if (makeNotesFolder(notes, folder) != 0 && errno != EEXIST) break;
    struct stat st {};
    if (::lstat(notes.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) break;
    QByteArray name = notes + '/' + TempMark + "XXXXXX";
    t.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (t.fd >= 0) {
      t.name = name;
      t.notes = notes;
    } else if (errno != ENOENT) {
      (void)::rmdir(notes.constData());
      break;
    }
  }
  if (t.fd < 0) {
    // No NotesDir we may make a file in: beside its target, where the
    // restore then looks too (removeStrayTemps).
    QByteArray name = folder + TempMark + "XXXXXX";
    t.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (t.fd < 0) raiseHost(errno, t.host);
    t.name = name;
  }
  // Held past the close: the restore leaves a locked one alone. Where there
  // are no locks, it is left for good only if the write is killed.
  t.lockFd = ::fcntl(t.fd, F_DUPFD_CLOEXEC, 0);
  if (t.lockFd >= 0) (void)::flock(t.lockFd, LOCK_EX | LOCK_NB);
  // The mode of the file replaced; never that of what a link names.
  struct stat old {};
  const mode_t mode = ::lstat(QFile::encodeName(t.host).constData(), &old) == 0 && S_ISREG(old.st_mode)
                          ? (old.st_mode & 07777)
                          : 0644;
  (void)::fchmod(t.fd, mode);
}

void syncAndClose(TempFile& t) {
  const int syncFault = fault(FileOp::Sync, t.host);
  if (syncFault || ::fsync(t.fd) != 0) raiseHost(syncFault ? syncFault : errno, t.host);
  const int fd = t.fd;
  t.fd = -1;
  if (::close(fd) != 0) raiseHost(errno, t.host);
}

std::atomic<long long>& folderSyncs() {
  static std::atomic<long long> n{0};
  return n;
}

int syncFolder(const QString& folder) {
  // Asked as the step begins; what it injects stands in for the sync's own
  // answer and is judged as the host's is.
  const int injected = fault(FileOp::SyncFolder, folder);
  const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  int error = 0;
  if ((injected ? (errno = injected, -1) : ::fsync(dir)) == 0) ++folderSyncs();
  else error = errno;
  ::close(dir);
  // A file system that has no sync of a folder: nothing more can be done.
  return error == EINVAL ? 0 : error;
}

void syncFolderOrRaise(const QString& folder) {
  if (const int error = syncFolder(folder))
    throw FolderSyncError(hostErrorCode(error, folder), folder.toStdString() + ": " + std::strerror(error), folder);
}

void replaceTarget(TempFile& t) {
  const int injected = fault(FileOp::Rename, t.host);
  if (injected || std::rename(t.name.constData(), QFile::encodeName(t.host).constData()) != 0)
    raiseHost(injected ? injected : errno, t.host);
  t.done = true;
  // The rename is whole whether or not its folder's sync takes: one that
  // fails undoes nothing. The NotesDir's too, so that a loss brings back no
  // second name of the file there (the sync that covered its target's
  // mostly took this one with it).
  (void)syncFolder(QFileInfo(t.host).absolutePath());
  if (!t.notes.isEmpty()) (void)syncFolder(QFile::decodeName(t.notes));
}

// Everything that can be known before writing is checked here, so a bad
// target fails before any temporary file exists.
QString checkedTarget(const QString& path, Link link) {
  QString host = hostPath(path);
  if (link == Link::Follow) {
    const QFileInfo named(host);
    if (named.isSymLink() && named.exists()) host = named.canonicalFilePath();
  }
  const QFileInfo info(host);
  if (!info.dir().exists()) raise(err::PathNotFound, host.toStdString());
  struct stat st {};
  if (::lstat(QFile::encodeName(host).constData(), &st) == 0) {
    // By its own name a link is replaced as a link: what it names is left.
    if (S_ISLNK(st.st_mode)) return host;
    // A folder, device or FIFO is never replaced by a file nor written into.
    if (!S_ISREG(st.st_mode)) throw FileRefused(err::PermissionDenied, host, "not a regular file");
    if (!info.isWritable()) throw FileRefused(err::PermissionDenied, host, "not writable");
  }
  return host;
}

QString resolvedFolder(const QString& host) {
  char real[PATH_MAX];
  if (::realpath(QFile::encodeName(host).constData(), real)) return QFile::decodeName(real);
  return QDir::cleanPath(QFileInfo(host).absoluteFilePath());
}

void writeOne(const QString& host, const QByteArray& bytes) {
  TempFile t;
  createTemp(t, host);
  writeAll(t, bytes.constData(), size_t(bytes.size()));
  syncAndClose(t);
  replaceTarget(t);
}

namespace {

// The names in a folder (a host path) that the program gives a temporary
// file, and nothing else: its mark and mkostemp's six letters.
std::vector<QByteArray> tempNames(const QByteArray& folder) {
  std::vector<QByteArray> out;
  DIR* d = ::opendir(folder.constData());
  if (!d) return out;
  while (const dirent* e = ::readdir(d))
    if (isTempName(e->d_name)) out.emplace_back(e->d_name);
  ::closedir(d);
  return out;
}

void sweep(const QString& folder) {
  for (const QByteArray& n : tempNames(QFile::encodeName(folder))) {
    const QString host = folder + u'/' + QFile::decodeName(n);
    const QByteArray name = QFile::encodeName(host);
    // Never through a link, never waiting on a FIFO; only a regular file
    // whose lock nobody holds, and still the file of that name.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(name.constData(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
      (void)unlinkFile(host, host);
    ::close(fd);
  }
}

}  // namespace

bool isTempName(QByteArrayView name) {
  constexpr qsizetype mark = sizeof TempMark - 1;
  if (name.size() != mark + 6 || !name.startsWith(QByteArrayView(TempMark, mark))) return false;
  for (const char c : name.sliced(mark))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

void removeStrayTemps(const QString& folder) {
  const QString notes = notesDirOf(folder);
  const QByteArray n = QFile::encodeName(notes);
  struct stat st {};
  if (::lstat(n.constData(), &st) != 0) return;
  // A write makes its temporary file beside its target only when the
  // NotesDir is no folder it may make a file in.
  if (S_ISDIR(st.st_mode)) sweep(notes);
  if (!S_ISDIR(st.st_mode) || ::access(n.constData(), W_OK | X_OK) != 0) sweep(folder);
}

bool present(const QString& host) {
  struct stat st {};
  return ::lstat(QFile::encodeName(host).constData(), &st) == 0;
}

int renameFile(const QString& from, const QString& to, const QString& host) {
  if (const int injected = fault(FileOp::Rename, host)) return injected;
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

int renameNoReplace(const QString& from, const QString& to, const QString& host) {
  if (const int injected = fault(FileOp::Rename, host)) return injected;
  const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // No such rename here: the link fails where a file is there.
  if (::link(f.constData(), t.constData()) == 0) return ::unlink(f.constData()) == 0 ? 0 : errno;
  const int linkError = errno;
  // EPERM: no hard links on this file system (a FUSE mount, FAT, a share),
  // or none of another user's file where the host protects them.
  if (linkError != EPERM && linkError != ENOSYS && linkError != EOPNOTSUPP && linkError != EXDEV && linkError != EMLINK)
    return linkError;
  // Neither: a plain rename into a name seen free just before. Another host
  // may take the name between the look and the rename (filesets.h, "What
  // holds"); a file seen there is never renamed over.
  struct stat st {};
  if (::lstat(t.constData(), &st) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return std::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
}

int unlinkFile(const QString& path, const QString& host) {
  const int error = unlinkName(path, host);
  return error == ENOENT ? 0 : error;
}

int unlinkName(const QString& path, const QString& host) {
  if (const int injected = fault(FileOp::Remove, host)) return injected;
  return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
}

}  // namespace hostops

}  // namespace hx
