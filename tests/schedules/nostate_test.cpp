// The take-off and the scene build may run again, or side by side, in one
// process: nothing of a run outlives it in a thread_local or a static. The
// windows (ui/ folders) are left out: they are the program's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace {

TEST(RunState, NoLogicKeepsStateInAThreadLocalOrAStatic) {
  // A variable that is not const: `static T name = ...;`, `static T name;`,
  // `static T name{...}` (functions have their parameters first).
  static const QRegularExpression state(QStringLiteral(
      R"(\bthread_local\b|\bstatic\s+(?!const\b|constexpr\b)[\w:<>,\s*&]+?\s+\w+\s*(=|;|\{))"));
  const QString root = QDir::cleanPath(QStringLiteral(HALVEX_FIXTURES "/../../src"));
  for (const char* folder : {"schedules", "cgbuild"}) {
    SCOPED_TRACE(folder);
    int files = 0;
    QDirIterator it(root + u'/' + QLatin1String(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString rel = QDir(root).relativeFilePath(path);
      if (rel.contains(QStringLiteral("/ui/"))) continue;
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
      ++files;
      const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
      for (qsizetype n = 0; n < lines.size(); ++n)
        if (state.match(lines[n].section(QStringLiteral("//"), 0, 0)).hasMatch())
          ADD_FAILURE() << rel.toStdString() << ":" << n + 1 << ": " << lines[n].trimmed().toStdString();
    }
    EXPECT_GT(files, 5) << "sources not found under " << root.toStdString();
  }
}

}  // namespace
