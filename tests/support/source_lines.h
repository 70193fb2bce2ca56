// The program's own sources read as lines, for tests that hold a rule of the
// code itself (what may pump events, what may keep state).
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace hx::test {

struct SourceLine {
  QString file;  // from the top of the tree, e.g. "src/base/vb.cpp"
  int number;
  QString code;  // what comes before any "//"
};

struct SourceText {
  int files = 0;
  std::vector<SourceLine> lines;
};

// Every line of the .h and .cpp files under `folder` (from the top of the
// tree, e.g. "src/schedules"), leaving out the files `skip` names.
template <class Skip>
SourceText sourceLines(const QString& folder, Skip skip) {
  const QString root = QDir::cleanPath(QStringLiteral(HALVEX_FIXTURES "/../.."));
  SourceText out;
  QDirIterator it(root + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(root).relativeFilePath(path);
    if (skip(rel)) continue;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    ++out.files;
    int n = 0;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
      out.lines.push_back({rel, ++n, line.section(QStringLiteral("//"), 0, 0)});
  }
  return out;
}

}  // namespace hx::test
