// The scene build on a plan of five floors whose room tables are full: 1000
// records per floor, rooms of every kind, three-point rooms and 200 treads.
// The first phases alone, then the whole build with 3000 plan elements on
// every floor and 100 roof lines per floor, and the roof height queries the
// walls of that build make.
#include <benchmark/benchmark.h>

#include "hipped_roofs.h"

#include <QPoint>

#include "app/startup.h"
#include "cgbuild/parts/parts.h"
#include "cgbuild/roof/roofqueries.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/planviews.h"
#include "plan/units.h"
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

// Every floor's element table full: walls, sashes, doors, fixed windows,
// columns, hanging and waist walls along the room grid, one module long each.
void fullElements(hx::AppState& st) {
  for (int f = 1; f <= 5; ++f) {
    for (int n = 1; n <= hx::MaxPlanElems; ++n) {
      const int cell = n % 1500, x = (cell % 40) * 480, y = (cell / 40) * 480;
      const bool alongX = n <= 1500;
      const int16_t kinds[10] = {1, 1, 1, 1, 2, 4, 6, 3, 8, 18};
      const int16_t kind = kinds[n % 10];
      std::array<int16_t, 8> e{int16_t(x), int16_t(y), int16_t(alongX ? x + 480 : x), int16_t(alongX ? y : y + 480),
                               kind, 0, 0, 0};
      if (kind == 3) e[2] = e[0], e[3] = e[1];
      if (kind == 2) e[5] = 2000, e[6] = 1100, e[7] = 1800;
      if (kind == 4) e[6] = 2000, e[7] = 2000;
      if (kind == 6) e[6] = 600, e[7] = 1800;
      for (int k = 0; k < 8; ++k) st.PlanElemTbl(k + 1, f, n) = e[size_t(k)];
    }
    st.PlanElemCnt(f) = hx::MaxPlanElems + 1;
  }
}

// 100 roof lines per floor: 25 hipped roofs of one module square, three
// lines to each of their four facets, laid over the first rooms.
void roofsOnEveryFloor(hx::AppState& st) {
  int n = 0;
  for (int f = 1; f <= 5; ++f)
    for (int r = 0; r < 25; ++r) {
      const int x = (r % 5) * 960, y = (r / 5) * 960;
      const int e = hx::heightCode(3000.0 * f + 500, 1820), t = hx::heightCode(3000.0 * f + 1500, 1820);
      hx::bench::addHippedRoof(st, n, f, r, x, y, e, t);
    }
  st.RoofCnt(1) = int16_t(n + 1);
}

void wholePlan(hx::AppState& st) {
  fullPlan(st);
  fullElements(st);
  roofsOnEveryFloor(st);
}

void BM_SceneBuildWhole(benchmark::State& state) {
  hx::AppState st;
  wholePlan(st);
  hx::bench::QuietUi ui;
  hx::cg::SceneBuilder builder;
  size_t vertices = 0;
  int skipped = 0;
  for (auto _ : state) {
    hx::cg::BuildInput in{st, ui, nullptr, nullptr, [](hx::SceneScope&, hx::UiPort&) { return true; }};
    auto ctx = builder.CGbild(in);
    vertices = size_t(ctx->SceneMB->GetVertexCount());
    skipped = ctx->skipped.parts;
    benchmark::DoNotOptimize(ctx);
  }
  state.counters["vertices"] = double(vertices);
  state.counters["skipped"] = skipped;
}
BENCHMARK(BM_SceneBuildWhole)->Unit(benchmark::kMillisecond);

// The roof heights the walls of that build ask for: both ends of every line
// element of every floor, probed 6 units inside, on the build's roof tables.
void BM_WallRoofHeights(benchmark::State& state) {
  hx::AppState st;
  wholePlan(st);
  hx::bench::QuietUi ui;
  hx::cg::SceneBuilder builder;
  hx::cg::BuildInput in{st, ui, nullptr, nullptr, [](hx::SceneScope&, hx::UiPort&) { return true; }};
  auto ctx = builder.CGbild(in);
  for (auto _ : state) {
    float sum = 0;
    for (int f = 1; f <= 5; ++f)
      for (int i = 1; i <= hx::MaxPlanElems; ++i) {
        const hx::PlanElem e = hx::planElem(ctx->plan, f, i);
        if (!hx::isLineElem(e.kind)) continue;
        const float x1 = float(e.x1 / 10.0), y1 = float(-e.y1 / 10.0), x2 = float(e.x2 / 10.0),
                    y2 = float(-e.y2 / 10.0);
        float XB1, YB1, XB2, YB2, h = 0;
        hx::cg::Hpxy(x1, y1, x2, y2, XB1, YB1, XB2, YB2);
        sum += hx::cg::roof::YchkLine(ctx->roof, f, 500, x1, y1, h, XB1, YB1);
        sum += hx::cg::roof::YchkLine(ctx->roof, f, 500, x2, y2, h, XB2, YB2);
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WallRoofHeights)->Unit(benchmark::kMillisecond);

}  // namespace
