// The roof stage's geometry on a full plan: one sloped face of 20 clicks on a
// floor that already holds 280 roof lines and 1400 tile lines, and the edge
// kinds of 500 roof lines derived again over 1000 rooms on each of two floors.
#include <benchmark/benchmark.h>

#include <QPointF>
#include <vector>

#include "quiet_ui.h"
#include "app/state.h"
#include "stages/roof/roofengine.h"

namespace {

void sizeTables(hx::AppState& st) {
  using hx::Range;
  st.RoofLineTbl.redim(Range{1, 10}, Range{1, hx::MaxRoofLines});
  st.RoofAuxTbl.redim(Range{1, 9}, Range{1, hx::MaxTileLines});
  st.RoofCnt.redim(Range{1, 3});
  st.RoomTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, hx::MaxRooms});
  st.RoomCnt.redim(Range{1, 5});
  for (int f = 1; f <= 5; ++f) st.RoomCnt(f) = 1;
  st.KihonSet.redim(Range{1, 15});
  st.KihonSet(1) = 500;
  for (int i = 2; i <= 6; ++i) st.KihonSet(i) = static_cast<int16_t>(3000 * (i - 1));
  st.KihonSet(9) = 3;
  st.ModuleLen = 1820;
  st.CurFloor = 1;
  st.CurStage = 4;
  hx::resetRoofWork(st);
}

// A comb: the eave along y = 0, teeth between y = 1200 and 2400; 19 corners
// and the closing click, in canvas units.
std::vector<QPointF> comb() {
  std::vector<QPointF> v = {{0, 0}, {960, 0}};
  for (int j = 0; j <= 16; ++j) v.emplace_back(960 - 60 * j, j % 2 == 0 ? 240 : 120);
  v.emplace_back(0, 0);
  return v;
}

void BM_SlopedFaceOnAFullFloor(benchmark::State& state) {
  hx::AppState st;
  sizeTables(st);
  hx::bench::QuietUi ui;
  hx::RoofFaceParams p;
  p.refLevel = 4304;
  p.slope = 0.5f;
  p.overhang = 600;
  p.eaveHeight = 3000;
  p.tileDir = static_cast<int16_t>(state.range(0));
  const auto face = comb();
  for (auto _ : state) {
    st.RoofCnt(1) = 281;
    st.RoofCnt(2) = 1401;
    st.RoofCnt(3) = 60;
    hx::RoofEngine e(st, ui);
    if (e.YaneMen(p, face, QPointF(480, 0)) != hx::FaceResult::Stored) {
      state.SkipWithError("face not stored");
      break;
    }
    benchmark::DoNotOptimize(st.RoofCnt(2));
  }
  state.counters["tiles"] = st.RoofCnt(2) - 1401;
}
BENCHMARK(BM_SlopedFaceOnAFullFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_YaneKindSet500Lines(benchmark::State& state) {
  hx::AppState st;
  sizeTables(st);
  hx::bench::QuietUi ui;
  // 1000 rooms on floors 1 and 2, away from the roofs' probe points but scanned in full.
  for (int f = 1; f <= 2; ++f) {
    for (int i = 1; i <= hx::MaxRooms; ++i) {
      const int x = 20000 + (i % 20) * 480, y = (i / 20) * 480 - 12000;
      const int16_t v[8] = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 400),
                            static_cast<int16_t>(y + 400), 3, 0, 0, 1};
      for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, f, i) = v[k];
    }
    st.RoomCnt(f) = hx::MaxRooms + 1;
  }
  // 125 hipped faces of four lines: eave, hip, ridge, hip.
  int n = 1;
  auto put = [&](int x1, int y1, int h1, int x2, int y2, int h2, int code) {
    const int v[9] = {x1, y1, h1, x2, y2, h2, code, 6001, 3000};
    for (int k = 0; k < 9; ++k) st.RoofLineTbl(k + 1, n) = static_cast<int16_t>(v[k]);
    ++n;
  };
  for (int r = 1; r <= 125; ++r) {
    const int ox = ((r - 1) % 10) * 2000, oy = ((r - 1) / 10) * 1000;
    put(ox, oy, 4304, ox + 1920, oy, 4304, r * 100 + 1);
    put(ox + 1440, oy + 480, 3920, ox + 1920, oy, 4304, r * 100 + 4);
    put(ox + 480, oy + 480, 3920, ox + 1440, oy + 480, 3920, r * 100 + 3);
    put(ox, oy, 4304, ox + 480, oy + 480, 3920, r * 100 + 5);
  }
  st.RoofCnt(1) = static_cast<int16_t>(n);
  for (auto _ : state) {
    hx::RoofEngine e(st, ui);
    e.RoofAdded = 1;
    e.YaneKindSet();
    benchmark::DoNotOptimize(st.RoofLineTbl(7, 1));
  }
}
BENCHMARK(BM_YaneKindSet500Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
