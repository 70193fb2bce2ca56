// The take-off and the scene build may run again, or side by side, in one
// process: nothing of a run outlives it in a thread_local or a static. The
// windows (ui/ folders) are left out: they are the program's own.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include "support/source_lines.h"

namespace hx {
namespace {

TEST(RunState, NoLogicKeepsStateInAThreadLocalOrAStatic) {
  // A variable that is not const: `static T name = ...;`, `static T name;`,
  // `static T name{...}` (functions have their parameters first).
  static const QRegularExpression state(QStringLiteral(
      R"(\bthread_local\b|\bstatic\s+(?!const\b|constexpr\b)[\w:<>,\s*&]+?\s+\w+\s*(=|;|\{))"));
  for (const char* folder : {"src/schedules", "src/cgbuild"}) {
    SCOPED_TRACE(folder);
    const test::SourceText src = test::sourceLines(QLatin1String(folder), [](const QString& file) {
      return file.contains(QStringLiteral("/ui/"));
    });
    for (const test::SourceLine& l : src.lines)
      if (state.match(l.code).hasMatch())
        ADD_FAILURE() << l.file.toStdString() << ":" << l.number << ": " << l.code.trimmed().toStdString();
    EXPECT_GT(src.files, 5) << "sources not found under " << folder;
  }
}

}  // namespace
}  // namespace hx
