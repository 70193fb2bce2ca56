// A fresh folder for one test, in stored ("\") form with a trailing "\".
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace hx::test {

class TempDir {
 public:
  TempDir();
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

}  // namespace hx::test
