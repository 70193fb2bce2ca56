// A part file read as the picker reads it (the file layer's source and the
// part reader, nothing above them): a part of 100,000 faces, and the two
// parts that are refused or cost the most for their size, a part that never
// ends (a link to a procfs file) and one of the bound's length without a line
// end. It needs the file layer and the DXF text layer alone, so that the same
// file measures older trees side by side.
#include <benchmark/benchmark.h>

#include "dxfpart.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "base/fileio.h"
#include "base/paths.h"
#include "dxf/partreader.h"

namespace {

struct Count : hx::dxf::PartSink {
  long long faces = 0;
  void face(const hx::dxf::PartFace&) override { ++faces; }
};

enum class Ended { Read, TooLong, Other };

// The picker's measuring pass over `path`.
Ended readPart(const QString& path, long long& faces) {
  try {
    hx::FileSource file(path, hx::dxf::PartMaxBytes);
    hx::dxf::PartReader reader(file);
    Count sink;
    reader.read(sink);
    faces = sink.faces;
    return Ended::Read;
  } catch (const hx::FileTooLong&) {
    return Ended::TooLong;
  } catch (const hx::VbError&) {
    return Ended::Other;
  }
}

constexpr int Faces = 100000;

QByteArray partFile() { return dxfPartFile(Faces); }

void BM_PickerReadsPart(benchmark::State& state) {
  QTemporaryDir dir;
  const QString host = dir.filePath(QStringLiteral("big.dxf"));
  QFile f(host);
  if (!f.open(QIODevice::WriteOnly) || f.write(partFile()) < 0) state.SkipWithError("no part written");
  f.close();
  for (auto _ : state) {
    long long faces = 0;
    if (readPart(hx::storedPath(host), faces) != Ended::Read || faces != Faces) state.SkipWithError("faces lost");
  }
  state.SetItemsProcessed(state.iterations() * Faces);
}
BENCHMARK(BM_PickerReadsPart)->Unit(benchmark::kMillisecond);

// A part that never ends: refused once the bound is read.
void BM_PickerRefusesPartThatNeverEnds(benchmark::State& state) {
  QTemporaryDir dir;
  const QString host = dir.filePath(QStringLiteral("endless.dxf"));
  if (::symlink("/proc/self/pagemap", QFile::encodeName(host).constData()) != 0) state.SkipWithError("no link");
  for (auto _ : state) {
    long long faces = 0;
    if (readPart(hx::storedPath(host), faces) != Ended::TooLong) state.SkipWithError("not refused");
  }
}
BENCHMARK(BM_PickerRefusesPartThatNeverEnds)->Unit(benchmark::kMillisecond)->Iterations(3);

// A part of the bound's length that is one line: the longest line the
// reader can be handed. Sparse: nothing is written.
void BM_PickerReadsPartWithoutLineEnd(benchmark::State& state) {
  QTemporaryDir dir;
  const QString host = dir.filePath(QStringLiteral("oneline.dxf"));
  QFile f(host);
  if (!f.open(QIODevice::WriteOnly) || !f.resize(hx::dxf::PartMaxBytes)) state.SkipWithError("no part made");
  f.close();
  for (auto _ : state) {
    long long faces = 0;
    if (readPart(hx::storedPath(host), faces) == Ended::Other) state.SkipWithError("failed");
  }
}
BENCHMARK(BM_PickerReadsPartWithoutLineEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
