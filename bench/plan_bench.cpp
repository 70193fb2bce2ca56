// Load and save of a plan that fills every table: 5 floors of 2999 plan
// elements (a 30 × 30 grid of walls with columns and sashes, so the save's
// clean-up has the most to examine), 4500 symbol elements and 1000 rooms,
// with 500 roof lines and 1500 tile lines; 100 CG panels a floor, and in the
// "MaxPanels" runs the 2999 a floor the CG symbol stage admits.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "quiet_ui.h"
#include "app/startup.h"
#include "base/paths.h"
#include "plan/cgkfile.h"
#include "plan/planstore.h"
#include "plan/recordfiles.h"
#include "plan/roomsort.h"

namespace {

using namespace hx;

void element(AppState& st, int f, int& e, int x1, int y1, int x2, int y2, int kind) {
  const int v[9] = {x1, y1, x2, y2, kind, 0, 2000, 1800, 0};
  for (int i = 1; i <= 9; ++i) st.PlanElemTbl(i, f, e) = static_cast<int16_t>(v[i - 1]);
  ++e;
}

void fullPlan(AppState& st, const QString& dataDir, int panels) {
  initPlanTables(st);
  resetPanelTables(st);
  st.AppDir = QStringLiteral("\\opt\\hx\\");
  st.DataDir[1] = dataDir;
  st.PlanName = QStringLiteral("BENCH");
  st.KihonSet(9) = 5;
  constexpr int G = 30, M = 960;
  for (int f = 1; f <= 5; ++f) {
    int e = 1;
    for (int r = 0; r <= G; ++r)
      for (int c = 0; c < G; ++c) {
        element(st, f, e, c * M, r * M, (c + 1) * M, r * M, 1);
        element(st, f, e, r * M, c * M, r * M, (c + 1) * M, 1);
      }
    for (int r = 0; r <= G; ++r)
      for (int c = 0; c <= G; ++c) element(st, f, e, c * M, r * M, 0, 0, 3);
    for (int k = 0; e < 3000; ++k) element(st, f, e, k * M + 240, 0, k * M + 720, 0, 4);
    st.PlanElemCnt(f) = static_cast<int16_t>(e);
    for (int k = 1; k <= 4500; ++k) {
      const int kind = k % 5 == 0 ? 9 : 1 + k % 16;
      const int v[8] = {k % 28000, k % 977, k % 28000 + 96, kind == 9 ? -32096 : 96, kind, 0, 0, 0};
      for (int i = 1; i <= 8; ++i) st.KigoElemTbl(i, f, k) = static_cast<int16_t>(v[i - 1]);
    }
    st.KigoElemCnt(f) = 4501;
    for (int k = 1; k <= 1000; ++k) {
      const int v[8] = {k, k, k + M, k + M, 1 + k % 21, 0, 0, 10 + k % 80};
      for (int i = 1; i <= 8; ++i) st.RoomTbl(i, f, k) = static_cast<int16_t>(v[i - 1]);
    }
    st.RoomCnt(f) = 1001;
    st.FloorArea(f) = 120.5f;
    for (int k = 1; k <= panels; ++k) {
      for (int i = 1; i <= 8; ++i) st.CgPanelTbl(i, f, k) = static_cast<float>(k * i);
      st.CgPanelTbl(9, f, k) = static_cast<float>(1 + k % 8);
      st.CgPanelTbl(10, f, k) = 25;
      st.CgPanelFile(f, k) = QStringLiteral("\\opt\\hx\\CG部品\\外壁\\壁%1.bmp").arg(k % 90);
    }
    st.CgPanelCnt(f) = static_cast<int16_t>(panels);
  }
  st.RoofLineTbl.redim(Range{1, 10}, Range{1, MaxRoofLines});
  st.RoofAuxTbl.redim(Range{1, 9}, Range{1, MaxTileLines});
  for (int k = 1; k <= 500; ++k)
    for (int i = 1; i <= 9; ++i) st.RoofLineTbl(i, k) = static_cast<int16_t>(i == 7 ? 101 : k + i);
  for (int k = 1; k <= 1500; ++k)
    for (int i = 1; i <= 9; ++i) st.RoofAuxTbl(i, k) = static_cast<int16_t>(i == 7 ? 101 : k - i);
  st.RoofCnt(1) = 501;
  st.RoofCnt(2) = 1501;
  st.RoofHdrVal = 1.5f;
}

struct Fixture {
  QTemporaryDir dir;
  AppState base;
  explicit Fixture(int panels) { fullPlan(base, storedPath(dir.path()) + u'\\', panels); }
};

Fixture& fixture(int panels) {
  static Fixture full(100), maxPanels(2999);
  return panels > 100 ? maxPanels : full;
}

// The whole save: room sort, clean-up of the walls, the three plan files and
// the index, each written through a temporary file and synced to the disk.
void BM_PlanSave(benchmark::State& state) {
  hx::bench::QuietUi ui;
  ui.boxAnswer = mb::Cancel;
  AppState st;
  for (auto _ : state) {
    state.PauseTiming();
    st = fixture(static_cast<int>(state.range(0))).base;
    st.PlanFlag(15) = 1;
    st.ReqMode = 100;
    state.ResumeTiming();
    if (!PlanSave(st, ui)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_PlanSave)->Arg(100)->Arg(2999)->ArgName("panels")->Unit(benchmark::kMillisecond)->UseRealTime();

// The save up to the writing: sort, clean-up and the file images.
void BM_PlanSaveInMemory(benchmark::State& state) {
  AppState st;
  for (auto _ : state) {
    state.PauseTiming();
    st = fixture(static_cast<int>(state.range(0))).base;
    st.PlanFlag(15) = 1;
    state.ResumeTiming();
    HeyaSort(st);
    FloorBoxes box{};
    benchmark::DoNotOptimize(buildM1(st, box, {}));
    benchmark::DoNotOptimize(buildM2(st, {}));
    benchmark::DoNotOptimize(buildCgk(st, st.AppDir));
  }
}
BENCHMARK(BM_PlanSaveInMemory)->Arg(100)->Arg(2999)->ArgName("panels")->Unit(benchmark::kMillisecond);

// The panel list alone: its text, and reading it back.
void BM_PanelList(benchmark::State& state) {
  AppState st = fixture(2999).base;
  const QByteArray text = buildCgk(st, st.AppDir);
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(buildCgk(st, st.AppDir));
    } else {
      resetPanelTables(st);
      loadPanelBytes(st, text, st.AppDir);
    }
  }
}
BENCHMARK(BM_PanelList)->Arg(0)->Arg(1)->ArgName("read")->Unit(benchmark::kMillisecond);

void BM_HeimSeiri(benchmark::State& state) {
  AppState st;
  for (auto _ : state) {
    state.PauseTiming();
    st = fixture(100).base;
    state.ResumeTiming();
    HeimSeiri(st, 5);
  }
}
BENCHMARK(BM_HeimSeiri)->Unit(benchmark::kMillisecond);

void BM_PlanLoad(benchmark::State& state) {
  hx::bench::QuietUi ui;
  ui.boxAnswer = mb::Cancel;
  AppState st = fixture(static_cast<int>(state.range(0))).base;
  st.ReqMode = 100;
  if (!PlanSave(st, ui)) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (!PlanLoad(st, ui)) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_PlanLoad)->Arg(100)->Arg(2999)->ArgName("panels")->Unit(benchmark::kMillisecond);

}  // namespace
