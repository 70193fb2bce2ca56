#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/paths.h"

namespace hx::test {

TempDir::TempDir() { dir_.setAutoRemove(true); }

QString TempDir::stored() const { return storedPath(dir_.path()) + u'\\'; }

QString TempDir::host(const QString& name) const { return name.isEmpty() ? dir_.path() : dir_.path() + u'/' + name; }

void TempDir::write(const QString& name, const QByteArray& bytes) const {
  QFile f(host(name));
  QDir().mkpath(QFileInfo(f).absolutePath());
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray TempDir::read(const QString& name) const {
  QFile f(host(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempDir::exists(const QString& name) const { return QFileInfo::exists(host(name)); }

}  // namespace hx::test
