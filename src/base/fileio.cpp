#include "base/fileio.h"

#include "base/errbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <limits>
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

// Opens a file for reading, or raises what the runtime says of it: a
// folder, a FIFO or device (it could wait or never end) cannot be read as a
// file; a missing file or folder, no access.
void openForReading(QFile& f, const QString& host, QIODevice::OpenMode mode) {
  if (f.exists() && !QFileInfo(host).isFile()) throw FileRefused(err::LoadFromFile, host, "not a regular file");
  if (!f.exists()) raise(QFileInfo(host).dir().exists() ? err::FileNotFound : err::PathNotFound, host.toStdString());
  // Opened without waiting and looked at again: a FIFO put under the name
  // after the look above is refused, not waited on.
  const int fd = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) raise(hostErrorCode(errno, host), host.toStdString());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FileRefused(err::LoadFromFile, host, "not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!f.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    raise(fileErrorCode(f), host.toStdString());
  }
}

}  // namespace

FileTooLong::FileTooLong(const QString& h, int64_t max)
    : FileRefused(err::Overflow, h, "file too long"), host(h), maxBytes(max) {}

QString fileTooLongText(const FileTooLong& e) {
  return QStringLiteral("ファイル %1 は大きすぎるため、読み込みませんでした。\r\n"
                        "このファイルは %2 バイトを超えることはありません。ファイルを確認して下さい。")
      .arg(e.host)
      .arg(e.maxBytes);
}

bool canOpenForReading(const QString& path) {
  if (path.isEmpty()) return false;
  const QString host = hostPath(path);
  QFile f(host);
  try {
    openForReading(f, host, QIODevice::ReadOnly);
  } catch (const VbError&) {
    return false;
  }
  return true;
}

bool fileWithinBound(UiPort& ui, const QString& path, int64_t maxBytes, const QString& title) {
  if (fileLength(path) <= maxBytes) return true;
  ui.msgBox(fileTooLongText(FileTooLong(hostPath(path), maxBytes)), mb::Exclamation + mb::OkOnly, title);
  return false;
}

// Declared with the path helpers; it opens as the readers here open.
int FileCheck(const QString& path) { return canOpenForReading(path) ? 1 : 0; }

QByteArray readFileBytes(const QString& path) { return readFileBytes(path, std::numeric_limits<int64_t>::max()); }

QByteArray readFileBytes(const QString& path, int64_t maxBytes) {
  const QString host = hostPath(path);
  QFile f(host);
  openForReading(f, host, QIODevice::ReadOnly);
  // The length of the file opened, not of the name looked at before.
  if (f.size() > maxBytes) throw FileTooLong(host, maxBytes);
  QByteArray all = f.readAll();
  if (f.error() != QFileDevice::NoError) raise(fileErrorCode(f), host.toStdString());
  return all;
}

QImage readPictureFile(const QString& path) {
  QByteArray bytes;
  try {
    bytes = readFileBytes(path, PictureMaxBytes);
  } catch (const VbError&) {
    return {};
  }
  return QImage::fromData(bytes);
}

FileSource::FileSource(const QString& path) {
  const QString host = hostPath(path);
  file_ = std::make_unique<QFile>(host);
  openForReading(*file_, host, QIODevice::ReadOnly | QIODevice::Unbuffered);
  size_ = file_->size();
}

FileSource::~FileSource() = default;

size_t FileSource::read(char* to, size_t max) {
  const qint64 n = file_->read(to, qint64(max));
  if (n < 0) raise(fileErrorCode(*file_), file_->fileName().toStdString());
  return size_t(n);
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
