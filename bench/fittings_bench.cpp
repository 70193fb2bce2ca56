// The fittings executor on a full floor: one click that picks an opening
// among 3000 plan elements, stores its setting and draws it again, for an
// exterior setting (with the interior-side test over 1000 rooms) and for a
// registered fitting (with the catalogue names read afresh).
#include <benchmark/benchmark.h>

#include <QFileInfo>

#include "quiet_ui.h"
#include "app/startup.h"
#include "app/state.h"
#include "platform/imagepicturebox.h"
#include "stages/fittings/fitstage.h"
#include "stages/fittings/tateguinput.h"
#include "base/paths.h"

namespace {

struct Floor {
  hx::AppState st;
  hx::bench::QuietUi ui;
  hx::ImagePictureBox pic{1200, 900};
  int16_t last = 0;

  Floor() {
    hx::initPlanTables(st);
    st.KihonSet(1) = 500;
    st.KihonSet(8) = 105;
    st.CurStage = 2;
    st.CurFloor = 1;
    // The program folder beside the benchmark, with the shipped catalogue.
    st.AppDir = hx::storedPath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()) + u'\\';
    pic.setScale(0, 0, 2000, 1500);
    // Walls and openings over 20 x 20 modules; the opening clicked is the last.
    for (int i = 1; i <= hx::MaxPlanElems; ++i) {
      const int x = (i % 40) * 480, y = (i / 40) * 240;
      const int16_t kind = i % 4 == 0 ? 1 : i % 4 == 1 ? 2 : i % 4 == 2 ? 4 : 6;
      const int16_t v[8] = {int16_t(x), int16_t(y), int16_t(x + 400), int16_t(y), kind, 2000, 0, 0};
      for (int k = 0; k < 8; ++k) st.PlanElemTbl(k + 1, 1, i) = v[k];
    }
    st.PlanElemCnt(1) = hx::MaxPlanElems + 1;
    for (int i = 1; i <= hx::MaxRooms; ++i) {
      const int x = (i % 40) * 480, y = (i / 40) * 480 + 19200;
      const int16_t r[8] = {int16_t(x), int16_t(y), int16_t(x + 400), int16_t(y + 400), 2, 0, 0, 11};
      for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, 1, i) = r[k];
    }
    st.RoomCnt(1) = hx::MaxRooms + 1;
    // The last opening: a sash no other opening overlaps.
    last = hx::MaxPlanElems - 3;
    st.PickX = static_cast<float>((st.PlanElemTbl(1, 1, last) + 200) / 10.0);
    st.PickY = static_cast<float>(st.PlanElemTbl(2, 1, last) / 10.0);
    st.FormTategu.Check1 = {1, 0, 0, 1, 0, 0, 0};
    st.FormTategu.Label5 = {QStringLiteral("05"), QStringLiteral("03")};
  }
};

void BM_FittingClick(benchmark::State& state) {
  Floor fl;
  fl.st.CurCmd = static_cast<int16_t>(state.range(0));
  const hx::TateguView view = hx::fittingsStageView(fl.st, fl.pic, fl.ui);
  for (auto _ : state) {
    hx::TateguInput(fl.st, fl.ui, view);
    benchmark::DoNotOptimize(fl.st.PlanElemTbl(6, 1, fl.last));
  }
  if (fl.st.PlanElemTbl(7, 1, fl.last) == 0) state.SkipWithError("nothing was set");
}
BENCHMARK(BM_FittingClick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
