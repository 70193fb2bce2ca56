// Writes the sample house the program folder ships, through the program's own
// executors and plan store, into a plan folder.
//   halvex_samplegen <program folder> <plan folder> [--keep]
// With --keep a whole sample already there is left alone (an install over an
// older program folder keeps what the user made of it); a part of one left by
// a failed install is replaced. The sample's files are written all or none.
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "base/paths.h"
#include "base/safewrite.h"
#include "samplehouse/samplehouse.h"
#include "samplehouse/sampleinstall.h"

int main(int argc, char** argv) {
  hx::ignoreFileSizeSignal();
  const bool keep = argc == 4 && QString::fromLocal8Bit(argv[3]) == QStringLiteral("--keep");
  if (argc != 3 && !keep) {
    std::fprintf(stderr, "usage: halvex_samplegen <program folder> <plan folder> [--keep]\n");
    return 2;
  }
  auto folder = [](const char* arg) {
    QString s = hx::storedPath(QFileInfo(QString::fromLocal8Bit(arg)).absoluteFilePath());
    return s.endsWith(u'\\') ? s : s + u'\\';
  };
  QStringList errors, told;
  const bool done = hx::sample::installSample(folder(argv[1]), folder(argv[2]), hx::sample::ShippedName, keep, errors, &told);
  for (const QString& t : told) std::fprintf(stderr, "halvex_samplegen: %s\n", qPrintable(t));
  if (!done) {
    for (const QString& e : errors) std::fprintf(stderr, "halvex_samplegen: %s\n", qPrintable(e));
    return 1;
  }
  return 0;
}
