// A fresh folder for one test, in stored ("\") form with a trailing "\".
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace hx::test {

class TempDir {
 public:
  TempDir();
  // One made inside the folder `under` (a host path), not the system's.
  explicit TempDir(const QString& under);
  // The folder in stored form, ending in "\".
  QString stored() const;
  // The host path of a file in it.
  QString host(const QString& name = {}) const;
  void write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;
  bool exists(const QString& name) const;

 private:
  QTemporaryDir dir_;
};

// Makes a character device node (major, minor) at `host`, inside a test's
// folder, so a test of what the program does with a device never aims at the
// machine's own /dev. Empty when made; otherwise why not (mknod needs root).
QString makeCharDevice(const QString& host, unsigned major, unsigned minor);
// The numbers of Linux's /dev/null, /dev/zero and /dev/full.
inline constexpr unsigned kMemMajor = 1, kNullMinor = 3, kZeroMinor = 5, kFullMinor = 7;

}  // namespace hx::test
