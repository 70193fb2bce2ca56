// Registered symbols: reading "MUHDAT.qzk", turning and placing a symbol.
#include <gtest/gtest.h>

#include "base/fileio.h"
#include "drawing_support.h"
#include "stages/drawing/heimsymbol.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::DrawingFixture;
using hx::test::TempDir;

namespace {

using Row = std::array<int, 6>;

// Packs a symbol's rows into one 256-byte record with six 16-bit fields per row and 12 bytes per
// row, so field k of row i sits at byte i*12 + k*2 (row 2, field 3 at byte 30); bytes after the
// last row stay zero.
QByteArray record(const std::vector<Row>& rows) {
  QByteArray r(256, '\0');
  for (size_t i = 0; i < rows.size(); ++i)
    for (int k = 0; k < 6; ++k) putI16(r, static_cast<int>(i) * 12 + k * 2, static_cast<int16_t>(rows[i][static_cast<size_t>(k)]));
  return r;
}

// The first row of every symbol; its 960 by 480 extent gives an outline of 96 by 48 canvas units,
// and this row is not placed itself.
const Row Frame{0, 0, 960, 480, 1, 0};

struct DrawingSymbols : DrawingFixture {
  TempDir dir;
  DrawingSymbols() { st.AppDir = dir.stored(); }

  // A file with four name records and the given symbols from number 1.
  void writeFile(const std::vector<std::vector<Row>>& symbols) {
    // Four space-filled name records come first, so symbol n starts at byte (3 + n) * 256, and a
    // file holding one symbol is 5 * 256 bytes long.
    QByteArray bytes(4 * 256, ' ');
    for (const auto& s : symbols) bytes += record(s);
    dir.write(QStringLiteral("MUHDAT.qzk"), bytes);
  }
  // Command 50 loads the symbol whose number leads Label6, turned by Label7, and leaves its
  // outline in points 1 and 2.
  void prepare(const QString& label6, const QString& label7) {
    st.FormHeim.Label6 = label6;
    st.FormHeim.Label7 = label7;
    st.CurCmd = 50;
    HeimInput(cx);
  }
  std::vector<float> outline() const { return {st.PtX(1), st.PtY(1), st.PtX(2), st.PtY(2)}; }
  // The answer is queued for the confirmation box before command 39 places the symbol at the pick.
  void place(float x, float y, int answer = mb::Yes) {
    ui.answers.push_back(answer);
    point(39, 5, x, y);
  }
  // Fields 1–7 plus field 9. The placement fills field 9 with the symbol number for the first
  // stored row, 999 for later rows and 0 for end columns it adds.
  std::vector<int> entry(int i) const {
    std::vector<int> v = elem(i);
    v.push_back(st.PlanElemTbl(9, 1, i));
    return v;
  }
};

}  // namespace

// A number is read only from leading digits, so "玄関05" gives 0; a turn such as 300 or -90 reads as
// 0.
TEST(DrawingSymbolLabels, NumberAndTurn) {
  EXPECT_EQ(heimSymbolNumber(QStringLiteral("05玄関")), 5);
  EXPECT_EQ(heimSymbolNumber(QStringLiteral("60")), 60);
  EXPECT_EQ(heimSymbolNumber(QString()), 0);
  EXPECT_EQ(heimSymbolNumber(QStringLiteral("玄関05")), 0);
  EXPECT_EQ(heimSymbolTurn(QStringLiteral("90")), 90);
  EXPECT_EQ(heimSymbolTurn(QStringLiteral("300")), 0);
  EXPECT_EQ(heimSymbolTurn(QStringLiteral("-90")), 0);
}

