#include "plan/fileset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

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
  // Every temporary file is written and on the disk before the first one
  // replaces its old file; until then a failure removes them all.
  std::vector<std::unique_ptr<QTemporaryFile>> temps;
  for (const auto& [path, bytes] : files) {
    const QString host = hostPath(path);
    auto tmp = std::make_unique<QTemporaryFile>(host + QStringLiteral(".XXXXXX"));
    if (!tmp->open()) raise(fileErrorCode(*tmp), host.toStdString());
    const QFileInfo old(host);
    tmp->setPermissions(old.exists() ? old.permissions()
                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ReadOther);
    if (tmp->write(bytes) != bytes.size() || !tmp->flush() || ::fsync(tmp->handle()) != 0) {
      const int16_t code = tmp->error() == QFileDevice::ResourceError ? err::DiskFull : fileErrorCode(*tmp);
      raise(code ? code : err::DeviceIO, host.toStdString());
    }
    temps.push_back(std::move(tmp));
  }
  for (size_t k = 0; k < files.size(); ++k) {
    QTemporaryFile& tmp = *temps[k];
    const QString host = hostPath(files[k].first);
    tmp.close();
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(host).constData()) != 0)
      raise(errno == ENOSPC ? err::DiskFull : errno == EIO ? err::DeviceIO : err::PermissionDenied, host.toStdString());
    tmp.setAutoRemove(false);
  }
}

}  // namespace hx
