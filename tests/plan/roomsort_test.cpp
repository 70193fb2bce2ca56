/*
 * Checks HeyaSort, which reorders the room records of each floor by kind and then by number. put
 * writes rooms with a tag in field 1, kind in field 5 and number in field 8, and sets the count
 * one past the last room. tags reads field 1 back in table order, so each case compares the tags
 * against the expected order. Further tests cover which floors are sorted, a floor holding all 80
 * numbers, and that every field moves with its room.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plan/roomsort.h"
#include "plan_fixture.h"

namespace hx {
namespace {

using test::PlanTest;

class RoomSortTest : public PlanTest {
 protected:
  // Rooms of a floor as (kind, number, tag); the tag goes into field 1 so the
  // order can be read back.
  void put(int f, const std::vector<std::array<int, 3>>& rooms) {
    int e = 1;
    for (const auto& r : rooms) {
      st.RoomTbl(1, f, e) = static_cast<int16_t>(r[2]);
      st.RoomTbl(5, f, e) = static_cast<int16_t>(r[0]);
      st.RoomTbl(8, f, e) = static_cast<int16_t>(r[1]);
      ++e;
    }
    // One past the last room, as the table's counts are kept.
    st.RoomCnt(f) = static_cast<int16_t>(e);
  }
  std::vector<int> tags(int f) {
    std::vector<int> t;
    for (int e = 1; e < st.RoomCnt(f); ++e) t.push_back(st.RoomTbl(1, f, e));
    return t;
  }
};

TEST_F(RoomSortTest, OrdersByKindThenNumber) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 3>> rooms;
    std::vector<int> order;
  } cases[] = {
      {"no usable number keeps the order", {{5, 0, 1}, {2, 0, 2}, {3, 95, 3}, {22, 12, 4}}, {1, 2, 3, 4}},
      {"one numbered room regroups everything by kind", {{5, 0, 1}, {2, 0, 2}, {3, 11, 3}, {2, 0, 4}}, {2, 4, 3, 1}},
      {"unnumbered first, then by number; A0 before A1", {{1, 21, 1}, {1, 10, 2}, {1, 0, 3}, {1, 11, 4}}, {3, 2, 4, 1}},
      {"equal numbers keep their order", {{4, 35, 1}, {4, 35, 2}, {4, 31, 3}}, {3, 1, 2}},
      {"a triangle room B2 sorts as B2", {{1, 10022, 1}, {1, 21, 2}, {1, 23, 3}}, {2, 1, 3}},
      {"kind 22, deleted and other kinds go last", {{22, 11, 1}, {0, 11, 2}, {1, 11, 3}, {30, 0, 4}, {21, 11, 5}},
       {3, 5, 1, 2, 4}},
      {"letter index 9 is no number", {{1, 95, 1}, {1, 11, 2}, {1, 91, 3}}, {1, 3, 2}},
  };
  for (const Case& c : cases) {
    put(1, c.rooms);
    HeyaSort(st);
    EXPECT_EQ(tags(1), c.order) << c.what;
  }
}

TEST_F(RoomSortTest, SortsTheFloorsOfThePlanOnly) {
  const std::vector<std::array<int, 3>> rooms = {{2, 0, 1}, {1, 11, 2}};
  // The floors setting decides how many floors are sorted: 2 sorts two, 5 sorts five, and 0 or 6
  // fall back to three.
  for (const auto& [floorsSetting, sorted] : std::vector<std::pair<int, int>>{{2, 2}, {0, 3}, {6, 3}, {5, 5}}) {
    for (int f = 1; f <= 5; ++f) put(f, rooms);
    st.KihonSet(9) = static_cast<int16_t>(floorsSetting);
    HeyaSort(st);
    for (int f = 1; f <= 5; ++f)
      EXPECT_EQ(tags(f), (f <= sorted ? std::vector<int>{2, 1} : std::vector<int>{1, 2}))
          << "floors " << floorsSetting << " floor " << f;
  }
}

// All 80 labels on one floor: a list of 72 labels would lose rooms.
TEST_F(RoomSortTest, SortsAFloorWithEveryLabel) {
  std::vector<std::array<int, 3>> rooms;
  // Numbers 89 down to 10, then one unnumbered room, give 81 rooms and a count of 82.
  for (int n = 89; n >= 10; --n) rooms.push_back({1, n, n});
  rooms.push_back({1, 0, 1});
  put(1, rooms);
  HeyaSort(st);
  std::vector<int> expected{1};
  for (int n = 10; n <= 89; ++n) expected.push_back(n);
  EXPECT_EQ(tags(1), expected);
  EXPECT_EQ(st.RoomCnt(1), 82);
}

TEST_F(RoomSortTest, MovesWholeRecords) {
  put(1, {{3, 12, 7}, {3, 11, 8}});
  // Fields 2–7, skipping the kind in field 5, carry per-room values that must swap along with the
  // tags.
  for (int k = 2; k <= 7; ++k) {
    if (k == 5) continue;
    st.RoomTbl(k, 1, 1) = static_cast<int16_t>(100 + k);
    st.RoomTbl(k, 1, 2) = static_cast<int16_t>(200 + k);
  }
  HeyaSort(st);
  for (int k = 2; k <= 7; ++k) {
    if (k == 5) continue;
    EXPECT_EQ(st.RoomTbl(k, 1, 1), 200 + k);
    EXPECT_EQ(st.RoomTbl(k, 1, 2), 100 + k);
  }
  EXPECT_EQ(st.RoomTbl(8, 1, 1), 11);
}

}  // namespace
}  // namespace hx
