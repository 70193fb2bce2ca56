// The edge kinds of the whole roof plan after a roof input: walls of the
// storey beside a line, ridges that do not stand above their neighbours,
// hips against valleys.
#include "roof_fixture.h"

namespace hx::test {
namespace {

class RoofKinds : public RoofFixture {};

const std::vector<Pt> Rect = {{0, 0}, {1920, 0}, {1920, 960}, {0, 960}};

TEST_F(RoofKinds, RidgeAgainstAnUpperFloorRoomBecomesWallSide) {
  // Lean-to on floor 1: eave at 3500 mm (storey 1), ridge at 4228 mm (storey 2).
  putRoom(2, 0, 960, 1920, 1920);
  putRoom(1, 0, 1000, 1920, 1920, 6);  // a porch of floor 1 does not count
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(Rect), at(960, 0)), FaceResult::Stored);
  e.YaneKindSet();
  EXPECT_EQ(kindOf(1), 1);
  EXPECT_EQ(kindOf(2), 2);
  EXPECT_EQ(kindOf(3), 6);
  EXPECT_EQ(kindOf(4), 2);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(st.RoofLineTbl(7, i) / 100, 1);
}

TEST_F(RoofKinds, VergeBesideARoomOfItsStorey) {
  // Verge from 3500 to 4228 mm: judged at 3868 mm, storey 2.
  putRoom(2, 1920, 0, 2880, 960);
  RoofEngine e = engine();
  ASSERT_EQ(e.YaneMen(sloped(4304, 0.4f), poly(Rect), at(960, 0)), FaceResult::Stored);
  e.YaneKindSet();
  EXPECT_EQ(kindOf(2), 7);
  EXPECT_EQ(kindOf(4), 2);
  EXPECT_EQ(kindOf(3), 3) << "a ridge above both verges stays";
  // The room gone, the next pass gives the verge back.
  st.RoomCnt(2) = 1;
  e.YaneKindSet();
  EXPECT_EQ(kindOf(2), 2);
}

TEST_F(RoofKinds, WallTestByStoreyAndRoomKind) {
  const struct {
    const char* name;
    int code;           // height code of the level line (0,0)-(960,0)
    int floor, kind;    // the room beside it
    int roomNo;
    int want;
  } cases[] = {
      {"3500 mm is storey 1", 4304, 1, 3, 1, 6},
      {"3500 mm is not storey 2", 4304, 2, 3, 1, 1},
      {"1001 mm is storey 1", 5622, 1, 3, 1, 6},
      {"999 mm is below twice the foundation", 5623, 1, 3, 1, 1},
      {"porch", 4304, 1, 6, 1, 1},
      {"balcony", 4304, 1, 18, 1, 1},
      {"polygon form", 4304, 1, 103, 1, 1},
      {"empty room", 4304, 1, 0, 1, 1},
      {"above the top floor", -5000, 3, 3, 1, 1},
  };
  for (const auto& c : cases) {
    init();
    putRoom(c.floor, 0, 0, 960, 960, c.kind, 0, 0, c.roomNo);
    putLine({0, 0, c.code, 960, 0, c.code, 101});
    RoofEngine e = engine();
    e.YaneKindSet();
    EXPECT_EQ(kindOf(1), c.want) << c.name;
  }
}

TEST_F(RoofKinds, TriangleRoomBesideALine) {
  putRoom(1, 0, 0, 960, 0, 3, 480, -480, 10001);
  putLine({0, 0, 4304, 960, 0, 4304, 101});
  RoofEngine e = engine();
  EXPECT_EQ(e.KabeCheck(1), 1);
}

TEST(RoofSankakuIn, InsideSidesAndThirdCorner) {
  const struct {
    int px, py;
    bool in;
  } cases[] = {{100, 100, true}, {480, 0, true}, {0, 480, true}, {0, 960, false}, {900, 900, false}, {-10, 10, false}};
  for (const auto& c : cases) EXPECT_EQ(SankakuIn(0, 0, 960, 0, 0, 960, c.px, c.py), c.in) << c.px << "," << c.py;
}

