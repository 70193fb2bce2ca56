// The 3D-DXF side at 100,000 faces: the export of a scene to a file and the
// scene build's reading and placing of one part file.
#include <benchmark/benchmark.h>

#include "dxfpart.h"

#include <QTemporaryDir>

#include "app/startup.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "cgbuild/buildcontext.h"
#include "cgbuild/scene/phases.h"
#include "cgsettings/cgfiles.h"
#include "dxf/sceneexport.h"
#include "plan/cgkfile.h"
#include "platform/rm/primitives.h"

namespace {

constexpr int Faces = 100000;

hx::rm::MeshBuilder scene() {
  hx::rm::MeshBuilder mb;
  for (int i = 0; i < Faces; ++i) {
    const float x = float(i % 300) * 0.37f, z = float(i / 300) * 0.41f;
    const int32_t a = mb.AddVertex(x, 0.5f, z), b = mb.AddVertex(x + 0.3f, 0.5f, z),
                  c = mb.AddVertex(x + 0.3f, 2.75f, z + 0.1f), d = mb.AddVertex(x, 2.75f, z + 0.1f);
    hx::rm::AddFace(mb, i % 3 ? std::vector<int32_t>{a, b, c, d} : std::vector<int32_t>{a, b, c});
    mb.faceData(i).colour = 0xFF000000u | uint32_t(i * 2654435761u & 0xFFFFFF);
  }
  return mb;
}

// The export as the menu runs it: into a file, a chunk at a time.
void BM_ExportScene(benchmark::State& state) {
  const hx::rm::MeshBuilder mb = scene();
  QTemporaryDir dir;
  const QString out = hx::storedPath(dir.filePath(QStringLiteral("out.dxf")));
  for (auto _ : state) hx::dxf::writeSceneDxf(out, &mb, 1820);
  state.SetItemsProcessed(state.iterations() * Faces);
}
BENCHMARK(BM_ExportScene)->Unit(benchmark::kMillisecond);

QByteArray partFile() { return dxfPartFile(Faces); }

void BM_ReadPartIntoScene(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = hx::storedPath(dir.filePath(QStringLiteral("big.dxf")));
  hx::writeFileAtomic(file, partFile());
  hx::cg::BuildContext ctx;
  hx::initPlanTables(ctx.plan);
  hx::resetPanelTables(ctx.plan);
  hx::initCgState(ctx.plan, ctx.plan.AppDir);
  ctx.plan.ModuleLen = 1820;
  const float f[11] = {0, 0, 0, 9600, 4800, 10, 0, 0, 0, 7, 0};
  for (int k = 1; k <= 10; ++k) ctx.plan.CgPanelTbl(k, 1, 0) = f[k];
  ctx.plan.CgPanelFile(1, 0) = file;
  ctx.plan.CgPanelCnt(1) = 1;
  ctx.CurFloor = 1;
  for (auto _ : state) {
    hx::cg::DXFbild(ctx);
    if (ctx.GroupMB->GetFaceCount() != 2 * Faces) state.SkipWithError("faces lost");
  }
  state.SetItemsProcessed(state.iterations() * Faces);
}
BENCHMARK(BM_ReadPartIntoScene)->Unit(benchmark::kMillisecond);
// The first read of a process alone (run it filtered, in a process of its
// own): the one that finds no builder of an earlier read to fill again.
BENCHMARK(BM_ReadPartIntoScene)->Name("BM_ReadPartIntoSceneFirst")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
