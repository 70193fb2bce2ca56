// A plan folder's entries as a test compares them: every name, hidden ones
// and folders too, with its bytes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <map>

#include "support/temp_dir.h"

namespace hx::test {

using Files = std::map<QString, QByteArray>;

// Every entry of the folder, with its bytes (a folder as "<folder>").
inline Files folderFiles(const TempDir& dir) {
  Files out;
  for (const QString& n : QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    out[n] = QFileInfo(dir.host(n)).isDir() ? QByteArray("<folder>") : dir.read(n);
  return out;
}

// Their names, in order, one space apart.
inline QString names(const Files& files) {
  QStringList n;
  for (const auto& [name, bytes] : files) n << name;
  return n.join(u' ');
}

}  // namespace hx::test
