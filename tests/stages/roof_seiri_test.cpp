// Closing up the roof numbers and packing the roof tables.
#include "roof_fixture.h"

namespace hx::test {
namespace {

// Each helper row sits at x = 100 times its position, so a moved row can be told by where it came
// from.
class RoofSeiri : public RoofFixture {
 protected:
  // One roof line and one tile line per roof number (0 = a dead entry).
  void roofs(const std::vector<int>& lineRoofs, const std::vector<int>& tileRoofs, int next) {
    for (size_t i = 0; i < lineRoofs.size(); ++i) {
      const int x = 100 * static_cast<int>(i);
      // The kind code is roof times 100 plus 1 to 3 in turn; for lines {1, 0, 3} this gives 101, 0
      // (dead), 303.
      putLine({x, 0, 4304, x + 50, 0, 4304, lineRoofs[i] == 0 ? 0 : lineRoofs[i] * 100 + 1 + static_cast<int>(i % 3)});
    }
    for (size_t i = 0; i < tileRoofs.size(); ++i) {
      // RoofCnt(2) is one past the last tile row, so each new row goes there and the count then
      // grows by one.
      const int n = st.RoofCnt(2);
      st.RoofAuxTbl(1, n) = static_cast<int16_t>(100 * i);
      st.RoofAuxTbl(7, n) = static_cast<int16_t>(tileRoofs[i]);
      st.RoofAuxTbl(8, n) = 1;
      st.RoofCnt(2) = static_cast<int16_t>(n + 1);
    }
    // RoofCnt(3) is the next roof number to hand out, one above the highest in use.
    st.RoofCnt(3) = static_cast<int16_t>(next);
  }
  // Rows are numbered from 1, and RoofCnt(1) is one past the last one in use.
  std::vector<int> lineCodes() const {
    std::vector<int> v;
    for (int i = 1; i < st.RoofCnt(1); ++i) v.push_back(st.RoofLineTbl(7, i));
    return v;
  }
  std::vector<int> tileRoofs() const {
    std::vector<int> v;
    for (int i = 1; i < st.RoofCnt(2); ++i) v.push_back(st.RoofAuxTbl(7, i));
    return v;
  }
};

// In the first case, roofs 3 and 4 become 2 and 3, so 303 and 401 turn into 203 and 301, and the
// next number drops from 5 to 4.
TEST_F(RoofSeiri, NumbersClosedUpAndTablesPacked) {
  const struct {
    const char* name;
    std::vector<int> lines, tiles;
    int next;
    std::vector<int> wantLines, wantTiles;
    int wantNext;
  } cases[] = {
      {"roof 2 of 4 deleted", {1, 0, 3, 4, 0}, {1, 0, 3, 4, 4}, 5, {101, 203, 301}, {1, 2, 3, 3}, 4},
      {"roofs 1, 3, 5 in use", {1, 3, 5}, {5, 3, 1}, 6, {101, 202, 303}, {3, 2, 1}, 4},
      {"the highest deleted", {1, 2, 0, 0}, {1, 2, 0}, 4, {101, 202}, {1, 2}, 3},
      {"the only roof deleted", {0, 0}, {0}, 2, {}, {}, 1},
      // A tile line whose roof has no line left keeps its number.
      {"orphan tile line", {1, 3}, {2, 3}, 4, {101, 202}, {2, 2}, 3},
      {"nothing to do", {1, 2}, {1, 2}, 3, {101, 202}, {1, 2}, 3},
  };
  for (const auto& c : cases) {
    init();
    roofs(c.lines, c.tiles, c.next);
    YaneSeiri(st);
    EXPECT_EQ(lineCodes(), c.wantLines) << c.name;
    EXPECT_EQ(tileRoofs(), c.wantTiles) << c.name;
    EXPECT_EQ(st.RoofCnt(3), c.wantNext) << c.name;
    // Everything from the new counters on is zero.
    for (int i = st.RoofCnt(1); i <= static_cast<int>(c.lines.size()) + 1; ++i)
      for (int f = 1; f <= 9; ++f) EXPECT_EQ(st.RoofLineTbl(f, i), 0) << c.name << " line " << i;
    // The check runs one row beyond the old size, so a row left over past the new end is caught.
    for (int i = st.RoofCnt(2); i <= static_cast<int>(c.tiles.size()) + 1; ++i)
      for (int f = 1; f <= 9; ++f) EXPECT_EQ(st.RoofAuxTbl(f, i), 0) << c.name << " tile " << i;
  }
}

TEST_F(RoofSeiri, LinesMoveWithAllTheirFieldsButField10) {
  // Row 1 is dead, so row 2 (code 202, x = 100) must move down to row 1 as roof 1, giving code
  // 102.
  roofs({0, 2}, {}, 3);
  st.RoofLineTbl(10, 1) = 77;
  st.RoofLineTbl(10, 2) = 88;
  st.RoofLineTbl(8, 2) = 4552;
  YaneSeiri(st);
  EXPECT_EQ(st.RoofCnt(1), 2);
  EXPECT_EQ(st.RoofLineTbl(1, 1), 100);
  EXPECT_EQ(st.RoofLineTbl(4, 1), 150);
  EXPECT_EQ(st.RoofLineTbl(7, 1), 102);
  EXPECT_EQ(st.RoofLineTbl(8, 1), 4552);
  EXPECT_EQ(st.RoofLineTbl(10, 1), 77);
  EXPECT_EQ(st.RoofLineTbl(10, 2), 88);
}

// With every row used and none to delete, the count must stay one past the end.
TEST_F(RoofSeiri, FullTablesPackWithoutWritingPastTheEnd) {
  for (int i = 1; i <= MaxRoofLines; ++i) putLine({0, 0, 4304, 960, 0, 4304, 101});
  st.RoofCnt(3) = 2;
  YaneSeiri(st);
  EXPECT_EQ(st.RoofCnt(1), MaxRoofLines + 1);
  EXPECT_EQ(st.RoofCnt(3), 2);
}

}  // namespace
}  // namespace hx::test
