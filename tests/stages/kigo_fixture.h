// A floor for the CG symbol stage: default basic settings, a scripted UI, a
// program folder of its own and a view that records what the executor drew.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <array>
#include <vector>

#include "app/startup.h"
#include "app/state.h"
#include "base/fileio.h"
#include "plan/cgkfile.h"
#include "stages/cgsymbols/kigoinput.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx::test {

class KigoFixture : public ::testing::Test {
 protected:
  KigoFixture() {
    initPlanTables(st);
    resetPanelTables(st);
    st.KihonSet(1) = 500;
    for (int f = 1; f <= 5; ++f) st.KihonSet(f + 1) = int16_t(3000 * f);
    st.KihonSet(9) = 2;
    st.ModuleLen = 1820;
    st.CurStage = 3;
    st.CurFloor = 1;
    st.AppDir = dir.stored();
    st.PanelPic = st.AppDir + QStringLiteral("CG部品\\外壁\\壁08-1.bmp");
    heights(3500, 3500, 500, 500);
    view.kigoElemDsp = [this] { drawn.push_back({'K', st.CurStep}); };
    view.panelDsp = [this] { drawn.push_back({'P', st.CurStep}); };
    view.heimDsp = [this] { drawn.push_back({'H', st.CurStep}); };
    view.croff = [this] { drawn.push_back({'C', st.CurStep}); };
    view.settle = [this] { drawn.push_back({'S', st.CurStep}); };
  }

  struct Drawn {
    char what;
    int index;
    bool operator==(const Drawn&) const = default;
  };

  void heights(int h1, int h2, int l1, int l2) {
    st.KigoOpt(1) = int16_t(h1), st.KigoOpt(2) = int16_t(h2), st.KigoOpt(3) = int16_t(l1), st.KigoOpt(4) = int16_t(l2);
  }
  // Runs the executor for a command with points in canvas units: the first
  // two go to PtX / PtY, the last to PickX / PickY.
  void run(int cmd, int ptKind, std::initializer_list<std::pair<double, double>> pts) {
    st.CurCmd = int16_t(cmd);
    st.CurPtKind = int16_t(ptKind);
    int i = 0;
    const int n = int(pts.size());
    for (const auto& p : pts) {
      ++i;
      if (i == n) {
        st.PickX = float(p.first), st.PickY = float(p.second);
      } else {
        st.PtX(i) = float(p.first), st.PtY(i) = float(p.second);
      }
    }
    KigoInput(st, ui, view);
  }
  // Adds a symbol element; returns its index.
  int elem(int x1, int y1, int x2, int y2, int kind, int floor = 1) {
    const int n = st.KigoElemCnt(floor);
    const std::array<int, 5> v{x1, y1, x2, y2, kind};
    for (int k = 0; k < 5; ++k) st.KigoElemTbl(k + 1, floor, n) = int16_t(v[size_t(k)]);
    st.KigoElemCnt(floor) = int16_t(n + 1);
    return n;
  }
  std::array<int, 8> elemAt(int n, int floor = 1) const {
    std::array<int, 8> v{};
    for (int k = 0; k < 8; ++k) v[size_t(k)] = st.KigoElemTbl(k + 1, floor, n);
    return v;
  }
  // Adds a CG panel with fields 1-4 and its kind; returns its index.
  int panel(float x1, float y1, float x2, float y2, int kind, int floor = 1) {
    const int n = st.CgPanelCnt(floor) + 1;
    st.CgPanelTbl(1, floor, n) = x1, st.CgPanelTbl(2, floor, n) = y1;
    st.CgPanelTbl(3, floor, n) = x2, st.CgPanelTbl(4, floor, n) = y2;
    st.CgPanelTbl(9, floor, n) = float(kind);
    st.CgPanelCnt(floor) = int16_t(n);
    return n;
  }
  std::array<float, 10> panelAt(int n, int floor = 1) const {
    std::array<float, 10> v{};
    for (int k = 0; k < 10; ++k) v[size_t(k)] = st.CgPanelTbl(k + 1, floor, n);
    return v;
  }
  int count(char what) const {
    int c = 0;
    for (const Drawn& d : drawn) c += d.what == what;
    return c;
  }

  TempDir dir;
  AppState st;
  ScriptedUi ui;
  KigoView view;
  std::vector<Drawn> drawn;
};

// A "MULPDAT.qzk" of four name records and the records of symbol 1: `rows`
// of seven fields each, 18 to a record.
inline QByteArray mulpFile(const std::vector<std::array<int16_t, 7>>& rows) {
  QByteArray b(256 * 14, '\0');
  for (size_t r = 0; r < rows.size(); ++r) {
    const int rec = 4 + int(r / 18);
    const int at = rec * 256 + int(r % 18) * 14;
    for (int f = 0; f < 7; ++f) putI16(b, at + 2 * f, rows[r][size_t(f)]);
  }
  return b;
}

}  // namespace hx::test
