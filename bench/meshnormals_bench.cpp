// Normal generation over mesh builders of the sizes a scene build makes: a
// height field of about 100,000 faces, one-sided and double-sided, with and
// without the crease angle (compacting by place).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/rm/meshbuilder.h"
#include "platform/rm/primitives.h"

using namespace hx::rm;

namespace {

// A rolling surface of (n - 1)^2 quads.
std::vector<std::vector<float>> heights(int n) {
  const size_t sn = static_cast<size_t>(n);
  std::vector<std::vector<float>> d(sn, std::vector<float>(sn));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) d[size_t(i)][size_t(j)] = float(std::sin(i * 0.1) * std::cos(j * 0.07));
  return d;
}

void BM_GenerateNormals(benchmark::State& state) {
  const bool twoSided = state.range(0) != 0;
  const int flags = int(state.range(1));
  MeshBuilder mb;
  Plot(mb, heights(twoSided ? 225 : 318), 0, 0, false, !twoSided);
  for (auto _ : state) {
    mb.GenerateNormals(0.5f, flags);
    benchmark::DoNotOptimize(mb.GetNormalCount());
  }
  state.counters["faces"] = mb.GetFaceCount();
}
BENCHMARK(BM_GenerateNormals)
    ->ArgNames({"twoSided", "flags"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
