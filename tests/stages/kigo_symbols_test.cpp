// Registered CG symbols: the outline of the set-up run and the placement of
// the rows, scaled to the module and turned.
#include "kigo_fixture.h"
#include "stages/cgsymbols/kigostate.h"

namespace hx::test {
namespace {

class KigoSymbols : public KigoFixture {
 protected:
  KigoSymbols() {
    // Frame (0, 0)-(1000, 500); a box 0-70 high, a line with end values 30
    // and 50 given bottom to top, and a full circle.
    dir.write(QStringLiteral("MULPDAT.qzk"), mulpFile({{0, 0, 0, 1000, 500, 0, 2},
                                                       {100, 100, 0, 300, 400, 70, 2},
                                                       {600, 400, 30, 600, 100, 50, 1},
                                                       {800, 250, 100, 0, 7288, 0, 5}}));
    st.FormKigo.Label3 = QStringLiteral("01ﾃｽﾄ");
  }
  void setup(const char* turn) {
    st.FormKigo.Label4 = QString::fromLatin1(turn);
    run(kigocmd::MulpSetup, st.CurPtKind, {{st.PickX, st.PickY}});
  }
  std::array<float, 4> outline() const { return {st.PtX(1), st.PtX(2), st.PtY(1), st.PtY(2)}; }
};

TEST_F(KigoSymbols, SetUpLeavesTheOutlineOfTheScaledTurnedFrame) {
  struct Case {
    const char* turn;
    std::array<float, 4> outline;  // PtX(1), PtX(2), PtY(1), PtY(2)
  } const cases[] = {
      {"0", {0, 105, 53, 0}},   {"90", {53, 0, 105, 0}}, {"180", {105, 0, 0, 53}},
      {"270", {0, 53, 0, 105}}, {"300", {0, 105, 53, 0}}, {"-90", {0, 105, 53, 0}},
  };
  for (const Case& c : cases) {
    // Leftover points of another command, close together, are no input.
    st.CurPtKind = 1;
    st.PtX(1) = 5, st.PtY(1) = 5, st.PtX(2) = 7, st.PtY(2) = 8;
    st.PickX = 5.5f, st.PickY = 5.5f;
    setup(c.turn);
    EXPECT_EQ(outline(), c.outline) << c.turn;
  }
  EXPECT_EQ(st.KigoElemCnt(1), 1);
  EXPECT_TRUE(ui.boxes.empty());
  // Nothing chosen, or a number past 60: no outline, nothing asked.
  for (const char* label : {"", "61ﾅｲ", "ab"}) {
    st.FormKigo.Label3 = QString::fromUtf8(label);
    setup("0");
    EXPECT_EQ(outline(), (std::array<float, 4>{0, 0, 0, 0})) << label;
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(KigoSymbols, EachClickAsksThenPlacesEveryRowButTheFrame) {
  setup("0");
  st.CurPtKind = 5;
  ui.answers = {mb::No};
  run(kigocmd::MulpPlace, 5, {{100, 200}});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kigoMulpAsk());
  EXPECT_EQ(ui.boxes[0].style, mb::YesNo);
  EXPECT_EQ(st.KigoElemCnt(1), 1);

  ui.answers = {mb::Yes};
  run(kigocmd::MulpPlace, 5, {{100, 200}});
  ASSERT_EQ(st.KigoElemCnt(1), 4);
  // The clicked point is the frame's lower left corner.
  EXPECT_EQ(elemAt(1), (std::array<int, 8>{1105, 1576, 1316, 1892, 14, 0, 70, 1}));
  EXPECT_EQ(elemAt(2), (std::array<int, 8>{1632, 1576, 1632, 1892, 13, 50, 30, 0}));
  EXPECT_EQ(elemAt(3), (std::array<int, 8>{1843, 1734, 105, 0, 7288, 0, 0, 0}));
  EXPECT_EQ(count('K'), 3);
  EXPECT_EQ(st.CurCmd, kigocmd::MulpPlace);

  // Turned 90: a point (x, y) of the frame (0, 0)-(W, H) lands at (y, W - x);
  // the clicked point is the outline's lower right corner.
  setup("90");
  ui.answers = {mb::Yes};
  run(kigocmd::MulpPlace, 5, {{100, 200}});
  ASSERT_EQ(st.KigoElemCnt(1), 7);
  EXPECT_EQ(elemAt(4), (std::array<int, 8>{576, 1688, 892, 1899, 14, 70, 0, 1}));
  EXPECT_EQ(elemAt(5), (std::array<int, 8>{576, 1372, 892, 1372, 13, 50, 30, 0}));
  EXPECT_EQ(elemAt(6), (std::array<int, 8>{734, 1161, 105, 1571, 2575, 0, 0, 0}));
}

TEST_F(KigoSymbols, AFullFloorKeepsTheRowsPlacedBeforeIt) {
  setup("0");
  st.KigoElemCnt(1) = 4499;
  ui.answers = {mb::Yes};
  run(kigocmd::MulpPlace, 5, {{100, 200}});
  EXPECT_EQ(st.KigoElemCnt(1), 4501);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, kigoFullMsg());
  EXPECT_EQ(st.KigoElemTbl(8, 1, 4499), 1);
}

}  // namespace
}  // namespace hx::test
