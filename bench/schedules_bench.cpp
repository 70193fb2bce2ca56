// The room finish-area take-off of a full plan: five floors of 1000 rooms
// (numbered, closets, corridors, three-point rooms) and 3000 walls and
// fittings each; and of plans filled to a quarter and a half, to show how
// the cost grows.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "app/state.h"
#include "schedules/takeoff.h"

namespace {

void fillPlan(hx::AppState& st, int percent) {
  const int rooms = hx::MaxRooms * percent / 100, elems = hx::MaxPlanElems * percent / 100;
  hx::initPlanTables(st);
  st.ModuleLen = 1820;
  st.KihonSet(9) = 5;
  for (int f = 1; f <= 5; ++f) {
    // Rooms of half a module on a 40 × 25 grid.
    for (int i = 1; i <= rooms; ++i) {
      const int x = ((i - 1) % 40) * 480, y = ((i - 1) / 40) * 480;
      const int kind = i % 7 == 0 ? 1 : i % 11 == 0 ? 13 : 2 + i % 16;
      const int number = i % 5 == 0 ? (1 + i % 8) * 10 + i % 10 : 0;
      const bool triangle = i % 13 == 0;
      const int16_t v[8] = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 480),
                            static_cast<int16_t>(triangle ? y : y + 480), static_cast<int16_t>(kind),
                            static_cast<int16_t>(x), static_cast<int16_t>(triangle ? y + 480 : 0),
                            static_cast<int16_t>(number + (triangle ? 10000 : 0))};
      for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, f, i) = v[k];
    }
    st.RoomCnt(f) = static_cast<int16_t>(rooms + 1);
    // Walls on the grid lines, every fifth a sash with its heights.
    for (int e = 1; e <= elems; ++e) {
      const int i = (e - 1) / 3, side = (e - 1) % 3;
      const int x = (i % 40) * 480, y = (i / 40) * 480;
      const bool across = side == 0;
      const int16_t v[8] = {static_cast<int16_t>(x), static_cast<int16_t>(y),
                            static_cast<int16_t>(across ? x + 480 : x), static_cast<int16_t>(across ? y : y + 480),
                            static_cast<int16_t>(e % 5 == 0 ? 2 : side == 2 ? 18 : 1), 2002, 1800, 1800};
      for (int k = 0; k < 8; ++k) st.PlanElemTbl(k + 1, f, e) = v[k];
    }
    st.PlanElemCnt(f) = static_cast<int16_t>(elems + 1);
  }
}

void BM_TakeoffFullPlan(benchmark::State& state) {
  auto st = std::make_unique<hx::AppState>();
  fillPlan(*st, static_cast<int>(state.range(0)));
  size_t rows = 0;
  for (auto _ : state) {
    const hx::Takeoff t = hx::takeOff(*st);
    rows = t.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TakeoffFullPlan)->Arg(25)->Arg(50)->Arg(100)->ArgName("fill")->Unit(benchmark::kMillisecond);

}  // namespace
