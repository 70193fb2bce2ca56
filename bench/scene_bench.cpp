// The scene build's first phases (set-up, ground, floors, ceilings and stair
// steps, gathering) on a plan of five floors whose room tables are full: 1000
// records per floor, rooms of every kind, three-point rooms and 200 treads.
#include <benchmark/benchmark.h>

#include <QPoint>

#include "app/startup.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/planviews.h"
#include "quiet_ui.h"

namespace {

void fullPlan(hx::AppState& st) {
  hx::initPlanTables(st);
  hx::resetPanelTables(st);
  hx::initCgState(st, st.AppDir);
  const int16_t kihon[10] = {0, 500, 3000, 6000, 9000, 12000, 15000, 0, 105, 5};
  for (int i = 1; i <= 9; ++i) st.KihonSet(i) = kihon[i];
  st.CgSwitch(10) = 1;
  for (int f = 1; f <= 5; ++f) {
    for (int n = 1; n <= hx::MaxRooms; ++n) {
      const int x = (n % 40) * 480, y = (n / 40) * 480;
      std::array<int16_t, 8> r{};
      if (n > 800) {
        const int k = n - 800;
        r = hx::encodeTreadRec({QPoint(x, y), QPoint(x + 480, y), QPoint(x + 480, y + 100), QPoint(x, y + 100)},
                               k % 40, k % 7 == 0);
      } else if (n % 10 == 0) {
        r = {int16_t(x), int16_t(y), int16_t(x + 480), int16_t(y), int16_t(n % 22 + 1), int16_t(x), int16_t(y + 480),
             10011};
      } else {
        r = {int16_t(x), int16_t(y), int16_t(x + 480), int16_t(y + 480), int16_t(n % 22 + 1), 0, 0, 11};
      }
      for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, f, n) = r[size_t(k)];
    }
    st.RoomCnt(f) = hx::MaxRooms + 1;
  }
}

void BM_SceneBuildFirstPhases(benchmark::State& state) {
  hx::AppState st;
  fullPlan(st);
  hx::bench::QuietUi ui;
  hx::cg::SceneBuilder builder;
  size_t vertices = 0;
  for (auto _ : state) {
    hx::cg::BuildInput in{st, ui, nullptr, nullptr, [](hx::SceneScope&, hx::UiPort&) { return true; }};
    auto ctx = builder.CGbild(in);
    vertices = size_t(ctx->SceneMB->GetVertexCount());
    benchmark::DoNotOptimize(ctx);
  }
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_SceneBuildFirstPhases)->Unit(benchmark::kMillisecond);

}  // namespace
