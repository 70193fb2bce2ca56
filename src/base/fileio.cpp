#include "base/fileio.h"

#include "base/errbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  if (!f.open(mode)) raise(fileErrorCode(f), host.toStdString());
}

}  // namespace

FileTooLong::FileTooLong(const QString& h, int64_t max)
    : VbError(err::Overflow, "file too long: " + h.toStdString()), host(h), maxBytes(max) {}

QString fileTooLongText(const FileTooLong& e) {
  return QStringLiteral("ファイル %1 は大きすぎるため、読み込みませんでした。\r\n"
                        "このファイルは %2 バイトを超えることはありません。ファイルを確認して下さい。")
      .arg(e.host)
      .arg(e.maxBytes);
}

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
