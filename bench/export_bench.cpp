// The outputs of a whole scene at the build's table limits: the X file (text
// and binary) and the 3D-DXF export, each written to a file. Run one
// benchmark alone under `/usr/bin/time -v` to see what the exports add to
// the build's peak memory: BM_WholeSceneBuild against
// BM_WholeSceneBuildAndExports.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "base/paths.h"
#include "cgbuild/scene/scenebuild.h"
#include "dxf/sceneexport.h"
#include "platform/rm/joinedmesh.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/xfile.h"
#include "quiet_ui.h"
#include "schedules/schedulecsv.h"
#include "schedules/takeoff.h"
#include "support/large_plan.h"

namespace {

struct Built {
  hx::AppState st;
  hx::bench::QuietUi ui;
  hx::cg::SceneBuilder builder;
  std::shared_ptr<hx::cg::BuildContext> ctx;
  Built() { hx::test::largePlan(st); }
  // The scene as the exports read it: the build's parts, walked as one.
  const hx::rm::JoinedMesh& build() {
    hx::cg::BuildInput in{st, ui, nullptr, nullptr, [](hx::SceneScope&, hx::UiPort&) { return true; }};
    ctx = builder.CGbild(in);
    return ctx->SceneMB;
  }
};

void exportAll(hx::rm::MeshPieces mb, const QTemporaryDir& dir) {
  const QString x = hx::storedPath(dir.filePath(QStringLiteral("scene.x")));
  const QString b = hx::storedPath(dir.filePath(QStringLiteral("scene_bin.x")));
  const QString d = hx::storedPath(dir.filePath(QStringLiteral("scene.dxf")));
  hx::rm::saveXFile(mb, x, hx::rm::xof::Text, hx::rm::xof::All);
  hx::rm::saveXFile(mb, b, hx::rm::xof::Binary, hx::rm::xof::All);
  hx::dxf::writeSceneDxf(d, mb, 1820);
}

void BM_WholeSceneBuild(benchmark::State& state) {
  Built s;
  for (auto _ : state) benchmark::DoNotOptimize(s.build().faceCount());
  state.counters["faces"] = double(s.ctx->SceneMB.faceCount());
}
BENCHMARK(BM_WholeSceneBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WholeSceneBuildAndExports(benchmark::State& state) {
  Built s;
  QTemporaryDir dir;
  for (auto _ : state) exportAll(s.build().pieces(), dir);
}
BENCHMARK(BM_WholeSceneBuildAndExports)->Unit(benchmark::kMillisecond)->Iterations(1);

// Each export of the whole scene alone, the scene built once.
void exportBench(benchmark::State& state, int kind) {
  Built s;
  const std::vector<hx::rm::ConstMeshBuilderRef> mb = s.build().pieces();
  QTemporaryDir dir;
  const QString out = hx::storedPath(dir.filePath(QStringLiteral("out")));
  for (auto _ : state) {
    if (kind == 0) hx::rm::saveXFile(mb, out, hx::rm::xof::Text, hx::rm::xof::All);
    if (kind == 1) hx::rm::saveXFile(mb, out, hx::rm::xof::Binary, hx::rm::xof::All);
    if (kind == 2) hx::dxf::writeSceneDxf(out, mb, 1820);
  }
  state.counters["faces"] = double(s.ctx->SceneMB.faceCount());
}
void BM_WholeSceneXText(benchmark::State& state) { exportBench(state, 0); }
void BM_WholeSceneXBinary(benchmark::State& state) { exportBench(state, 1); }
void BM_WholeSceneDxf(benchmark::State& state) { exportBench(state, 2); }
BENCHMARK(BM_WholeSceneXText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSceneXBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSceneDxf)->Unit(benchmark::kMillisecond);

// "RM.csv" of a full take-off's rows (9,421, as the full plan of the
// schedules benchmark gives).
std::vector<hx::SiageRow> roomFinishRows() {
  std::vector<hx::SiageRow> rows;
  const QString surfaces[3] = {QStringLiteral("床"), QStringLiteral("天井"), QStringLiteral("壁")};
  for (int i = 0; i < 9421; ++i) {
    const QString room = hx::siageName(1 + i % 21) + QStringLiteral("（") + QString::number(i % 97) + QStringLiteral("）");
    rows.push_back({1 + i % 3, room + surfaces[i % 3], 1 + i % 5, 100 + (int64_t(i) * 7919) % 400000});
  }
  return rows;
}

void BM_RoomsCsv(benchmark::State& state) {
  const std::vector<hx::SiageRow> rows = roomFinishRows();
  QTemporaryDir dir;
  const QString out = hx::storedPath(dir.filePath(QStringLiteral("TESTRM.csv")));
  for (auto _ : state) hx::writeRoomsCsv(out, rows);
  state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_RoomsCsv)->Unit(benchmark::kMillisecond);

}  // namespace
