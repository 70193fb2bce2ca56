// A plan with empty roof tables of full size, the default basic settings, no
// rooms, and hooks that record the roof lines and tile lines as drawn.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/state.h"
#include "stages/roof/roofengine.h"
#include "support/scripted_ui.h"

namespace hx::test {

using Pt = std::array<int, 2>;  // plan units

// A line as (x1, y1, h1, x2, y2, h2, field 7).
using LineRow = std::array<int, 7>;
using TileRow = std::array<int, 6>;

class RoofFixture : public ::testing::Test {
 protected:
  RoofFixture() { init(); }

  // A fresh plan, also for the next case of a table.
  void init() {
    drawnLines.clear();
    drawnTiles.clear();
    ui.boxes.clear();
    st.CurPtKind = 0;
    st.CurStep = 0;
    st.RoofLineTbl.redim(Range{1, 10}, Range{1, MaxRoofLines});
    st.RoofAuxTbl.redim(Range{1, 9}, Range{1, MaxTileLines});
    st.RoofCnt.redim(Range{1, 3});
    for (int i = 1; i <= 3; ++i) st.RoofCnt(i) = 1;
    st.RoomTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, MaxRooms});
    st.RoomCnt.redim(Range{1, 5});
    for (int f = 1; f <= 5; ++f) st.RoomCnt(f) = 1;
    st.KihonSet.redim(Range{1, 15});
    st.KihonSet(1) = 500;
    for (int i = 2; i <= 6; ++i) st.KihonSet(i) = static_cast<int16_t>(3000 * (i - 1));
    st.KihonSet(9) = 3;
    st.ModuleLen = 1820;
    st.CurFloor = 1;
    st.CurStage = 4;
    resetRoofWork(st);
    hooks.yaneLine = [this] { drawnLines.push_back(st.CurStep); };
    hooks.tileLine = [this](int x1, int y1, int x2, int y2) { drawnTiles.push_back({x1, y1, x2, y2}); };
  }

  RoofEngine engine() { return RoofEngine(st, ui, hooks); }

  // The polygon as the canvas hands it: canvas units, the first point again last.
  static std::vector<QPointF> poly(const std::vector<Pt>& pts, bool close = true) {
    std::vector<QPointF> v;
    for (const Pt& p : pts) v.emplace_back(p[0] / 10.0, p[1] / 10.0);
    if (close) v.emplace_back(pts.front()[0] / 10.0, pts.front()[1] / 10.0);
    return v;
  }
  static QPointF at(int x, int y) { return QPointF(x / 10.0, y / 10.0); }

  static RoofFaceParams sloped(float ref, float slope, RoofBase base = RoofBase::Eave,
                               int16_t dir = tiledir::Square) {
    RoofFaceParams p;
    p.base = base;
    p.refLevel = ref;
    p.slope = slope;
    p.overhang = base == RoofBase::Eave ? 600 : 1;
    p.eaveHeight = 3000;
    p.tileDir = dir;
    return p;
  }

  std::vector<LineRow> lines() const {
    std::vector<LineRow> v;
    for (int i = 1; i < st.RoofCnt(1); ++i) {
      const auto& t = st.RoofLineTbl;
      v.push_back({t(1, i), t(2, i), t(3, i), t(4, i), t(5, i), t(6, i), t(7, i)});
    }
    return v;
  }
  std::vector<TileRow> tiles() const {
    std::vector<TileRow> v;
    for (int i = 1; i < st.RoofCnt(2); ++i) {
      const auto& t = st.RoofAuxTbl;
      v.push_back({t(1, i), t(2, i), t(3, i), t(4, i), t(5, i), t(6, i)});
    }
    return v;
  }
  // Puts a roof line straight into the table.
  void putLine(const LineRow& l, int overFloor = 6001, int eave = 3000) {
    const int n = st.RoofCnt(1);
    for (int f = 0; f < 6; ++f) st.RoofLineTbl(f + 1, n) = static_cast<int16_t>(l[static_cast<size_t>(f)]);
    st.RoofLineTbl(7, n) = static_cast<int16_t>(l[6]);
    st.RoofLineTbl(8, n) = static_cast<int16_t>(overFloor);
    st.RoofLineTbl(9, n) = static_cast<int16_t>(eave);
    st.RoofCnt(1) = static_cast<int16_t>(n + 1);
  }
  void putRoom(int floor, int x1, int y1, int x2, int y2, int kind = 3, int x3 = 0, int y3 = 0, int no = 1) {
    const int n = st.RoomCnt(floor);
    const int v[8] = {x1, y1, x2, y2, kind, x3, y3, no};
    for (int f = 0; f < 8; ++f) st.RoomTbl(f + 1, floor, n) = static_cast<int16_t>(v[f]);
    st.RoomCnt(floor) = static_cast<int16_t>(n + 1);
  }
  int kindOf(int line) const { return st.RoofLineTbl(7, line) % 100; }

  AppState st;
  ScriptedUi ui;
  RoofDrawHooks hooks;
  std::vector<int> drawnLines;
  std::vector<std::array<int, 4>> drawnTiles;
};

}  // namespace hx::test
