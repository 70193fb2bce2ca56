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

namespace {

void BM_CgPanelsPhase(benchmark::State& state) {
  QTemporaryDir dir;
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.save(dir.filePath(QStringLiteral("pic.bmp")));
  const QString pic = hx::storedPath(dir.filePath(QStringLiteral("pic.bmp")));
  hx::cg::BuildContext ctx;
  hx::SceneScope& st = ctx.plan;
  hx::initPlanTables(st);
  hx::resetPanelTables(st);
  hx::initCgState(st, st.AppDir);
  st.ModuleLen = 1820;
  st.KihonSet(9) = 5;
  ctx.TexScale = float(hx::TexScale(1820));
  // Upright and flat pictures, clear ones 120 mm thick, columns, beams and
  // triangles, in a mix over each floor.
  const int kinds[8] = {1, 2, 3, 4, 5, 6, 8, 1};
  for (int f = 1; f <= 5; ++f) {
    for (int n = 1; n < hx::MaxCgPanels; ++n) {
      const int k = kinds[n % 8];
      const float x = float((n % 50) * 480), y = float((n / 50) * 480 + (n % 3) * 100);
      const float v[10] = {x, y, x + 960, y + (n % 5 == 0 ? 300.0f : 0.0f), 2500, 2600, 500, 600, float(k),
                           k == 3 || k == 4 ? 120.0f : 25.0f};
      for (int i = 0; i < 10; ++i) st.CgPanelTbl(i + 1, f, n) = v[i];
      if (k == 8) st.CgPanelTbl(7, f, n) = x + 480, st.CgPanelTbl(8, f, n) = y + 480;
      if (k == 2 || k == 4) st.CgPanelTbl(5, f, n) = 900;
      st.CgPanelFile(f, n) = k == 5 || k == 6 ? QStringLiteral(" 39372") : pic;
    }
    st.CgPanelCnt(f) = hx::MaxCgPanels - 1;
  }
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
