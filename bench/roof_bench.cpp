// The roof stage's geometry on a full plan: one sloped face of 20 clicks on a
// floor that already holds 280 roof lines and 1400 tile lines, and the edge
// kinds of 500 roof lines derived again over 1000 rooms on each of two floors.
// Its clicks and redraw on a floor holding 500 roof lines and 1499 tile
// lines: a content pick and a deletion pick that meet no line (every line
// looked at), a click taken by a snap point, the roof stage's full redraw.
#include <benchmark/benchmark.h>

#include <QPointF>
#include <memory>
#include <vector>

#include "quiet_ui.h"
#include "app/state.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "platform/imagepicturebox.h"
#include "app/startup.h"
#include "plan/cgkfile.h"
#include "platform/mainframe.h"
#include "stages/roof/roofengine.h"
#include "stages/roof/roofstage.h"
#include "stages/roof/yanepanel.h"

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

// The roof stage on a canvas of a 1280 x 1024 main window, its floor full.
struct StageRig {
  hx::AppState st;
  hx::MainFrame frame;
  hx::bench::QuietUi ui;
  hx::PlanCanvas canvas{st, frame, ui, std::make_unique<hx::ImagePictureBox>()};
  hx::PlanDraw draw{st, canvas.pic()};
  StageRig() {
    hx::initPlanTables(st);
    hx::resetPanelTables(st);
    sizeTables(st);
    draw.frame = &frame;
    draw.ui = &ui;
    hx::attachPlanDraw(canvas, draw);
    hx::attachRoofStage(canvas, st, ui, frame);
    canvas.SakuzOpen(1280 * 15, 1024 * 15);
    canvas.ZoomAll();
    // 125 hipped roofs of four lines and 1499 tile lines, spread over the plan.
    int n = 1;
    for (int r = 1; r <= 125; ++r) {
      const int ox = -9000 + ((r - 1) % 25) * 960, oy = -4000 + ((r - 1) / 25) * 1440;
      const int v[4][7] = {{ox, oy, 4304, ox + 800, oy, 4304, r * 100 + 1},
                           {ox + 800, oy, 4304, ox + 800, oy + 800, 4304, r * 100 + 2},
                           {ox, oy + 800, 4000, ox + 800, oy + 800, 4000, r * 100 + 3},
                           {ox, oy, 4304, ox + 400, oy + 400, 4100, r * 100 + 4}};
      for (const auto& l : v) {
        for (int k = 0; k < 7; ++k) st.RoofLineTbl(k + 1, n) = static_cast<int16_t>(l[k]);
        st.RoofLineTbl(8, n) = 6001;
        st.RoofLineTbl(9, n) = 3500;
        ++n;
      }
    }
    st.RoofCnt(1) = static_cast<int16_t>(n);
    for (int i = 1; i <= hx::MaxTileLines - 1; ++i) {
      const int r = (i - 1) % 125 + 1;
      const int ox = -9000 + ((r - 1) % 25) * 960, oy = -4000 + ((r - 1) / 25) * 1440;
      const int x = ox + 60 + ((i - 1) / 125) * 60;
      const int16_t v[9] = {static_cast<int16_t>(x), static_cast<int16_t>(oy + 30), 4300, static_cast<int16_t>(x),
                            static_cast<int16_t>(oy + 770), 4010, static_cast<int16_t>(r), 1, 3500};
      for (int k = 0; k < 9; ++k) st.RoofAuxTbl(k + 1, i) = v[k];
    }
    st.RoofCnt(2) = hx::MaxTileLines;
    st.RoofCnt(3) = 126;
    hx::YanePanel(st, frame, ui, {}).formLoad();
  }
  // One completed click of a one-point command at (x, y), canvas units.
  void click(int16_t cmd, float x, float y) {
    st.CurCmd = cmd;
    st.CurPtKind = 0;
    st.PickX = x;
    st.PickY = y;
    canvas.Picture3MouseDown(1);
  }
};

void BM_RoofPickMissingEveryLine(benchmark::State& state) {
  StageRig rig;
  const auto cmd = static_cast<int16_t>(state.range(0));  // 7 content, 8 deletion
  for (auto _ : state) {
    rig.click(cmd, 1500, 1200);
    benchmark::DoNotOptimize(rig.st.ReqMode);
  }
  if (rig.st.RoofCnt(1) != 501) state.SkipWithError("a line was picked");
}
BENCHMARK(BM_RoofPickMissingEveryLine)->Arg(7)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_RoofSnapClick(benchmark::State& state) {
  StageRig rig;
  // 100 snap points; the click is taken by the last one and shows the
  // content of the line through it.
  for (int i = 1; i <= hx::RoofPtSlots; ++i) {
    rig.st.RoofPt(1, i) = static_cast<int16_t>(-9000 + ((i - 1) % 25) * 960 + 800);
    rig.st.RoofPt(2, i) = static_cast<int16_t>(-4000 + ((i - 1) / 25) * 1440 + 400);
  }
  const float x = rig.st.RoofPt(1, 100) / 10.0f + 5, y = rig.st.RoofPt(2, 100) / 10.0f - 5;
  for (auto _ : state) {
    rig.click(7, x, y);
    benchmark::DoNotOptimize(rig.st.ReqMode);
  }
  if (rig.st.ReqMode == 0) state.SkipWithError("no line picked");
}
BENCHMARK(BM_RoofSnapClick)->Unit(benchmark::kMicrosecond);

void BM_RoofStageRedraw(benchmark::State& state) {
  StageRig rig;
  for (auto _ : state) {
    rig.canvas.HeimDsp();
    benchmark::DoNotOptimize(rig.st.CurStep);
  }
  state.counters["px_w"] = rig.canvas.pic().widthPx();
  state.counters["px_h"] = rig.canvas.pic().heightPx();
}
BENCHMARK(BM_RoofStageRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
