// The roof step of a scene build: 5 floors with 500 roof lines in all
// (100 per floor: 25 hipped square roofs of four facets each).
#include <benchmark/benchmark.h>

#include "support/hipped_roofs.h"

#include "app/startup.h"
#include "cgbuild/roof/roofbuild.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/planviews.h"
#include "plan/units.h"

namespace {

void roofPlan(hx::AppState& st) {
  hx::initPlanTables(st);
  hx::resetPanelTables(st);
  hx::initCgState(st, st.AppDir);
  // Index 0 is never read: the loop below copies entries 1 to 9, so KihonSet(1) is 500,
  // KihonSet(2) to KihonSet(6) run from 3000 to 15000, and KihonSet(9) is 5.
  const int16_t kihon[10] = {0, 500, 3000, 6000, 9000, 12000, 15000, 0, 105, 5};
  for (int i = 1; i <= 9; ++i) st.KihonSet(i) = kihon[i];
  st.RoofLineTbl.redim(hx::Range{1, 10}, hx::Range{1, hx::MaxRoofLines});
  for (int s = 0; s < 5; ++s) st.CgSwitch(s) = 1;
  int n = 0;
  // Five floors of 25 roofs each, 125 roofs in all; addHippedRoof is handed n by reference.
  for (int f = 1; f <= 5; ++f)
    for (int r = 0; r < 25; ++r) {
      // The roofs sit on a 5 x 5 grid 1200 apart: r = 7 gives x = 2400 and y = 1200.
      const int x = (r % 5) * 1200, y = (r / 5) * 1200;
      // Eave and top heights per floor, coded with a module of 1820: floor 2 gives 6000 and 7500.
      const int e = hx::heightCode(3000.0 * f, 1820), t = hx::heightCode(3000.0 * f + 1500, 1820);
      hx::test::addHippedRoof(st, n, f, r, x, y, e, t);
    }
  // Stored one past n, as the other counts here hold the next free row.
  st.RoofCnt(1) = int16_t(n + 1);
}

void BM_RoofStep(benchmark::State& state) {
  hx::AppState st;
  roofPlan(st);
  size_t vertices = 0, faces = 0;
  for (auto _ : state) {
    // Each iteration starts from a fresh context with its own copy of the plan, so no build sees
    // the output of the one before.
    hx::cg::BuildContext ctx;
    ctx.plan = st;
    ctx.roof.reset(5);
    auto b = hx::cg::roof::RoofBuilder(ctx);
    b.run();
    vertices = size_t(ctx.GroupMB->GetVertexCount());
    // Reset here so that the counters report only the last build.
    faces = 0;
    for (int f = 1; f <= 5; ++f) faces += size_t(ctx.roof.RoofCgFaceCnt(f));
    benchmark::DoNotOptimize(ctx.GroupMB);
  }
  state.counters["vertices"] = double(vertices);
  state.counters["pieces"] = double(faces);
  state.counters["lines"] = double(st.RoofCnt(1) - 1);
}
BENCHMARK(BM_RoofStep)->Unit(benchmark::kMillisecond);

// The wall phase's questions: a height query at every 10 canvas units over a
// floor of 25 roofs.
void BM_RoofHeightQueries(benchmark::State& state) {
  hx::AppState st;
  roofPlan(st);
  hx::cg::BuildContext ctx;
  ctx.plan = st;
  ctx.roof.reset(5);
  // Built once, outside the timing: only the queries are measured.
  hx::cg::roof::RoofBuilder(ctx).run();
  ctx.CurFloor = 1;
  for (auto _ : state) {
    float sum = 0, h = 0;
    // 60 x 60 points, 3600 queries per iteration; h is reused as the out value.
    for (int x = 0; x < 600; x += 10)
      for (int z = -600; z < 0; z += 10) sum += ctx.roofHeights->YchkLine(float(x), float(z), h, float(x), float(z));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RoofHeightQueries)->Unit(benchmark::kMillisecond);

}  // namespace
