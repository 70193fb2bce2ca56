// The room stage's executor on a full floor: a deletion by region over 4500
// symbol elements and 1000 rooms, a 和室 with its mats and letters, and a
// straight stair of sixteen treads.
#include <benchmark/benchmark.h>

#include "quiet_ui.h"
#include "app/state.h"
#include "base/uiport.h"
#include "stages/rooms/heyainput.h"

namespace {

void sizeTables(hx::AppState& st) {
  using hx::Range;
  // Each table holds five floors.
  st.RoomTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, hx::MaxRooms});
  st.RoomCnt.redim(Range{1, 5});
  st.KigoElemTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, hx::MaxKigoElems});
  st.KigoElemCnt.redim(Range{1, 5});
  // A count of 1 is an empty floor, since counts hold the next free row.
  for (int f = 1; f <= 5; ++f) st.RoomCnt(f) = 1, st.KigoElemCnt(f) = 1;
  st.KihonSet.redim(Range{1, 15});
  st.KihonSet(8) = 105;
  st.ModuleLen = 1820;
  st.CurStage = 1;
  st.CurFloor = 1;
}

// A floor full of lines, tatami lines, letters and rooms spread over 20 x 20 modules.
void fillFloor(hx::AppState& st) {
  for (int i = 1; i <= hx::MaxKigoElems; ++i) {
    // Multiplying by 37 and 53 modulo 19000 scatters the elements. For example, i = 1 gives (37,
    // 53) and kind 1, whose line ends at (517, 53).
    const int x = (i * 37) % 19000, y = (i * 53) % 19000;
    // Kinds cycle 1, 9, 6 as i % 3 runs 1, 2, 0.
    const int16_t kind = i % 3 == 0 ? 6 : i % 3 == 1 ? 1 : 9;
    st.KigoElemTbl(1, 1, i) = static_cast<int16_t>(x);
    st.KigoElemTbl(2, 1, i) = static_cast<int16_t>(y);
    // Kind 9 rows store 0 and -31880 in columns 3 and 4 in place of an end point.
    st.KigoElemTbl(3, 1, i) = static_cast<int16_t>(kind == 9 ? 0 : x + 480);
    st.KigoElemTbl(4, 1, i) = static_cast<int16_t>(kind == 9 ? -31880 : y);
    st.KigoElemTbl(5, 1, i) = kind;
  }
  st.KigoElemCnt(1) = hx::MaxKigoElems + 1;
  for (int i = 1; i <= hx::MaxRooms; ++i) {
    // There are 40 rooms of 480 units per row: i = 41 gives the room at (480, 480).
    const int x = (i % 40) * 480, y = (i / 40) * 480;
    const int16_t v[8] = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 480),
                          static_cast<int16_t>(y + 480), 3, 0, 0, 0};
    for (int f = 0; f < 8; ++f) st.RoomTbl(f + 1, 1, i) = v[f];
  }
  st.RoomCnt(1) = hx::MaxRooms + 1;
}

// Sets up a completed two-point command: the first point in PtX/PtY(1), the second as the pick.
void diag(hx::AppState& st, int cmd, float x1, float y1, float x2, float y2) {
  st.CurCmd = static_cast<int16_t>(cmd);
  st.CurPtKind = 2;
  st.PtX(1) = x1;
  st.PtY(1) = y1;
  st.PickX = x2;
  st.PickY = y2;
}

void BM_RegionDeleteFullFloor(benchmark::State& state) {
  hx::AppState base;
  sizeTables(base);
  fillFloor(base);
  hx::bench::QuietUi ui;
  const hx::HeyaView view;
  // Timing is paused while the full floor is copied, so every deletion starts from the full floor
  // and not from one already cleared.
  for (auto _ : state) {
    state.PauseTiming();
    hx::AppState st = base;
    diag(st, 26, 200, 200, 1400, 1400);  // a quarter of the floor in canvas units
    state.ResumeTiming();
    hx::HeyaInput(st, ui, view);
    benchmark::DoNotOptimize(st.KigoElemCnt(1));
  }
}
BENCHMARK(BM_RegionDeleteFullFloor)->Unit(benchmark::kMicrosecond);

void BM_JapaneseRoomOnFullRoomTable(benchmark::State& state) {
  hx::AppState base;
  sizeTables(base);
  fillFloor(base);
  // Only the symbol table starts empty, so the room's mats and letters are stored from row 1.
  base.RoomCnt(1) = hx::MaxRooms;  // room for one more: the overlap test reads 999 rooms
  base.KigoElemCnt(1) = 1;
  hx::bench::QuietUi ui;
  const hx::HeyaView view;
  for (auto _ : state) {
    state.PauseTiming();
    hx::AppState st = base;
    // A 144-unit square at negative coordinates. Every filled room lies at x and y of 0 or more,
    // so the square overlaps none of them.
    diag(st, 0, -500, -500, -356, -356);
    state.ResumeTiming();
    hx::HeyaInput(st, ui, view);
    benchmark::DoNotOptimize(st.KigoElemCnt(1));
  }
}
BENCHMARK(BM_JapaneseRoomOnFullRoomTable)->Unit(benchmark::kMicrosecond);

void BM_StraightStair(benchmark::State& state) {
  // Unlike the tests above, the floor here starts empty.
  hx::AppState base;
  sizeTables(base);
  hx::bench::QuietUi ui;
  const hx::HeyaView view;
  for (auto _ : state) {
    state.PauseTiming();
    hx::AppState st = base;
    st.CurCmd = 20;
    // A three-point command: two points along x from 0 to 96, with the pick at (10, 200).
    st.CurPtKind = 3;
    st.PtX(1) = 0, st.PtY(1) = 0, st.PtX(2) = 96, st.PtY(2) = 0;
    st.PickX = 10, st.PickY = 200;
    state.ResumeTiming();
    hx::HeyaInput(st, ui, view);
    benchmark::DoNotOptimize(st.RoomCnt(1));
  }
}
BENCHMARK(BM_StraightStair)->Unit(benchmark::kMicrosecond);

}  // namespace
