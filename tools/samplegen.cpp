// Writes the sample house the program folder ships, through the program's own
// executors and plan store, into a plan folder.
//   halvex_samplegen <program folder> <plan folder> [--keep]
// With --keep a sample already there is left alone (an install over an
// older program folder keeps what the user made of it).
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "base/paths.h"
#include "base/safewrite.h"
#include "samplehouse/samplehouse.h"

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
  const QString appDir = folder(argv[1]), dataDir = folder(argv[2]);
  if (keep && QFileInfo::exists(hx::hostPath(dataDir + hx::sample::ShippedName + QStringLiteral(".M1")))) return 0;

  hx::AppState st;
  st.AppDir = appDir;
  const QStringList boxes = hx::sample::writeFullSampleHouse(st);
  if (!boxes.isEmpty()) {
    // A sample the executors refused in part is not shipped.
    for (const QString& b : boxes) std::fprintf(stderr, "halvex_samplegen: %s\n", qPrintable(b));
    return 1;
  }
  hx::sample::AnsweringUi ui;
  if (!hx::sample::saveSampleHouse(st, ui, dataDir, hx::sample::ShippedName) ||
      !hx::sample::saveSampleScene(st, dataDir, hx::sample::ShippedName)) {
    for (const QString& b : ui.boxes) std::fprintf(stderr, "halvex_samplegen: %s\n", qPrintable(b));
    std::fprintf(stderr, "halvex_samplegen: cannot save the sample in %s\n", argv[2]);
    return 1;
  }
  return 0;
}
