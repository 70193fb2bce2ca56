#include "base/fileio.h"

#include "base/errbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/paths.h"
#include "base/picturebytes.h"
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

OpenedForReadingHook& openedHook() {
  static OpenedForReadingHook hook;
  return hook;
}

// The name opened once, without waiting, and what was opened looked at: a
// folder, a FIFO or a device (it could wait or never end) cannot be read as
// a file; a missing file or folder, no access. There is no look at the name
// before the open, so nothing can be put under it in between. The
// descriptor, blocking again; `size` is what the file reports.
int openRegular(const QString& host, int64_t& size) {
  const QByteArray name = QFile::encodeName(host);
  int fd;
  do fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    // A socket (ENXIO) or a FIFO without a writer is no file either.
    if (error == ENXIO || error == EISDIR) throw FileRefused(err::LoadFromFile, host, "not a regular file");
    // No right to read it (or to pass its folder): a read refused, never
    // the write refusal that 70 tells.
    if (error == EACCES || error == EPERM) throw FileRefused(err::ReadDenied, host, std::strerror(error));
    raise(hostErrorCode(error, host), host.toStdString());
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FileRefused(err::LoadFromFile, host, "not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  size = int64_t(st.st_size);
  if (const OpenedForReadingHook& hook = openedHook()) hook(host);
  return fd;
}

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

ReadHook& readHook() {
  static ReadHook hook;
  return hook;
}

// Up to `want` bytes from the descriptor, perhaps fewer; 0 only at its end.
// A failing read (a failing disk, a dropped share) names its file.
size_t readSome(int fd, char* to, size_t want, const QString& host) {
  const ReadHook& hook = readHook();
  for (;;) {
    const int64_t n = hook ? hook(host, fd, to, want) : int64_t(::read(fd, to, want));
    if (n >= 0) return size_t(n);
    const int error = errno;
    if (error == EINTR) continue;
    if (error == ENOMEM) raise(err::OutOfMemory, host.toStdString());
    if (error == EACCES || error == EPERM) throw FileRefused(err::ReadDenied, host, std::strerror(error));
    throw FileRefused(err::DeviceIO, host, std::strerror(error));
  }
}

// procfs files give whole entries only (the page map 8 bytes each): a
// read's length is kept a multiple of this, so the byte past a bound comes
// with the entry that holds it.
constexpr int64_t ReadGrain = 8;

}  // namespace

FileTooLong::FileTooLong(const QString& h, int64_t max)
    : FileRefused(err::Overflow, h, "file too long"), host(h), maxBytes(max) {}

QString FileTooLong::boxText() const { return fileTooLongText(*this); }

QString byteSizeText(int64_t bytes) {
  // Rounded up: a bound is never shown smaller than it is.
  auto up = [&](int64_t unit, const char* name) {
    const int64_t tenths = (bytes * 10 + unit - 1) / unit;
    const QString n = tenths % 10 == 0 || tenths >= 1000 ? QString::number((tenths + 9) / 10)
                                                         : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    return n + QLatin1Char(' ') + QLatin1String(name);
  };
  if (bytes >= int64_t{1} << 30) return up(int64_t{1} << 30, "GB");
  if (bytes >= int64_t{1} << 20) return up(int64_t{1} << 20, "MB");
  if (bytes >= int64_t{1} << 10) return up(int64_t{1} << 10, "KB");
  return QString::number(bytes) + QStringLiteral(" バイト");
}

QString fileTooLongLine(const QString& host) {
  return QStringLiteral("ファイル %1 は大きすぎるため、読み込みませんでした。").arg(host);
}

QString fileTooLongText(const FileTooLong& e) {
  return fileTooLongLine(e.host) + QStringLiteral("\r\nこのファイルは %1 を超えることはありません。ファイルを確認して下さい。")
                                       .arg(byteSizeText(e.maxBytes));
}

void setOpenedForReadingHook(OpenedForReadingHook hook) { openedHook() = std::move(hook); }

void setReadHook(ReadHook hook) { readHook() = std::move(hook); }

bool canOpenForReading(const QString& path) {
  if (path.isEmpty()) return false;
  try {
    int64_t size = 0;
    ::close(openRegular(hostPath(path), size));
  } catch (const VbError&) {
    return false;
  }
  return true;
}

// Declared with the path helpers; it opens as the readers here open.
int FileCheck(const QString& path) { return canOpenForReading(path) ? 1 : 0; }

QByteArray readFileBytes(const QString& path) { return readFileBytes(path, AnyFileMaxBytes); }

QByteArray readFileBytes(const QString& path, int64_t maxBytes) {
  const QString host = hostPath(path);
  int64_t reported = 0;
  const FdCloser fd{openRegular(host, reported)};
  // What the file reports is where the room starts, never what is read: a
  // file past its bound by its own account is refused unread.
  if (reported > maxBytes) throw FileTooLong(host, maxBytes);
  // The file ends where a read asked for bytes gives none; a short read
  // (a procfs file gives whole entries, a file may grow) is no end.
  const int64_t limit = maxBytes + 1;
  QByteArray all;
  int64_t room = std::min(limit, std::max<int64_t>(reported + 1, 4096));
  int64_t have = 0;
  for (;;) {
    // Never above the bound: a byte past it raises below.
    if (have >= room) room = std::min(limit, 2 * room);
    if (all.size() < room + ReadGrain) all.resize(qsizetype(room + ReadGrain));
    const int64_t want = (room - have + ReadGrain - 1) / ReadGrain * ReadGrain;
    const size_t got = readSome(fd.fd, all.data() + have, size_t(want), host);
    if (got == 0) break;
    have += int64_t(got);
    if (have > maxBytes) throw FileTooLong(host, maxBytes);
  }
  all.resize(qsizetype(have));
  return all;
}

QImage readPictureFile(const QString& path) {
  QByteArray bytes;
  try {
    bytes = readFileBytes(path, PictureMaxBytes);
  } catch (const VbError&) {
    return {};
  }
  return decodePicture(bytes);
}

FileSource::FileSource(const QString& path, int64_t maxBytes) : host_(hostPath(path)), bound_(maxBytes) {
  fd_ = openRegular(host_, size_);
  if (size_ > bound_) {
    ::close(fd_);
    throw FileTooLong(host_, bound_);
  }
}

FileSource::~FileSource() { ::close(fd_); }

void FileSource::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) throw FileRefused(err::DeviceIO, host_, std::strerror(errno));
  taken_ = 0;
}

size_t FileSource::read(char* to, size_t max) {
  // No more than the bound leaves and the entry that holds the byte past it,
  // however large the caller's chunk: a file that never ends is refused
  // after its bound's worth, not after the chunk's.
  if (taken_ > bound_) throw FileTooLong(host_, bound_);
  const int64_t left = (bound_ - taken_ + ReadGrain) / ReadGrain * ReadGrain;
  const size_t n = readSome(fd_, to, size_t(std::min<int64_t>(int64_t(max), left)), host_);
  taken_ += int64_t(n);
  if (taken_ > bound_) throw FileTooLong(host_, bound_);
  return n;
}

int64_t fileLength(const QString& path) {
  const QFileInfo info(hostPath(path));
  return info.isFile() ? info.size() : 0;
}

RecordReader::RecordReader(const QString& path, int recordSize, int64_t maxBytes) : size_(recordSize) {
  try {
    data_ = readFileBytes(path, maxBytes);
    exists_ = true;
  } catch (const FileTooLong&) {
    throw;
  } catch (const VbError&) {
    // Unreadable: no records, as a missing file.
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
