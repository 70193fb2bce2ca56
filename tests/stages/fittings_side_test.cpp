// The interior side of an opening: a probe point off its middle and the
// rooms of the floor.
#include "fittings_fixture.h"
#include "stages/fittings/tateguside.h"

namespace hx::test {
namespace {

using Room = std::array<int, 8>;

struct SideCase {
  const char* what;
  std::array<int, 5> opening;  // x1 y1 x2 y2 kind
  std::vector<Room> rooms;
  int want;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.what; }

class TateguSideTest : public FittingFixture, public ::testing::WithParamInterface<SideCase> {};

TEST_P(TateguSideTest, FindsARoomOnTheProbeSide) {
  const SideCase& c = GetParam();
  for (const Room& r : c.rooms) room(r);
  const auto& o = c.opening;
  const int e = elem(o[0], o[1], o[2], o[3], o[4]);
  EXPECT_EQ(TateguSide(st, e), c.want) << c.what;
}

// A room of kind 2 (洋室) below the horizontal wall y = 960, x 0-960.
const Room Below{0, 960, 960, 1920, 2, 0, 0, 11};
const Room Above{0, 0, 960, 960, 2, 0, 0, 11};

INSTANTIATE_TEST_SUITE_P(
    Table, TateguSideTest,
    ::testing::Values(
        SideCase{"room below a horizontal opening", {0, 960, 960, 960, 2}, {Below}, 1},
        SideCase{"room above only", {0, 960, 960, 960, 2}, {Above}, 0},
        SideCase{"no rooms", {0, 960, 960, 960, 2}, {}, 0},
        SideCase{"vertical, room to the left", {960, 0, 960, 960, 2}, {{0, 0, 960, 960, 1, 0, 0, 0}}, 1},
        SideCase{"vertical, room to the right only", {960, 0, 960, 960, 2}, {{960, 0, 1920, 960, 1, 0, 0, 0}}, 0},
        SideCase{"porch below", {0, 960, 960, 960, 2}, {{0, 960, 960, 1920, 6, 0, 0, 0}}, 0},
        SideCase{"balcony below", {0, 960, 960, 960, 2}, {{0, 960, 960, 1920, 18, 0, 0, 0}}, 0},
        SideCase{"a deleted record", {0, 960, 960, 960, 2}, {{0, 960, 960, 1920, 0, 0, 0, 0}}, 0},
        SideCase{"a stair tread record", {0, 960, 960, 960, 2}, {{0, 960, 960, 1920, 10101, 0, 0, 0}}, 0},
        SideCase{"porch first, then a room", {0, 960, 960, 960, 2}, {{0, 960, 960, 1920, 6, 0, 0, 0}, Below}, 1},
        SideCase{"probe on the room's edge", {0, 960, 960, 960, 2}, {{0, 1060, 960, 1920, 2, 0, 0, 0}}, 1},
        SideCase{"probe just outside", {0, 960, 960, 960, 2}, {{0, 1061, 960, 1920, 2, 0, 0, 0}}, 0},
        SideCase{"bay window, room 20 units off", {0, 960, 960, 960, 302}, {{0, 1160, 960, 1920, 2, 0, 0, 0}}, 1},
        SideCase{"ordinary sash, room 20 units off", {0, 960, 960, 960, 2}, {{0, 1160, 960, 1920, 2, 0, 0, 0}}, 0},
        // Triangle rooms: (0, 960) (960, 960) (480, 1920); the probe (480, 1060).
        SideCase{"triangle holding the probe", {0, 960, 960, 960, 2}, {{0, 960, 960, 960, 2, 480, 1920, 10011}}, 1},
        SideCase{"probe on the third vertex", {0, 960, 960, 960, 2}, {{0, 960, 960, 960, 2, 480, 1060, 10011}}, 0},
        SideCase{"triangle beside the probe", {0, 960, 960, 960, 2}, {{960, 960, 1920, 960, 2, 1440, 1920, 10000}}, 0},
        // A slanted opening (0, 0)-(960, 960): the probe lies off the middle
        // towards growing y, at (409, 551).
        SideCase{"slanted, room on the probe side", {0, 0, 960, 960, 2}, {{300, 500, 450, 600, 2, 0, 0, 0}}, 1},
        SideCase{"slanted, room on the other side", {0, 0, 960, 960, 2}, {{500, 300, 600, 450, 2, 0, 0, 0}}, 0}),
    [](const ::testing::TestParamInfo<SideCase>& i) { return "case" + std::to_string(i.index); });

TEST(TriangleTest, EdgesCountAndParallelRaysDoNot) {
  // Triangle (0,0) (100,0) (0,100).
  const struct {
    double px, py;
    bool in;
  } cases[] = {{10, 10, true}, {50, 0, true}, {0, 50, true}, {60, 60, false}, {0, 100, false}, {-1, 10, false}};
  for (const auto& c : cases) EXPECT_EQ(inTriangle(c.px, c.py, 0, 0, 100, 0, 0, 100), c.in) << c.px << "," << c.py;
  // The ray from the third vertex parallel to the first edge meets nothing.
  EXPECT_FALSE(inTriangle(50, 100, 0, 0, 100, 0, 0, 100));
}

}  // namespace
}  // namespace hx::test
