// A floor of openings and rooms for the fittings stage, with the shipped
// catalogue in a program folder of its own, a scripted UI and a view that
// records which drawings the executor asked for.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <array>
#include <vector>

#include "app/startup.h"
#include "app/state.h"
#include "stages/fittings/tateguinput.h"
#include "stages/fittings/tgfile.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx::test {

// The catalogue the build generated into the program folder.
inline QByteArray shippedCatalogue() {
  QFile f(QStringLiteral(HALVEX_BUILD_APPDIR "/MUTGDAT.qzk"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FittingFixture : public ::testing::Test {
 protected:
  FittingFixture() {
    initPlanTables(st);
    st.KihonSet(1) = 500;
    st.KihonSet(8) = 105;
    st.ModuleLen = 1820;
    st.CurStage = 2;
    st.CurFloor = 1;
    st.AppDir = dir.stored();
    dir.write(QStringLiteral("MUTGDAT.qzk"), shippedCatalogue());
    view.dspH = [this] { drawn.push_back({'H', st.CurStep}); };
    view.dspE = [this] { drawn.push_back({'E', st.CurStep}); };
    view.dspS = [this] { drawn.push_back({'S', st.CurStep}); };
  }

  struct Drawn {
    char what;
    int index;
    bool operator==(const Drawn&) const = default;
  };

  // Adds a plan element; returns its index.
  int elem(int x1, int y1, int x2, int y2, int kind, int f6 = 0, int f7 = 0, int f8 = 0, int floor = 1) {
    const int n = st.PlanElemCnt(floor);
    const std::array<int, 8> v{x1, y1, x2, y2, kind, f6, f7, f8};
    for (int k = 0; k < 8; ++k) st.PlanElemTbl(k + 1, floor, n) = static_cast<int16_t>(v[static_cast<size_t>(k)]);
    st.PlanElemCnt(floor) = static_cast<int16_t>(n + 1);
    return n;
  }
  // Adds a room record (fields 1-8).
  void room(const std::array<int, 8>& r, int floor = 1) {
    const int n = st.RoomCnt(floor);
    for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, floor, n) = static_cast<int16_t>(r[static_cast<size_t>(k)]);
    st.RoomCnt(floor) = static_cast<int16_t>(n + 1);
  }
  std::array<int, 3> setting(int e, int floor = 1) const {
    return {st.PlanElemTbl(6, floor, e), st.PlanElemTbl(7, floor, e), st.PlanElemTbl(8, floor, e)};
  }
  // One click of command `cmd` at a point in plan units.
  void click(int cmd, double x, double y) {
    st.CurCmd = static_cast<int16_t>(cmd);
    st.CurPtKind = 0;
    st.PickX = static_cast<float>(x / 10);
    st.PickY = static_cast<float>(y / 10);
    TateguInput(st, ui, view);
  }
  void heights(const char* h, const char* i) {
    st.FormTategu.Text2 = {QString::fromLatin1(h), QString::fromLatin1(i)};
  }
  void ticks(std::initializer_list<int> boxes) {
    st.FormTategu.Check1.fill(0);
    for (int b : boxes) st.FormTategu.Check1[static_cast<size_t>(b)] = 1;
  }

  TempDir dir;
  AppState st;
  ScriptedUi ui;
  TateguView view;
  std::vector<Drawn> drawn;
};

}  // namespace hx::test
