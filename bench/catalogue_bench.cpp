// One click of the symbol picker: read a symbol from the shipped file and
// draw its four turned previews.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/paths.h"
#include "catalogue/preview.h"
#include "catalogue/symfile.h"

namespace {

// The benchmarks are built into the program folder, beside the data files.
QString appDir() {
  const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return hx::storedPath(QString::fromStdString(dir.string())) + u'\\';
}

void previewAll(benchmark::State& state, bool cg) {
  const QString path = cg ? hx::mulpDatPath(appDir()) : hx::muhDatPath(appDir());
  for (auto _ : state) {
    for (int s = 1; s <= 60; ++s) {
      hx::RecordingPictureBox b[4];
      auto rows = cg ? hx::readMulpRows(path, s) : hx::readMuhRows(path, s);
      hx::drawPreviews(std::move(rows), cg, 1820, 105, {&b[0], &b[1], &b[2], &b[3]});
      benchmark::DoNotOptimize(b[0].figures.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 60);
}

void BM_PlanSymbolPreview(benchmark::State& state) { previewAll(state, false); }
void BM_CgSymbolPreview(benchmark::State& state) { previewAll(state, true); }

}  // namespace

BENCHMARK(BM_PlanSymbolPreview)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CgSymbolPreview)->Unit(benchmark::kMicrosecond);