TEST_F(RoofKinds, KindsSixAndDeletedAreLeftAlone) {
  putRoom(1, 0, -960, 960, 960);
  putLine({0, 0, 4304, 960, 0, 4304, 206});
  putLine({0, 100, 4304, 960, 100, 4304, 0});
  putLine({2000, 0, 4304, 2000, 960, 4000, 307});  // no room beside: back to a verge
  RoofEngine e = engine();
  e.RoofAdded = 1;
  e.YaneKindSet();
  EXPECT_EQ(st.RoofLineTbl(7, 1), 206);
  EXPECT_EQ(st.RoofLineTbl(7, 2), 0);
  EXPECT_EQ(st.RoofLineTbl(7, 3), 302);
  EXPECT_EQ(e.RoofAdded, 0);
}

TEST_F(RoofKinds, RidgeTest) {
  const struct {
    const char* name;
    int leftFar;   // height code of the left verge's far end
    int rightKind;
    int want;
  } cases[] = {
      {"above one verge only", 3800, 102, 101},
      {"above a hip at one end", 3800, 104, 103},
      {"above both", 4304, 102, 103},
  };
  for (const auto& c : cases) {
    init();
    putLine({0, 960, 3920, 1920, 960, 3920, 103});
    putLine({0, 0, c.leftFar, 0, 960, 3920, 102});
    putLine({1920, 0, 4304, 1920, 960, 3920, c.rightKind});
    RoofEngine e = engine();
    e.YaneKindSet();
    EXPECT_EQ(st.RoofLineTbl(7, 1), c.want) << c.name;
  }
}

TEST_F(RoofKinds, RidgeEndMeetingNothingDoesNotStandAbove) {
  // Roof 1: a ridge whose search finds far ends at 6000.
  putLine({0, 0, 3000, 960, 0, 3000, 103});
  putLine({0, 0, 3000, 0, 960, 6000, 102});
  putLine({960, 0, 3000, 960, 960, 6000, 102});
  // Roof 2: end 1 of its ridge meets nothing, end 2 a verge it stands above.
  putLine({5000, 0, 3000, 6000, 0, 3000, 203});
  putLine({6000, 0, 3000, 6000, 960, 4000, 202});
  RoofEngine e = engine();
  e.YaneKindSet();
  EXPECT_EQ(st.RoofLineTbl(7, 1), 103);
  EXPECT_EQ(st.RoofLineTbl(7, 4), 201);
}

TEST_F(RoofKinds, HipAndValleyTest) {
  const struct {
    const char* name;
    LineRow other;  // the line at the hip's lower end (0, 0)
    int hipKind, want;
  } cases[] = {
      {"acute, against an eave", {0, 0, 4000, 1920, 0, 4000, 101}, 105, 104},
      {"obtuse, against an eave", {-1920, 0, 4000, 0, 0, 4000, 101}, 104, 105},
      {"obtuse, against a verge", {-1920, 0, 4000, 0, 0, 4000, 102}, 105, 104},
      {"right angle", {0, 0, 4000, 480, -480, 4000, 101}, 105, 104},
      {"other roof: kind kept", {-1920, 0, 4000, 0, 0, 4000, 201}, 104, 104},
      {"other roof: valley kept", {0, 0, 4000, 1920, 0, 4000, 201}, 105, 105},
      {"heights 10 apart do not meet", {-1920, 0, 3990, 0, 0, 3990, 101}, 104, 104},
  };
  for (const auto& c : cases) {
    init();
    // Upper end first in the table: the test puts the lower end first itself.
    putLine({480, 480, 3760, 0, 0, 4000, c.hipKind});
    putLine(c.other);
    RoofEngine e = engine();
    e.YaneKindSet();
    EXPECT_EQ(st.RoofLineTbl(7, 1), c.want) << c.name;
  }
}

}  // namespace
}  // namespace hx::test
