#include "base/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/paths.h"
#include "base/vb.h"

namespace hx {

int16_t fileErrorCode(const QFileDevice& file) {
  const QFileInfo info(file.fileName());
  switch (file.error()) {
    case QFileDevice::NoError:
      return 0;
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
      if (!info.dir().exists()) return err::PathNotFound;
      if (info.isDir()) return err::PermissionDenied;
      if (file.error() == QFileDevice::PermissionsError) return err::PermissionDenied;
      if (!info.exists() && !(file.openMode() & QIODevice::WriteOnly)) return err::FileNotFound;
      return err::PermissionDenied;
    case QFileDevice::ResourceError:
      return err::DiskFull;
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
      return err::DeviceIO;
    default:
      return err::DeviceIO;
  }
}

int16_t hostErrorCode(int error, const QString& host) {
  switch (error) {
    case 0:
      return 0;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
    case EEXIST:
      return err::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return err::DiskFull;
    case ENOENT:
      return QFileInfo(host).dir().exists() ? err::FileNotFound : err::PathNotFound;
    case ENOTDIR:
      return err::PathNotFound;
    case ENAMETOOLONG:
      return err::BadFileName;
    default:
      return err::DeviceIO;
  }
}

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
  QString host;
  QByteArray name;  // the temporary file's host name, encoded
  int fd = -1;
  bool done = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!done && !name.isEmpty()) ::unlink(name.constData());
  }
};

void writeAll(TempFile& t, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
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
    left -= n;
  }
}

}  // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook() = std::move(hook); }

void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files) {
  // Everything that can be known before writing is checked first, so a bad
  // target fails before any temporary file exists.
  for (const auto& [path, bytes] : files) {
    const QString host = hostPath(path);
    const QFileInfo info(host);
    if (!info.dir().exists()) raise(err::PathNotFound, host.toStdString());
    if (info.isDir()) raise(err::PermissionDenied, host.toStdString());
    // A device or pipe would be replaced by the rename, not written into.
    struct stat target {};
    if (::stat(QFile::encodeName(host).constData(), &target) == 0 && !S_ISREG(target.st_mode))
      raise(err::PermissionDenied, host.toStdString());
    if (info.exists() && !info.isWritable()) raise(err::PermissionDenied, host.toStdString());
  }
  // Every temporary file is written and on the disk before the first one
  // replaces its old file; until then a failure removes them all.
  std::vector<TempFile> temps(files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    TempFile& t = temps[k];
    t.host = hostPath(files[k].first);
    QByteArray name = QFile::encodeName(t.host) + ".XXXXXX";
    const int injected = fault(FileOp::Create, t.host);
    t.fd = injected ? -1 : ::mkstemp(name.data());
    if (t.fd < 0) raiseHost(injected ? injected : errno, t.host);
    t.name = name;
    // The new file keeps the old one's permissions; a new one is readable by all.
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(t.host).constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    (void)::fchmod(t.fd, mode);
    writeAll(t, files[k].second);
    const int syncFault = fault(FileOp::Sync, t.host);
    if (syncFault || ::fsync(t.fd) != 0) raiseHost(syncFault ? syncFault : errno, t.host);
    const int fd = t.fd;
    t.fd = -1;
    if (::close(fd) != 0) raiseHost(errno, t.host);
  }
  for (TempFile& t : temps) {
    const int injected = fault(FileOp::Rename, t.host);
    if (injected || std::rename(t.name.constData(), QFile::encodeName(t.host).constData()) != 0)
      raiseHost(injected ? injected : errno, t.host);
    t.done = true;
  }
}

QByteArray readFileBytes(const QString& path) {
  const QString host = hostPath(path);
  if (QFileInfo(host).isDir()) raise(err::PermissionDenied, host.toStdString());
  QFile f(host);
  if (!f.exists()) raise(QFileInfo(host).dir().exists() ? err::FileNotFound : err::PathNotFound, host.toStdString());
  if (!f.open(QIODevice::ReadOnly)) raise(fileErrorCode(f), host.toStdString());
  QByteArray all = f.readAll();
  if (f.error() != QFileDevice::NoError) raise(fileErrorCode(f), host.toStdString());
  return all;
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

int64_t fileLength(const QString& path) {
  const QFileInfo info(hostPath(path));
  return info.isFile() ? info.size() : 0;
}

void writeFileAtomic(const QString& path, const QByteArray& bytes) { writeFilesAtomic({{path, bytes}}); }

RecordReader::RecordReader(const QString& path, int recordSize) : size_(recordSize) {
  const QString host = hostPath(path);
  QFile f(host);
  if (QFileInfo(host).isFile() && f.open(QIODevice::ReadOnly)) {
    exists_ = true;
    data_ = f.readAll();
  }
}

int RecordReader::recordCount() const { return static_cast<int>((data_.size() + size_ - 1) / size_); }

QByteArray RecordReader::record(int n) const {
  QByteArray r(size_, '\0');
  if (n < 1) return r;
  const int64_t start = static_cast<int64_t>(n - 1) * size_;
  if (start >= data_.size()) return r;
  const int64_t len = std::min<int64_t>(size_, data_.size() - start);
  std::copy(data_.constBegin() + start, data_.constBegin() + start + len, r.begin());
  return r;
}

}  // namespace hx
