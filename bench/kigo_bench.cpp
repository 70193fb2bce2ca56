// The CG symbol stage and its scene phase at full tables: the CG panels
// phase over 2999 panels on each of five floors, and the area deletion's
// pass over a floor of 4500 symbol elements without its closing redraw.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include "app/startup.h"
#include "base/paths.h"
#include "cgbuild/scene/phases.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/units.h"
#include "quiet_ui.h"
#include "stages/cgsymbols/kigoinput.h"
#include "support/large_plan.h"

namespace {

void BM_CgPanelsPhase(benchmark::State& state) {
  QTemporaryDir dir;
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.save(dir.filePath(QStringLiteral("pic.bmp")));
  const QString pic = hx::storedPath(dir.filePath(QStringLiteral("pic.bmp")));
  hx::cg::BuildContext ctx;
  hx::test::largePanels(ctx, pic);
  size_t vertices = 0;
  for (auto _ : state) {
    ctx.FittingMB = hx::rm::CreateMeshBuilder();
    ctx.ClearPanelMB = hx::rm::CreateMeshBuilder();
    for (ctx.CurFloor = 1; ctx.CurFloor <= 5; ++ctx.CurFloor) hx::cg::cgPanelsPhase(ctx);
    vertices = size_t(ctx.FittingMB->GetVertexCount() + ctx.ClearPanelMB->GetVertexCount());
  }
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_CgPanelsPhase)->Unit(benchmark::kMillisecond);
// The first pass of a process alone (run it filtered, in a process of its
// own): no part kept from an earlier pass, no memory freed by one.
BENCHMARK(BM_CgPanelsPhase)->Name("BM_CgPanelsPhaseFirst")->Unit(benchmark::kMillisecond)->Iterations(1);

// The same phase filling again the builders of the last pass, emptied, as a
// rebuild does with the builders nobody holds any more.
void BM_CgPanelsPhaseRebuild(benchmark::State& state) {
  QTemporaryDir dir;
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.save(dir.filePath(QStringLiteral("pic.bmp")));
  hx::cg::BuildContext ctx;
  hx::test::largePanels(ctx, hx::storedPath(dir.filePath(QStringLiteral("pic.bmp"))));
  ctx.FittingMB = hx::rm::CreateMeshBuilder();
  ctx.ClearPanelMB = hx::rm::CreateMeshBuilder();
  size_t vertices = 0;
  for (auto _ : state) {
    ctx.FittingMB->reset();
    ctx.ClearPanelMB->reset();
    for (ctx.CurFloor = 1; ctx.CurFloor <= 5; ++ctx.CurFloor) hx::cg::cgPanelsPhase(ctx);
    vertices = size_t(ctx.FittingMB->GetVertexCount() + ctx.ClearPanelMB->GetVertexCount());
  }
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_CgPanelsPhaseRebuild)->Unit(benchmark::kMillisecond);

void BM_KigoAreaErasePass(benchmark::State& state) {
  hx::AppState st;
  hx::initPlanTables(st);
  resetPanelTables(st);
  st.ModuleLen = 1820;
  st.CurFloor = 1;
  st.CurStage = 3;
  // Lines, boxes, texts, values and circles all over the floor, none of
  // them inside the rectangle, so every pass examines all of them.
  const int kinds[6] = {1, 14, 9, 10, 7284, 4};
  for (int n = 1; n <= hx::MaxKigoElems; ++n) {
    const int x = (n % 60) * 300 + 2000, y = (n / 60) * 300;
    const int k = kinds[n % 6];
    const int16_t v[5] = {int16_t(x), int16_t(y), int16_t(k >= 1000 ? 20 : k == 9 || k == 10 ? 20 : x + 200),
                          int16_t(k >= 1000 ? 0 : k == 10 ? 182 : y + 100), int16_t(k)};
    for (int i = 0; i < 5; ++i) st.KigoElemTbl(i + 1, 1, n) = v[i];
  }
  st.KigoElemCnt(1) = hx::MaxKigoElems + 1;
  hx::bench::QuietUi ui;
  hx::KigoView view;  // no redraw
  st.CurCmd = hx::kigocmd::AreaErase;
  st.CurPtKind = 2;
  st.PtX(1) = 0, st.PtY(1) = 0;
  st.PickX = 150, st.PickY = 3000;
  for (auto _ : state) hx::KigoInput(st, ui, view);
  if (st.KigoElemTbl(5, 1, 1) == 0) state.SkipWithError("the pass deleted an element");
}
BENCHMARK(BM_KigoAreaErasePass)->Unit(benchmark::kMicrosecond);

}  // namespace
