#include "plan/fileset.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

#include "base/fileio.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files) {
  // Everything that can be known before writing is checked first, so a bad
  // target fails before any temporary file exists.
  for (const auto& [path, bytes] : files) {
    const QString host = hostPath(path);
    const QFileInfo info(host);
    if (!info.dir().exists()) raise(err::PathNotFound, host.toStdString());
    if (info.isDir()) raise(err::PermissionDenied, host.toStdString());
    if (info.exists() && !info.isWritable()) raise(err::PermissionDenied, host.toStdString());
  }
  std::vector<std::unique_ptr<QSaveFile>> open;
  for (const auto& [path, bytes] : files) {
    const QString host = hostPath(path);
    auto f = std::make_unique<QSaveFile>(host);
    if (!f->open(QIODevice::WriteOnly)) raise(fileErrorCode(*f), host.toStdString());
    if (f->write(bytes) != bytes.size()) {
      const int16_t code = f->error() == QFileDevice::ResourceError ? err::DiskFull : fileErrorCode(*f);
      raise(code ? code : err::DeviceIO, host.toStdString());
    }
    open.push_back(std::move(f));
  }
  // Data still buffered is pushed out before the first file is replaced, so
  // a full disk shows here.
  for (auto& f : open)
    if (!f->flush()) raise(f->error() == QFileDevice::ResourceError ? err::DiskFull : err::DeviceIO, f->fileName().toStdString());
  // An uncommitted QSaveFile removes its temporary file when destroyed.
  for (auto& f : open)
    if (!f->commit())
      raise(f->error() == QFileDevice::ResourceError ? err::DiskFull : err::DeviceIO, f->fileName().toStdString());
}

}  // namespace hx