TEST_F(DrawingSymbols, PlacedAtTurnZero) {
  writeFile({{}, {Frame, {0, 0, 960, 0, 6, 0}, {0, 480, 960, 480, 6, 0}}});
  prepare(QStringLiteral("02名前"), QStringLiteral("0"));
  EXPECT_EQ(outline(), (std::vector<float>{0, 48, 96, 0}));
  st.CurCmd = 39;
  place(200, 300);
  ASSERT_EQ(count(), 2);
  // With the pick at (200, 300) and turn 0, a row point (x, y) lands at (2000 + x, 3000 − 480 +
  // y), so the top edge at y = 0 goes to 2520 and y = 480 goes to 3000.
  EXPECT_EQ(entry(1), (std::vector<int>{2000, 2520, 2960, 2520, 6, 0, 0, 2}));
  EXPECT_EQ(entry(2), (std::vector<int>{2000, 3000, 2960, 3000, 6, 0, 0, 999}));
  EXPECT_EQ(host.drawn, (std::vector<int>{1, 2}));
  EXPECT_EQ(st.PlanFlag(15), 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("選んだ記号を入れますか？"));
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("登録記号入力"));
  EXPECT_EQ(st.CurStep, 0);
}

// Each case starts from fresh tables, so each placement is entry 1. At turn 90 the outline is 48
// wide and 96 high, and the top edge becomes a vertical line at 2000 − 480 = 1520 running from
// 3000 − 960 to 3000.
TEST_F(DrawingSymbols, EachTurnPlacesTheFrameCornerAtTheOutline) {
  // An element along the frame's top edge, for every turn.
  writeFile({{Frame, {0, 0, 960, 0, 6, 0}}});
  const struct {
    QString turn;
    std::vector<float> outline;
    std::vector<int> entry;
  } cases[] = {
      {QStringLiteral("0"), {0, 48, 96, 0}, {2000, 2520, 2960, 2520, 6, 0, 0, 1}},
      {QStringLiteral("90"), {48, 96, 0, 0}, {1520, 2040, 1520, 3000, 6, 0, 0, 1}},
      {QStringLiteral("180"), {96, 0, 0, 48}, {1040, 3480, 2000, 3480, 6, 0, 0, 1}},
      {QStringLiteral("270"), {0, 0, 48, 96}, {2480, 3000, 2480, 3960, 6, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    initPlanTables(st);
    prepare(QStringLiteral("01"), c.turn);
    EXPECT_EQ(outline(), c.outline) << c.turn.toStdString();
    st.CurCmd = 39;
    place(200, 300);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(entry(1), c.entry) << c.turn.toStdString();
  }
}

// At a half turn the points turn within the 96 by 48 frame. The door-kind codes change as listed
// (10000 to 1000, 21000 to 20000, 1000 to 10000), the first door's ends come out swapped, and the
// sash row keeps its turned point order.
TEST_F(DrawingSymbols, TurningFlipsDoorCodesAndKeepsSashOrder) {
  std::vector<SymRow> rows;
  for (const Row& r : {Frame, Row{0, 0, 960, 0, 4, 10000}, Row{0, 480, 960, 480, 304, 21000},
                       Row{0, 240, 960, 240, 2, 3000}, Row{480, 240, 0, 0, 3, 0}, Row{0, 0, 0, 480, 5, 1000}}) {
    SymRow row;
    for (int k = 1; k <= 6; ++k) row[k] = static_cast<int16_t>(r[static_cast<size_t>(k - 1)]);
    rows.push_back(row);
  }
  const HeimSymbol s = heimSymbolShape(rows, 180);
  EXPECT_EQ(s.W, 96);
  EXPECT_EQ(s.H, 48);
  ASSERT_EQ(s.rows.size(), 6u);
  auto row = [&](size_t i) {
    const SymRow& r = s.rows[i];
    return std::vector<int>{r[1], r[2], r[3], r[4], r[5], r[6]};
  };
  EXPECT_EQ(row(1), (std::vector<int>{0, 480, 960, 480, 4, 1000}));
  EXPECT_EQ(row(2), (std::vector<int>{0, 0, 960, 0, 304, 20000}));
  EXPECT_EQ(row(3), (std::vector<int>{960, 240, 0, 240, 2, 3000}));  // a sash keeps its turned order
  EXPECT_EQ(row(4), (std::vector<int>{480, 240, 0, 0, 3, 0}));       // only a column's first point turns
  EXPECT_EQ(row(5), (std::vector<int>{960, 0, 960, 480, 5, 10000}));
}

// Each kind 1 wall gets a kind 3 column at each end; kinds 3 and 9 keep only their first point;
// the kind 19 row goes to the symbol table as its single entry and is drawn through KigoElemDsp.
TEST_F(DrawingSymbols, ColumnsLinesAndEndColumns) {
  writeFile({{Frame,
              {0, 0, 960, 0, 1, 0},
              {480, 240, 123, 456, 3, 0},
              {480, 240, 480, 240, 9, 0},
              {0, 480, 960, 480, 19, 0},
              {0, 240, 960, 240, 301, 0}}});
  prepare(QStringLiteral("01"), QStringLiteral("270"));
  // This second load replaces the 270 one, so the placement uses turn 0.
  prepare(QStringLiteral("01"), QStringLiteral("0"));
  st.CurCmd = 39;
  // With the pick at (0, 48), y becomes 480 − 480 + y, so every row lands at its own coordinates.
  place(0, 48);
  ASSERT_EQ(count(), 6);
  EXPECT_EQ(entry(1), (std::vector<int>{0, 0, 960, 0, 1, 0, 0, 1}));
  EXPECT_EQ(entry(2), (std::vector<int>{0, 0, 0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(entry(3), (std::vector<int>{960, 0, 0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(entry(4), (std::vector<int>{480, 240, 0, 0, 3, 0, 0, 999}));
  EXPECT_EQ(entry(5), (std::vector<int>{480, 240, 0, 0, 9, 0, 0, 999}));
  EXPECT_EQ(entry(6), (std::vector<int>{0, 240, 960, 240, 301, 0, 0, 999}));  // no end columns
  EXPECT_EQ(st.KigoElemCnt(1), 2);
  EXPECT_EQ((std::vector<int>{st.KigoElemTbl(1, 1, 1), st.KigoElemTbl(2, 1, 1), st.KigoElemTbl(3, 1, 1),
                              st.KigoElemTbl(4, 1, 1), st.KigoElemTbl(5, 1, 1)}),
            (std::vector<int>{0, 480, 960, 480, 1}));
  EXPECT_EQ(host.kigoDrawn, (std::vector<int>{1}));

  initPlanTables(st);
  st.KihonSet(7) = 2;  // not timber: walls without columns
  place(0, 48);
  EXPECT_EQ(count(), 4);
}

TEST_F(DrawingSymbols, NothingChosenOrNothingStored) {
  writeFile({{Frame, {0, 0, 960, 0, 6, 0}}});
  prepare(QString(), QStringLiteral("0"));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(st.PtX(1), 0);

  prepare(QStringLiteral("07"), QStringLiteral("0"));  // beyond the end of the file
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("内容が登録されていません｡"));
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("登録記号入力"));
  EXPECT_EQ(ui.beeps, 1);
  // A failed load adds no record for the missing number and leaves the file at its length.
  EXPECT_EQ(fileLength(dir.host(QStringLiteral("MUHDAT.qzk"))), 5 * 256);

  // Neither a placement after a failed load nor a refused confirmation stores anything.
  st.CurCmd = 39;
  place(10, 10, mb::No);
  prepare(QStringLiteral("01"), QStringLiteral("0"));
  st.CurCmd = 39;
  place(10, 10, mb::No);
  EXPECT_EQ(count(), 0);
}

TEST_F(DrawingSymbols, MissingFileIsNotCreated) {
  prepare(QStringLiteral("01"), QStringLiteral("0"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("内容が登録されていません｡"));
  EXPECT_FALSE(dir.exists(QStringLiteral("MUHDAT.qzk")));
}

// A wall needs its own slot plus two column slots, and a line needs one. Room is checked row by
// row, so a full table drops a row without a message while later, smaller rows can still fit.
TEST_F(DrawingSymbols, CapacityIsCheckedBeforeEachRow) {
  writeFile({{Frame, {0, 0, 960, 0, 1, 0}, {0, 480, 960, 480, 19, 0}, {0, 240, 960, 240, 6, 0}}});
  prepare(QStringLiteral("01"), QStringLiteral("0"));
  st.CurCmd = 39;

  st.PlanElemCnt(1) = 3000;  // 2999 entries: the wall row is skipped, the line still goes in
  place(0, 48);
  EXPECT_EQ(st.PlanElemCnt(1), 3000);
  EXPECT_EQ(st.KigoElemCnt(1), 2);

  initPlanTables(st);
  st.PlanElemCnt(1) = 2999;  // room for one entry, not for a wall with its columns
  place(0, 48);
  EXPECT_EQ(st.PlanElemCnt(1), 3000);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 2999), 6);
  EXPECT_EQ(st.PlanElemTbl(9, 1, 2999), 999);

  initPlanTables(st);
  st.PlanElemCnt(1) = 2998;  // the wall and both columns fit exactly
  place(0, 48);
  EXPECT_EQ(st.PlanElemCnt(1), 3001);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 3000), 3);

  initPlanTables(st);
  // The symbol table is full at 4000 entries, so the kind 19 row is dropped while the four plan
  // entries still go in.
  st.KigoElemTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, 4000});  // as a new plan sizes it
  st.KigoElemCnt(1) = 4001;
  place(0, 48);
  EXPECT_EQ(st.KigoElemCnt(1), 4001);
  EXPECT_EQ(count(), 4);
  EXPECT_EQ(ui.boxes.size(), 4u);  // only the confirmations
  for (const auto& b : ui.boxes) EXPECT_EQ(b.text, QStringLiteral("選んだ記号を入れますか？"));
}

// A single row reaching x 32000 makes the whole symbol refused: one error box appears before any
// confirmation, and nothing is stored.
TEST_F(DrawingSymbols, PlacementOutOfRangeIsRefusedWhole) {
  writeFile({{Frame, {0, 0, 960, 0, 6, 0}, {0, 0, 32000, 0, 6, 0}}});
  prepare(QStringLiteral("01"), QStringLiteral("0"));
  st.CurCmd = 39;
  ui.answers = {mb::Ok};
  point(39, 5, 100, 100);
  EXPECT_EQ(count(), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認"));
}

#include "catalogue/preview.h"

// The picker's previews turn a quarter at a time; each must show the symbol as
// the placement turns it.
TEST(DrawingSymbolPreview, QuarterTurnsMatchThePlacement) {
  std::vector<SymRow> rows;
  for (const Row& r : {Row{100, 200, 1060, 680, 1, 0}, Row{100, 200, 1060, 200, 1, 0}, Row{100, 680, 580, 680, 4, 10000},
                       Row{1060, 200, 1060, 680, 305, 1000}, Row{580, 680, 1060, 680, 2, 3000},
                       Row{580, 440, 77, 88, 3, 0}, Row{820, 440, 820, 440, 9, 0}, Row{100, 200, 580, 680, 19, 0},
                       Row{340, 440, 0, 0, 15, 300}, Row{100, 440, 580, 200, 11, 11000}}) {
    SymRow row;
    for (int k = 1; k <= 6; ++k) row[k] = static_cast<int16_t>(r[static_cast<size_t>(k - 1)]);
    rows.push_back(row);
  }
  // The preview is shifted once and then turned a quarter after each comparison, so at step k it
  // carries k quarter turns. At each step it must equal the placement shape at k × 90, row by row,
  // even with the frame offset to (100, 200).
  std::vector<SymRow> preview = rows;
  shiftMuhRows(preview);
  for (int quarter = 0; quarter < 4; ++quarter) {
    SCOPED_TRACE(quarter);
    const HeimSymbol placed = heimSymbolShape(rows, quarter * 90);
    ASSERT_EQ(placed.rows.size(), preview.size());
    for (size_t i = 0; i < preview.size(); ++i) EXPECT_EQ(placed.rows[i], preview[i]) << "row " << i;
    turnMuhRows(preview);
  }
}
