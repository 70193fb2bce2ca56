// A floor with empty room and symbol tables, the default wall and module,
// and a canvas that records what the executor draws.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/state.h"
#include "stages/rooms/heyainput.h"
#include "support/scripted_ui.h"

namespace hx::test {

// One call into the executor's view hooks, appended in call order so tests can check both what was
// drawn and the sequence.
struct Drawn {
  char what;  // 'r' room record, 'e' element, 'A' stage view, 'H' full redraw, 'c' croff
  // The value of st.CurStep when the hook fired, not an argument passed by the executor.
  int index;
};

class RoomFixture : public ::testing::Test {
 protected:
  RoomFixture() {
    // Room records have 8 fields per room on floors 1 to 5; the element table also has 8 fields,
    // of which the helpers below read and write only fields 1 to 5.
    st.RoomTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, MaxRooms});
    st.RoomCnt.redim(Range{1, 5});
    st.KigoElemTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, MaxKigoElems});
    st.KigoElemCnt.redim(Range{1, 5});
    // Each count holds the next free slot, so 1 means an empty floor; rooms() and elems() subtract
    // one, and putRoom and putElem write at the count and then raise it.
    for (int f = 1; f <= 5; ++f) st.RoomCnt(f) = 1, st.KigoElemCnt(f) = 1;
    st.KihonSet.redim(Range{1, 15});
    st.KihonSet(8) = 105;
    st.ModuleLen = 1820;
    st.CurStage = 1;
    st.CurFloor = 1;
    // Every hook only records a Drawn entry, so nothing is painted and tests read the drawing
    // order from drawn.
    view.heyaDsp = [this] { drawn.push_back({'r', st.CurStep}); };
    view.kigoElemDsp = [this] { drawn.push_back({'e', st.CurStep}); };
    view.heyaDspA = [this] { drawn.push_back({'A', st.CurStep}); };
    view.heimDsp = [this] { drawn.push_back({'H', st.CurStep}); };
    view.croff = [this] { drawn.push_back({'c', st.CurStep}); };
  }

  // A diagonal input of a room command, corners in plan units.
  void diag(int cmd, double x1, double y1, double x2, double y2) {
    st.CurCmd = static_cast<int16_t>(cmd);
    st.CurPtKind = 2;
    // Corners are given in plan units and stored divided by 10 as canvas points, with the first
    // corner taken as an earlier point and the second as the pick; tests then read the stored
    // records back in plan units, e.g. diag(1, 1920, 1440, 960, 480) stores 960, 480, 1920, 1440.
    st.PtX(1) = static_cast<float>(x1 / 10);
    st.PtY(1) = static_cast<float>(y1 / 10);
    st.PickX = static_cast<float>(x2 / 10);
    st.PickY = static_cast<float>(y2 / 10);
    HeyaInput(st, ui, view);
  }
  // A three-point input, points in plan units.
  void three(int cmd, double x1, double y1, double x2, double y2, double x3, double y3) {
    st.CurCmd = static_cast<int16_t>(cmd);
    // Point kind 3 means two earlier points in PtX and PtY 1 and 2, with the pick as the third.
    st.CurPtKind = 3;
    st.PtX(1) = static_cast<float>(x1 / 10);
    st.PtY(1) = static_cast<float>(y1 / 10);
    st.PtX(2) = static_cast<float>(x2 / 10);
    st.PtY(2) = static_cast<float>(y2 / 10);
    st.PickX = static_cast<float>(x3 / 10);
    st.PickY = static_cast<float>(y3 / 10);
    HeyaInput(st, ui, view);
  }
  void click(int cmd, double x, double y) {
    st.CurCmd = static_cast<int16_t>(cmd);
    // Point kind 0 is a lone click with no earlier points, as command 27 uses in the number tests.
    st.CurPtKind = 0;
    st.PickX = static_cast<float>(x / 10);
    st.PickY = static_cast<float>(y / 10);
    HeyaInput(st, ui, view);
  }

  int rooms(int floor = 1) const { return st.RoomCnt(floor) - 1; }
  int elems(int floor = 1) const { return st.KigoElemCnt(floor) - 1; }
  std::array<int, 8> room(int n, int floor = 1) const {
    std::array<int, 8> r{};
    for (int f = 0; f < 8; ++f) r[static_cast<size_t>(f)] = st.RoomTbl(f + 1, floor, n);
    return r;
  }
  // Fields 1-5 of an element.
  std::array<int, 5> elem(int n, int floor = 1) const {
    std::array<int, 5> e{};
    for (int f = 0; f < 5; ++f) e[static_cast<size_t>(f)] = st.KigoElemTbl(f + 1, floor, n);
    return e;
  }
  // Appends with no capacity or overlap check, so tests can set up tables the input code would
  // refuse; each value is narrowed to int16_t.
  void putRoom(const std::array<int, 8>& r, int floor = 1) {
    const int n = st.RoomCnt(floor);
    for (int f = 0; f < 8; ++f) st.RoomTbl(f + 1, floor, n) = static_cast<int16_t>(r[static_cast<size_t>(f)]);
    st.RoomCnt(floor) = static_cast<int16_t>(n + 1);
  }
  void putElem(const std::array<int, 5>& e, int floor = 1) {
    const int n = st.KigoElemCnt(floor);
    for (int f = 0; f < 5; ++f) st.KigoElemTbl(f + 1, floor, n) = static_cast<int16_t>(e[static_cast<size_t>(f)]);
    st.KigoElemCnt(floor) = static_cast<int16_t>(n + 1);
  }
  // Elements of a kind, in table order.
  std::vector<std::array<int, 5>> elemsOfKind(int kind, int floor = 1) const {
    std::vector<std::array<int, 5>> out;
    for (int i = 1; i <= elems(floor); ++i)
      if (st.KigoElemTbl(5, floor, i) == kind) out.push_back(elem(i, floor));
    return out;
  }
  // Counts boxes whose text matches exactly, ignoring title and style.
  int boxesWith(const QString& text) const {
    int n = 0;
    for (const auto& b : ui.boxes) n += b.text == text ? 1 : 0;
    return n;
  }

  AppState st;
  ScriptedUi ui;
  HeyaView view;
  std::vector<Drawn> drawn;
};

}  // namespace hx::test
