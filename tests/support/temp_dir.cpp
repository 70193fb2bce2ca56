/*
 * Wraps a QTemporaryDir that is removed with its contents when the TempDir goes, and turns names
 * inside it into host paths for writing, reading and checking; stored() gives the folder in stored
 * form ending in a backslash.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "base/paths.h"

namespace hx::test {

TempDir::TempDir() { dir_.setAutoRemove(true); }

TempDir::TempDir(const QString& under) : dir_(under + QStringLiteral("/hx-XXXXXX")) { dir_.setAutoRemove(true); }

QString TempDir::stored() const { return storedPath(dir_.path()) + u'\\'; }

QString TempDir::host(const QString& name) const { return name.isEmpty() ? dir_.path() : dir_.path() + u'/' + name; }

void TempDir::write(const QString& name, const QByteArray& bytes) const {
  QFile f(host(name));
  // Makes any subfolders in the name first; if the open then fails, nothing is written and no
  // error is reported.
  QDir().mkpath(QFileInfo(f).absolutePath());
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray TempDir::read(const QString& name) const {
  QFile f(host(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempDir::exists(const QString& name) const { return QFileInfo::exists(host(name)); }

QString makeCharDevice(const QString& host, unsigned major, unsigned minor) {
  // Empty when the node was made; otherwise the text carries strerror(errno).
  if (::mknod(QFile::encodeName(host).constData(), S_IFCHR | 0666, makedev(major, minor)) == 0) return {};
  return QStringLiteral("no device node can be made here (mknod: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace hx::test
