// The drawing stage's executor on full floors: one wall added after the
// duplicate scan, a point deletion scan, a mirror and a floor copy.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "app/state.h"
#include "platform/mainframe.h"
#include "quiet_ui.h"
#include "stages/drawing/heimhost.h"
#include "stages/drawing/heiminput.h"

namespace {

// Every hook is empty and picture() gives nullptr, so HeimInput is timed without any drawing.
class NoCanvas : public hx::HeimHost {
 public:
  void ElemDsp() override {}
  void ElemErase(int) override {}
  void KigoElemDsp() override {}
  hx::PictureBox* picture() override { return nullptr; }
  void Croff() override {}
  void HeimDsp() override {}
  void InputRestore() override {}
  void PanelOpened() override {}
  void PanelClosed() override {}
  void ShowSymbolPicker() override {}
};

struct Rig {
  hx::AppState st;
  hx::bench::QuietUi ui;
  hx::MainFrame frame;
  NoCanvas host;
  // It is declared last, so st, ui, frame and host are already built when it is constructed from
  // them.
  hx::DrawingCtx cx{st, ui, frame, host};

  // Floor 1 filled with walls, columns and sashes, symbol lines and rooms.
  explicit Rig(int elems) {
    hx::initPlanTables(st);
    for (int i = 1; i <= elems; ++i) {
      // k cycles through 1, 2, 3: i = 1 gives 1, i = 2 gives 2, i = 3 gives 3.
      const int k = i % 3 == 0 ? 3 : i % 3 == 1 ? 1 : 2;
      st.PlanElemTbl(1, 1, i) = static_cast<int16_t>(i % 50 * 96);
      st.PlanElemTbl(2, 1, i) = static_cast<int16_t>(i / 50 * 48);
      // For i = 52 (k = 1) the element runs from (192, 48) to (672, 48); for k = 3 the end stays
      // 0, 0.
      st.PlanElemTbl(3, 1, i) = static_cast<int16_t>(k == 3 ? 0 : i % 50 * 96 + 480);
      st.PlanElemTbl(4, 1, i) = static_cast<int16_t>(k == 3 ? 0 : i / 50 * 48);
      st.PlanElemTbl(5, 1, i) = static_cast<int16_t>(k);
      st.PlanElemTbl(6, 1, i) = static_cast<int16_t>(k == 2 ? 3107 : 0);
    }
    // Each count is one past the last filled index, as with 4501 symbols and 1001 rooms below.
    st.PlanElemCnt(1) = static_cast<int16_t>(elems + 1);
    for (int i = 1; i <= 4500; ++i) {
      st.KigoElemTbl(1, 1, i) = static_cast<int16_t>(i % 60 * 40);
      st.KigoElemTbl(3, 1, i) = static_cast<int16_t>(i % 60 * 40 + 100);
      st.KigoElemTbl(5, 1, i) = 1;
    }
    st.KigoElemCnt(1) = 4501;
    for (int i = 1; i <= 1000; ++i) {
      st.RoomTbl(1, 1, i) = static_cast<int16_t>(i % 30 * 100);
      st.RoomTbl(3, 1, i) = static_cast<int16_t>(i % 30 * 100 + 90);
      st.RoomTbl(5, 1, i) = 3;
    }
    st.RoomCnt(1) = 1001;
  }
};

void BM_WallOnAFullFloor(benchmark::State& state) {
  Rig r(2999);
  r.st.CurCmd = 3;
  r.st.CurPtKind = 1;
  r.st.PtX(1) = 0;
  // y = 1000 lies between the filled rows at 960 and 1008.
  r.st.PtY(1) = 1000;
  r.st.PickX = 96;
  r.st.PickY = 1000;
  for (auto _ : state) {
    hx::HeimInput(r.cx);
    // Setting the count back to 3000 each round means every round starts from the same 2999 filled
    // elements.
    r.st.PlanElemCnt(1) = 3000;
  }
}
BENCHMARK(BM_WallOnAFullFloor);

void BM_PointDeletionScan(benchmark::State& state) {
  Rig r(3000);
  r.st.CurCmd = 40;
  r.st.CurPtKind = 0;
  // Every filled coordinate is 0 or more, so this pick lies left of and below all of them.
  r.st.PickX = -500;
  r.st.PickY = -500;
  for (auto _ : state) hx::HeimInput(r.cx);
}
BENCHMARK(BM_PointDeletionScan);

void BM_MirrorFullFloor(benchmark::State& state) {
  Rig r(3000);
  r.st.CurCmd = 44;
  for (auto _ : state) hx::HeimInput(r.cx);
}
BENCHMARK(BM_MirrorFullFloor);

void BM_CopyFullFloor(benchmark::State& state) {
  Rig r(3000);
  r.ui.answer = QStringLiteral("2");
  for (auto _ : state) {
    r.st.CurFloor = 1;
    // By the n+1 rule, a count of 1 marks floor 2 empty, so each round copies into an empty floor.
    r.st.PlanElemCnt(2) = r.st.KigoElemCnt(2) = r.st.RoomCnt(2) = 1;
    r.st.CurCmd = 45;
    hx::HeimInput(r.cx);
  }
}
BENCHMARK(BM_CopyFullFloor);

}  // namespace
