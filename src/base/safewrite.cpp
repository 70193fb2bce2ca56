#include "base/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fileio.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

namespace {

FileFaultHook& faultHook() {
  static FileFaultHook hook;
  return hook;
}

// The injected error of an operation, or 0.
int fault(FileOp op, const QString& host) {
  const FileFaultHook& h = faultHook();
  return h ? h(op, host) : 0;
}

[[noreturn]] void raiseHost(int error, const QString& host) {
  raise(hostErrorCode(error, host), host.toStdString() + ": " + std::strerror(error));
}

// One temporary file beside its target; removed unless it replaced it.
struct TempFile {
  QString host;     // the file it replaces (a link's target, not the link)
  QByteArray name;  // the temporary file's host name, encoded
  int fd = -1;
  bool done = false;
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!done && !name.isEmpty()) ::unlink(name.constData());
  }
};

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

// The temporary file beside `host`, with the old file's permissions (a new
// one is readable by all).
void createTemp(TempFile& t, const QString& host) {
  t.host = host;
  QByteArray name = QFile::encodeName(t.host) + ".XXXXXX";
  const int injected = fault(FileOp::Create, t.host);
  t.fd = injected ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
  if (t.fd < 0) raiseHost(injected ? injected : errno, t.host);
  t.name = name;
  struct stat old {};
  const mode_t mode = ::stat(QFile::encodeName(t.host).constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  (void)::fchmod(t.fd, mode);
}

void syncAndClose(TempFile& t) {
  const int syncFault = fault(FileOp::Sync, t.host);
  if (syncFault || ::fsync(t.fd) != 0) raiseHost(syncFault ? syncFault : errno, t.host);
  const int fd = t.fd;
  t.fd = -1;
  if (::close(fd) != 0) raiseHost(errno, t.host);
}

void replaceTarget(TempFile& t) {
  const int injected = fault(FileOp::Rename, t.host);
  if (injected || std::rename(t.name.constData(), QFile::encodeName(t.host).constData()) != 0)
    raiseHost(injected ? injected : errno, t.host);
  t.done = true;
  // The rename itself reaches the disk with its folder; a folder that
  // cannot be synced does not undo a write that is complete.
  const int dir = ::open(QFile::encodeName(QFileInfo(t.host).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
}

// The file a write replaces: a link is followed so that it stays a link.
// Everything that can be known before writing is checked here, so a bad
// target fails before any temporary file exists.
QString checkedTarget(const QString& path) {
  QString host = hostPath(path);
  const QFileInfo link(host);
  if (link.isSymLink() && link.exists()) host = link.canonicalFilePath();
  const QFileInfo info(host);
  if (!info.dir().exists()) raise(err::PathNotFound, host.toStdString());
  struct stat st {};
  if (::stat(QFile::encodeName(host).constData(), &st) == 0) {
    // A folder, device or FIFO is never replaced by a file nor written into.
    if (!S_ISREG(st.st_mode)) raise(err::PermissionDenied, host.toStdString() + ": not a regular file");
    if (!info.isWritable()) raise(err::PermissionDenied, host.toStdString());
  }
  return host;
}

// An old file stepped aside under a name of its own beside it while the new
// set takes its place.
struct SideFile {
  QString host;     // the target
  QByteArray name;  // empty: the target had no old file
};

// Renames the old file of `host`, when there is one, to a fresh side name.
SideFile setAside(const QString& host) {
  SideFile s{host, {}};
  const QByteArray target = QFile::encodeName(host);
  struct stat st {};
  if (::stat(target.constData(), &st) != 0) return s;
  // A placeholder reserves the name; the rename replaces it.
  QByteArray name = target + ".old-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) raiseHost(errno, host);
  ::close(fd);
  const int injected = fault(FileOp::Rename, host);
  if (injected || std::rename(target.constData(), name.constData()) != 0) {
    const int e = injected ? injected : errno;
    ::unlink(name.constData());
    raiseHost(e, host);
  }
  s.name = name;
  return s;
}

// Puts back the old files of a set that failed, the last first: a target
// that had none loses its new file. Returns what could not be put back.
std::string putBack(const std::vector<SideFile>& sides, const std::vector<bool>& placed) {
  std::string left;
  for (size_t k = sides.size(); k-- > 0;) {
    const SideFile& s = sides[k];
    const QByteArray target = QFile::encodeName(s.host);
    if (!s.name.isEmpty()) {
      const int injected = fault(FileOp::Rename, s.host);
      if (injected || std::rename(s.name.constData(), target.constData()) != 0)
        left += "; the old file is kept as " + s.name.toStdString() + ": " + std::strerror(injected ? injected : errno);
    } else if (placed[k]) {
      const int injected = fault(FileOp::Remove, s.host);
      if (injected || (::unlink(target.constData()) != 0 && errno != ENOENT))
        left += "; the new file " + s.host.toStdString() + " stays: " + std::strerror(injected ? injected : errno);
    }
  }
  return left;
}

}  // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook() = std::move(hook); }

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files) {
  std::vector<QString> hosts;
  hosts.reserve(files.size());
  for (const auto& f : files) hosts.push_back(checkedTarget(f.first));
  // Every temporary file is written and on the disk before the first one
  // replaces its old file; until then a failure removes them all.
  std::vector<TempFile> temps(files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    TempFile& t = temps[k];
    createTemp(t, hosts[k]);
    writeAll(t, files[k].second.constData(), size_t(files[k].second.size()));
    syncAndClose(t);
  }
  if (temps.size() == 1) {
    // One rename replaces one file whole or not at all.
    replaceTarget(temps[0]);
    return;
  }
  // A set: each old file steps aside just before its new one takes its
  // place, and stays aside until every new one is in; a failure on the way
  // puts the old set back whole.
  std::vector<SideFile> sides;
  sides.reserve(temps.size());
  std::vector<bool> placed(temps.size(), false);
  try {
    for (size_t k = 0; k < temps.size(); ++k) {
      sides.push_back(setAside(hosts[k]));
      replaceTarget(temps[k]);
      placed[k] = true;
    }
  } catch (const VbError& e) {
    const std::string left = putBack(sides, placed);
    if (left.empty()) throw;
    raise(e.code(), e.what() + left);
  }
  for (const SideFile& s : sides)
    if (!s.name.isEmpty()) ::unlink(s.name.constData());
}

void writeFileAtomic(const QString& path, const QByteArray& bytes) { writeFilesAtomic({{path, bytes}}); }

struct StreamedFile::Temp : TempFile {};

StreamedFile::StreamedFile(const QString& path) : temp_(std::make_unique<Temp>()) {
  const QString host = checkedTarget(path);
  createTemp(*temp_, host);
  buf_ = std::make_unique_for_overwrite<char[]>(ChunkBytes);
}

StreamedFile::~StreamedFile() = default;

void StreamedFile::flush() {
  writeAll(*temp_, buf_.get(), used_);
  flushed_ += used_;
  used_ = 0;
  if (chunkWritten_) chunkWritten_();
}

void StreamedFile::appendLong(const char* data, size_t n) {
  // Fill the buffer, then write what still fills whole chunks straight from
  // the caller's bytes.
  const size_t first = ChunkBytes - used_;
  std::memcpy(buf_.get() + used_, data, first);
  used_ += first;
  data += first, n -= first;
  flush();
  const size_t whole = n - n % ChunkBytes;
  writeAll(*temp_, data, whole);
  flushed_ += whole;
  std::memcpy(buf_.get(), data + whole, n - whole);
  used_ = n - whole;
  if (whole && chunkWritten_) chunkWritten_();
}

void StreamedFile::commit() {
  if (temp_->done) return;
  flush();
  syncAndClose(*temp_);
  replaceTarget(*temp_);
}

void touchFile(const QString& path) {
  const QString host = hostPath(path);
  if (QFileInfo(host).isFile()) return;
  if (QFileInfo(host).isDir()) raise(err::PermissionDenied, host.toStdString());
  if (!QFileInfo(host).dir().exists()) raise(err::PathNotFound, host.toStdString());
  const int injected = fault(FileOp::Create, host);
  const int fd = injected ? -1 : ::open(QFile::encodeName(host).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) raiseHost(injected ? injected : errno, host);
  ::close(fd);
}

}  // namespace hx

namespace hx {

void removeFile(const QString& path) {
  const QString host = hostPath(path);
  const QFileInfo info(host);
  if (!info.exists() && !info.isSymLink()) return;
  if (info.isDir()) raise(err::PermissionDenied, host.toStdString());
  const int injected = fault(FileOp::Remove, host);
  if (injected || ::unlink(QFile::encodeName(host).constData()) != 0) {
    const int e = injected ? injected : errno;
    if (e != ENOENT) raiseHost(e, host);
  }
}

}  // namespace hx
