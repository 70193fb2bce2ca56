#include "base/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
  QFile f(host);
  if (!f.open(QIODevice::ReadWrite)) raise(fileErrorCode(f), host.toStdString());
}

int64_t fileLength(const QString& path) {
  const QFileInfo info(hostPath(path));
  return info.isFile() ? info.size() : 0;
}

void writeFileAtomic(const QString& path, const QByteArray& bytes) {
  const QString host = hostPath(path);
  if (!QFileInfo(host).dir().exists()) raise(err::PathNotFound, host.toStdString());
  if (QFileInfo(host).isDir()) raise(err::PermissionDenied, host.toStdString());
  QSaveFile f(host);
  if (!f.open(QIODevice::WriteOnly)) raise(fileErrorCode(f), host.toStdString());
  if (f.write(bytes) != bytes.size()) {
    const int16_t code = f.error() == QFileDevice::ResourceError ? err::DiskFull : fileErrorCode(f);
    f.cancelWriting();
    raise(code ? code : err::DeviceIO, host.toStdString());
  }
  if (!f.commit()) raise(f.error() == QFileDevice::ResourceError ? err::DiskFull : err::DeviceIO, host.toStdString());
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
