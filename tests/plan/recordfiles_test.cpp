/*
 * Checks the byte layout of the drawing and roof record files that buildM1 and buildM2 make from
 * the plan tables, and the loaders that read them back. A file is a run of 256-byte records.
 * Record 1 is a header whose items give the last record of each group, and D(file, record, field,
 * item) reads one value. The fixture fills element, symbol and roof tables and keeps each count
 * one past the last filled slot. Later tests load files and compare the tables, the report's
 * leftOut flag and a save made from the loaded tables.
 */
#include <gtest/gtest.h>

#include "plan/recordfiles.h"
#include "plan_fixture.h"

namespace hx {
namespace {

using test::allZero;
using test::D;
using test::Rec;
using test::records;

class RecordFilesTest : public test::PlanTest {
 protected:
  // Writes v into fields 1, 2, … of element e on floor f, and raises PlanElemCnt to e + 1 when it
  // is not already past e; it never lowers the count.
  void elem(int f, int e, std::initializer_list<int> v) {
    int i = 1;
    for (int x : v) st.PlanElemTbl(i++, f, e) = static_cast<int16_t>(x);
    if (st.PlanElemCnt(f) <= e) st.PlanElemCnt(f) = static_cast<int16_t>(e + 1);
  }
  // Same as elem, for the symbol table and its count.
  void kigo(int f, int e, std::initializer_list<int> v) {
    int i = 1;
    for (int x : v) st.KigoElemTbl(i++, f, e) = static_cast<int16_t>(x);
    if (st.KigoElemCnt(f) <= e) st.KigoElemCnt(f) = static_cast<int16_t>(e + 1);
  }
  void roofLines(int n) {
    st.RoofLineTbl.redim(Range{1, 10}, Range{1, 500});
    st.RoofAuxTbl.redim(Range{1, 9}, Range{1, 1500});
    for (int e = 1; e <= n; ++e)
      for (int i = 1; i <= 10; ++i) st.RoofLineTbl(i, e) = static_cast<int16_t>(i == 7 ? 101 : e * 10 + i);
    st.RoofCnt(1) = static_cast<int16_t>(n + 1);
  }
  // Fresh boxes and no old bytes, so the result holds only what the tables give.
  QByteArray m1() {
    FloorBoxes box{};
    return buildM1(st, box, {});
  }
  // Integer division: a trailing partial record is not counted.
  static int recordsOf(const QByteArray& f) { return static_cast<int>(f.size() / 256); }
};

// With no items, each of the nine groups (three tables × three floors) takes one zero record,
// giving 10 records in all.
TEST_F(RecordFilesTest, EmptyThreeFloorPlanHeaderToTheByte) {
  const QByteArray f = m1();
  ASSERT_EQ(recordsOf(f), 10);
  Rec h;
  for (int t = 1; t <= 3; ++t)
    for (int fl = 1; fl <= 3; ++fl) h.set(fl, t, 1 + 3 * (t - 1) + fl);
  h.set(1, 6, 1820).set(2, 6, 10);
  h.item(7, {500, 3000, 6000, 9000, 12000, 15000, 1, 105});
  h.item(8, {3, 1820, 0});
  EXPECT_EQ(f.left(256), h.b);
  // Records 2 to 10 are the empty groups.
  for (int n = 2; n <= 10; ++n) EXPECT_TRUE(allZero(f, n)) << n;
}

// A floors setting of 1 is raised to 3, both in the state and in field 1 of header item 8.
TEST_F(RecordFilesTest, OneFloorIsSavedAsThree) {
  st.KihonSet(9) = 1;
  const QByteArray f = m1();
  EXPECT_EQ(st.KihonSet(9), 3);
  EXPECT_EQ(D(f, 1, 1, 8), 3);
  EXPECT_EQ(recordsOf(f), 10);
}

TEST_F(RecordFilesTest, GroupPacking) {
  const struct {
    int live;
    bool removedAfter;
    int groupRecords;
  } cases[] = {{13, false, 1}, {14, false, 2}, {28, false, 3}, {13, true, 2}, {0, false, 1}, {27, false, 2}};
  for (const auto& c : cases) {
    initPlanTables(st);
    for (int e = 1; e <= c.live; ++e) elem(1, e, {e, 0, e, 100, 1, 0, 0, 0, 7});
    // Field 5 is 0, so this element is not written but still raises the count.
    if (c.removedAfter) elem(1, c.live + 1, {1, 1, 2, 2, 0});
    const QByteArray f = m1();
    // Field 1 of header item 1 is where floor 1's element group ends.
    EXPECT_EQ(D(f, 1, 1, 1), 1 + c.groupRecords) << c.live;
    // The live items in order, then zeros.
    for (int e = 1; e <= 14 * c.groupRecords; ++e) {
      // Entry e goes to record 2 + (e − 1) / 14, slot (e − 1) % 14 + 1; entry 15 goes to record 3,
      // slot 1.
      const int n = 2 + (e - 1) / 14, j = (e - 1) % 14 + 1;
      EXPECT_EQ(D(f, n, 1, j), e <= c.live ? e : 0) << c.live << " entry " << e;
      EXPECT_EQ(D(f, n, 9, j), e <= c.live ? 7 : 0);
    }
  }
}

TEST_F(RecordFilesTest, DeadEntriesCloseUp) {
  elem(1, 1, {10, 0, 20, 0, 1});
  elem(1, 2, {30, 0, 40, 0, 0});    // removed
  elem(1, 3, {50, 0, 60, 0, 100});  // kind a multiple of 100
  elem(1, 4, {70, 0, 80, 0, 301});
  kigo(1, 1, {1, 2, 3, 4, 9, 6, 7, 8});
  kigo(1, 2, {1, 2, 3, 4, -1});
  st.RoomTbl(5, 1, 1) = -2;  // negative room kinds are live
  st.RoomTbl(8, 1, 1) = 11;
  st.RoomCnt(1) = 2;
  const QByteArray f = m1();
  // Elements 2 (kind 0) and 3 (kind 100) are dropped and element 4 moves up to slot 2.
  EXPECT_EQ(D(f, 2, 1, 1), 10);
  EXPECT_EQ(D(f, 2, 1, 2), 70);
  EXPECT_EQ(D(f, 2, 5, 2), 301);
  EXPECT_EQ(D(f, 2, 5, 3), 0);
  // Symbols: floor 1 of table 2 is the record after the three element groups.
  const int sym = D(f, 1, 3, 1) + 1;
  EXPECT_EQ(D(f, sym, 4, 1), 4);
  EXPECT_EQ(D(f, sym, 8, 1), 8);
  EXPECT_EQ(D(f, sym, 9, 1), 0) << "value 9 of a symbol is written as 0";
  // The second symbol, whose field 5 is −1, is not written.
  EXPECT_EQ(D(f, sym, 5, 2), 0);
  // Field 3 of item 2 ends the table-2 group of floor 3, so the next record starts floor 1's
  // rooms.
  const int room = D(f, 1, 3, 2) + 1;
  EXPECT_EQ(D(f, room, 5, 1), -2);
  EXPECT_EQ(D(f, room, 8, 1), 11);
}

TEST_F(RecordFilesTest, FullTableIsWrittenWhole) {
  // Slots 0..3010 of floor 1 are filled and the count is set one past the table's end.
  st.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{0, 3010});
  for (int e = 1; e <= 3010; ++e) elem(1, e, {e, 0, e, 10, 2});
  st.PlanElemCnt(1) = 3011;
  const QByteArray f = m1();
  // 3010 = 215 × 14; the scan stops at the table's end, and one record of
  // zeros closes the group.
  EXPECT_EQ(D(f, 1, 1, 1), 1 + 216);
  EXPECT_EQ(D(f, 216, 1, 14), 3010);
  EXPECT_TRUE(allZero(f, 217));
}

// A floor's area goes into header item 4 (whole part) and item 5 (thousandths) of the field for
// that floor. 25.5 gives 25 and 500; 12.9996 rounds to 13 and 0; −2.5 keeps the sign in both
// parts.
TEST_F(RecordFilesTest, FloorAreas) {
  const struct {
    float area;
    int whole, part;
  } cases[] = {{25.5f, 25, 500}, {12.9996f, 13, 0}, {0.0015f, 0, 2}, {7.001f, 7, 1}, {-2.5f, -2, -500},
               {-3.9999f, -4, 0}};
  for (const auto& c : cases) {
    st.FloorArea(1) = c.area;
    const QByteArray f = m1();
    EXPECT_EQ(D(f, 1, 1, 4), c.whole) << c.area;
    EXPECT_EQ(D(f, 1, 1, 5), c.part) << c.area;
  }
}

TEST_F(RecordFilesTest, FloorBoxes) {
  elem(1, 1, {0, 0, 9600, 0, 1});
  elem(2, 1, {4800, 4800, 0, 0, 3});
  st.RoomTbl(5, 3, 1) = 1;
  st.RoomTbl(3, 3, 1) = 960;
  st.RoomCnt(3) = 2;
  // Field 5 is 9 for the text symbol.
  kigo(1, 1, {-500, 200, 0, 0, 9});    // a text character stands at its point
  kigo(1, 2, {0, 0, 30000, 30000, 1000});  // arcs take no part
  FloorBoxes box{};
  const QByteArray f = buildM1(st, box, {});
  // FloorBox is laid out as {x low, x high, y low, y high}: the wall spans x from 0 to 9600 and
  // the text adds x = −500 and y = 200.
  EXPECT_EQ(box[1], (FloorBox{-500, 9600, 0, 200}));
  // Stored in the header, item 8 + floor.
  EXPECT_EQ(D(f, 1, 1, 9), -500);
  EXPECT_EQ(D(f, 1, 2, 9), 9600);
  EXPECT_EQ(D(f, 1, 3, 9), 0);
  EXPECT_EQ(D(f, 1, 4, 9), 200);
  EXPECT_EQ(D(f, 1, 1, 10), 4800);
  // A floor with only a column has a box of one point.
  EXPECT_EQ(box[2], (FloorBox{4800, 4800, 4800, 4800}));
  // Floor 3 holds only a room, and its box stays zero.
  EXPECT_EQ(box[3], (FloorBox{0, 0, 0, 0}));
  // A wall drawn right to left: the x extent takes x1 for its left end only.
  initPlanTables(st);
  elem(1, 1, {9600, 0, 0, 0, 1});
  buildM1(st, box, {});
  EXPECT_EQ(box[1], (FloorBox{9600, 0, 0, 0}));
}

TEST_F(RecordFilesTest, OldRecordsPastTheNewGroupsStay) {
  // Twelve old records plus four bytes: the output keeps that length, rewrites records 1–10 and
  // copies everything after them unchanged.
  const QByteArray old = QByteArray(12 * 256, '\x55') + QByteArray("tail");
  FloorBoxes box{};
  const QByteArray f = buildM1(st, box, old);
  ASSERT_EQ(f.size(), old.size());
  for (int n = 2; n <= 10; ++n) EXPECT_TRUE(allZero(f, n));
  EXPECT_EQ(f.mid(10 * 256), old.mid(10 * 256));
}

TEST_F(RecordFilesTest, RoofFileGroups) {
  const struct {
    int lines;
    int end1, end2, records;
  } cases[] = {{0, 2, 3, 3}, {12, 2, 3, 3}, {13, 3, 4, 4}, {14, 3, 4, 4}, {500, 37, 38, 38}};
  for (const auto& c : cases) {
    roofLines(c.lines);
    const QByteArray f = buildM2(st, {});
    EXPECT_EQ(f.size(), c.records * 256) << c.lines;
    EXPECT_EQ(D(f, 1, 2, 1), c.end1) << c.lines;
    EXPECT_EQ(D(f, 1, 3, 1), c.end2) << c.lines;
    for (int e = 1; e <= c.lines; ++e) {
      const int n = 2 + (e - 1) / 14, j = (e - 1) % 14 + 1;
      ASSERT_EQ(D(f, n, 1, j), e * 10 + 1);
      ASSERT_EQ(D(f, n, 7, j), 101);
    }
    if (c.lines == 500) {
      EXPECT_EQ(D(f, 37, 1, 10), 5001);
      EXPECT_EQ(D(f, 37, 7, 11), 0);
    }
    if (c.lines == 13) {
      EXPECT_TRUE(allZero(f, 3));
    }
  }
}

TEST_F(RecordFilesTest, RoofHeaderToTheByte) {
  roofLines(2);
  st.RoofLineTbl(7, 1) = 0;  // a deleted roof is not written
  st.RoofHdrVal = 1.25f;
  st.RoofCnt(3) = 4;
  // The old record of 0x7f bytes is overwritten whole: the header must match a fresh one byte for
  // byte.
  const QByteArray f = buildM2(st, QByteArray(256, '\x7f'));
  Rec h;
  // Fields: 1, the end of the line group (2), the end of the aux group (3), RoofHdrVal × 10 cut
  // down to a whole number (12.5 gives 12), and RoofCnt(3).
  h.item(1, {1, 2, 3, 12, 4});
  EXPECT_EQ(f.left(256), h.b);
  Rec line;
  line.item(1, {21, 22, 23, 24, 25, 26, 101, 28, 29});
  EXPECT_EQ(f.mid(256, 256), line.b) << "field 10 is not stored";
  st.RoofHdrVal = 0.5f;
  // 0.5 × 10 gives 5.
  EXPECT_EQ(D(buildM2(st, {}), 1, 4, 1), 5);
}

class RecordLoadTest : public RecordFilesTest {
 protected:
  // A drawing file header for three floors whose groups each take one record
  // after a plan-element group of `peRecs` records on floor 1.
  static Rec header(int floors = 3, int module = 1820) {
    // Group ends run 2, 3, … with one record per group, so with three floors the last group ends
    // at record 10.
    Rec h;
    int last = 1;
    for (int t = 1; t <= 3; ++t)
      for (int f = 1; f <= floors; ++f) h.set(f, t, ++last);
    h.set(1, 6, module);
    h.item(7, {400, 2900, 5800, 8700, 11600, 14500, 2, 120});
    // The test below expects 1820, not the 999 in field 2, in KihonSet(10), and 7 in KihonSet(11).
    h.item(8, {floors, 999, 7});
    // Floor 1's area is 25 + 500 / 1000 = 25.5 and floor 2's is 3 + 7 / 1000 = 3.007.
    h.set(1, 4, 25).set(1, 5, 500).set(2, 4, 3).set(2, 5, 7);
    return h;
  }
  bool load(const QByteArray& file) {
    // Counts on all five floors start at 1 (empty), and the report is cleared, so each check sees
    // this load alone.
    for (int f = 1; f <= 5; ++f) st.PlanElemCnt(f) = st.KigoElemCnt(f) = st.RoomCnt(f) = 1;
    report = {};
    return loadDrawingBytes(st, file, report);
  }
  LoadReport report;
};

TEST_F(RecordLoadTest, HeaderAndItems) {
  Rec pe;
  pe.item(1, {0, 0, 960, 0, 1, 2, 3, 4, 5});
  pe.item(2, {100, 100, 100, 100, 1});  // a wall of no length: dropped
  pe.item(3, {200, 200, 200, 200, 3});  // a column stands at one point: kept
  pe.item(4, {0, 0, 10, 10, 100});      // class 0: dropped
  pe.item(5, {0, 0, 10, 10, -1});       // negative: dropped
  pe.item(6, {0, 0, 0, 0, 0});          // empty slot
  pe.item(7, {5, 5, 6, 6, 302, 0, 0, 0, 9});
  Rec kg;
  kg.item(1, {10, 20, 0, 0x2422, 9, 1, 2, 3, 99});
  kg.item(2, {10, 20, 0, static_cast<int16_t>(0x82A0), 9});
  Rec rm;
  rm.item(1, {0, 0, 960, 960, -3, 0, 0, 11, 99});
  const QByteArray file = records({header(), pe, Rec(), Rec(), kg, Rec(), Rec(), rm, Rec(), Rec()});
  // Items 1, 3 and 7 of the element group survive and close up, so the count is 3 + 1 = 4 and item
  // 7 becomes element 3.
  ASSERT_TRUE(load(file));
  EXPECT_FALSE(report.leftOut);
  EXPECT_EQ(st.ModuleLen, 1820);
  EXPECT_EQ(st.KihonSet(1), 400);
  EXPECT_EQ(st.KihonSet(8), 120);
  EXPECT_EQ(st.KihonSet(9), 3);
  EXPECT_EQ(st.KihonSet(10), 1820);
  EXPECT_EQ(st.KihonSet(11), 7);
  EXPECT_FLOAT_EQ(st.FloorArea(1), 25.5f);
  EXPECT_FLOAT_EQ(st.FloorArea(2), 3.007f);
  // A load resizes the tables: elements to slots 0..3010, symbols to 4510 and rooms to 1010.
  EXPECT_EQ(st.PlanElemTbl.lo(2), 0);
  EXPECT_EQ(st.PlanElemTbl.hi(2), 3010);
  EXPECT_EQ(st.KigoElemTbl.hi(2), 4510);
  EXPECT_EQ(st.RoomTbl.hi(2), 1010);
  EXPECT_EQ(st.PlanElemCnt(1), 4);
  EXPECT_EQ(st.PlanElemTbl(9, 1, 1), 5);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 2), 3);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 3), 302);
  EXPECT_EQ(st.KigoElemCnt(1), 3);
  // Both symbols end up with field 4 equal to 0x82A0, whichever of the two codes the file held.
  EXPECT_EQ(static_cast<uint16_t>(st.KigoElemTbl(4, 1, 1)), 0x82A0);
  EXPECT_EQ(static_cast<uint16_t>(st.KigoElemTbl(4, 1, 2)), 0x82A0);
  EXPECT_EQ(st.KigoElemTbl(8, 1, 1), 3);
  EXPECT_EQ(st.RoomCnt(1), 2);
  EXPECT_EQ(st.RoomTbl(5, 1, 1), -3);
  EXPECT_EQ(st.RoomTbl(8, 1, 1), 11);
}

TEST_F(RecordLoadTest, HeaderRepairs) {
  Rec h = header(3, 1700);
  // The module 1700 also comes back as 1820.
  h.set(1, 8, 0);  // no floors: three are walked
  ASSERT_TRUE(load(records({h, Rec(), Rec(), Rec(), Rec(), Rec(), Rec(), Rec(), Rec(), Rec()})));
  EXPECT_EQ(st.ModuleLen, 1820);
  EXPECT_EQ(st.KihonSet(10), 1820);
  EXPECT_EQ(st.KihonSet(9), 3);
  // Six floors load as three, and a file of only two records still loads.
  h.set(1, 8, 6);
  ASSERT_TRUE(load(records({h, Rec()})));
  EXPECT_EQ(st.KihonSet(9), 3);
}

TEST_F(RecordLoadTest, ShortFileIsNoFile) {
  st.KihonSet(1) = 77;
  EXPECT_FALSE(load(QByteArray()));
  // An empty file and one of 511 bytes are refused, leaving the state as it was.
  EXPECT_FALSE(load(header().b + QByteArray(255, '\1')));
  EXPECT_EQ(st.KihonSet(1), 77);
  EXPECT_EQ(st.PlanElemTbl.lo(2), 1) << "tables keep their size";
}

TEST_F(RecordLoadTest, GroupsFollowTheHeaderEnds) {
  // Floor 1 elements take two records (ends at 3), and a stale record past
  // the last group is not read.
  Rec h = header();
  int last = 1;
  for (int t = 1; t <= 3; ++t)
    for (int f = 1; f <= 3; ++f) h.set(f, t, (last += (t == 1 && f == 1) ? 2 : 1));
  Rec a, b, stale;
  a.item(14, {1, 1, 2, 2, 1});
  b.item(1, {3, 3, 4, 4, 1});
  stale.item(1, {5, 5, 6, 6, 1});
  const QByteArray file = records({h, a, b, Rec(), Rec(), Rec(), Rec(), Rec(), Rec(), Rec(), Rec(), stale});
  ASSERT_TRUE(load(file));
  // Slot 14 of record 2 and slot 1 of record 3 are one group, giving two elements and a count of
  // 3.
  EXPECT_EQ(st.PlanElemCnt(1), 3);
  for (int f = 2; f <= 3; ++f) EXPECT_EQ(st.PlanElemCnt(f), 1);
  EXPECT_EQ(st.KigoElemCnt(1), 1);
}

// A foreign file whose counts pass the tables: what fits is loaded and the
// overflow is noted, never written past a table.
TEST_F(RecordLoadTest, OversizedGroupsLoadWhatFits) {
  Rec h;
  // The header puts floor 1's element group end at 32767, far past the 300 records that follow.
  h.set(1, 1, 32767).set(1, 8, 1).set(1, 6, 1820);
  Rec full;
  for (int j = 1; j <= 14; ++j) full.item(j, {1, 2, 3, 4, 1});
  QByteArray file = h.b;
  for (int n = 0; n < 300; ++n) file.append(full.b);  // 4200 items
  ASSERT_TRUE(load(file));
  EXPECT_TRUE(report.leftOut);
  // Only the 3010 slots of the table are filled, so the count is 3011.
  EXPECT_EQ(st.PlanElemCnt(1), 3011);
}

TEST_F(RecordLoadTest, RoofFile) {
  Rec h;
  // Line group ends at 3, aux group at 4, header value 7 loads as 0.7, and the −2 in field 5 loads
  // as a count of 1.
  h.item(1, {1, 3, 4, 7, -2});
  Rec r1, r2, t1;
  for (int j = 1; j <= 14; ++j) r1.item(j, {j, 0, 0, 0, 0, 0, 101, 0, 9});
  for (int j = 1; j <= 6; ++j) r2.item(j, {14 + j, 0, 0, 0, 0, 0, 102});
  // Field 7 of −1 marks the slot as not live, so only 14 + 6 = 20 lines load.
  r2.item(7, {0, 0, 0, 0, 0, 0, -1});  // not live
  t1.item(1, {7, 7, 7, 7, 7, 7, 7, 7, 7});
  resetRoofTables(st);
  ASSERT_TRUE(loadRoofBytes(st, records({h, r1, r2, t1}), report));
  EXPECT_EQ(st.RoofCnt(1), 21);
  EXPECT_EQ(st.RoofLineTbl(1, 20), 20);
  EXPECT_EQ(st.RoofLineTbl(9, 1), 9);
  // Only nine fields are read per line, so field 10 stays 0.
  EXPECT_EQ(st.RoofLineTbl(10, 1), 0);
  EXPECT_EQ(st.RoofCnt(2), 2);
  EXPECT_EQ(st.RoofAuxTbl(1, 1), 7);
  EXPECT_FLOAT_EQ(st.RoofHdrVal, 0.7f);
  EXPECT_EQ(st.RoofCnt(3), 1);
  EXPECT_EQ(st.RoofLineTbl.hi(1), 500);
  EXPECT_EQ(st.RoofAuxTbl.hi(1), 1500);
  EXPECT_FALSE(report.leftOut);
}

// Dead items between the lines of a foreign roof file: the lines after them
// close up and are counted, so that the save writes every one again.
TEST_F(RecordLoadTest, RoofLinesAfterDeadItemsCloseUp) {
  Rec h;
  h.item(1, {1, 3, 4, 5, 1});
  Rec r1, r2, t1;
  for (int j = 2; j <= 14; ++j) r1.item(j, {j, 0, 0, 0, 0, 0, 101});
  // Field 7 of −240 is skipped like an empty slot, and the lines in slots 13 and 14 close up after
  // the 13 from record 2.
  r2.item(10, {0, 0, 0, 0, 0, 0, -240}).item(13, {30, 0, 0, 0, 0, 0, 120}).item(14, {31, 0, 0, 0, 0, 0, 240});
  t1.item(3, {7, 7, 7, 7, 7, 7, 7, 7, 7});
  resetRoofTables(st);
  ASSERT_TRUE(loadRoofBytes(st, records({h, r1, r2, t1}), report));
  // 13 + 2 lines, count 16.
  ASSERT_EQ(st.RoofCnt(1), 16);
  for (int e = 1; e <= 13; ++e) EXPECT_EQ(st.RoofLineTbl(1, e), e + 1) << e;
  EXPECT_EQ(st.RoofLineTbl(1, 14), 30);
  EXPECT_EQ(st.RoofLineTbl(1, 15), 31);
  ASSERT_EQ(st.RoofCnt(2), 2);
  EXPECT_EQ(st.RoofAuxTbl(1, 1), 7);
  const QByteArray saved = buildM2(st, {});
  AppState back;
  initPlanTables(back);
  resetRoofTables(back);
  ASSERT_TRUE(loadRoofBytes(back, saved, report));
  EXPECT_EQ(back.RoofCnt(1), 16);
  EXPECT_EQ(back.RoofCnt(2), 2);
  // The reloaded tables save to the same bytes.
  EXPECT_EQ(buildM2(back, {}), saved);
  EXPECT_FALSE(report.leftOut);
}

TEST_F(RecordLoadTest, RoofLinesPastTheTableAreLeftOut) {
  Rec h;
  h.item(1, {1, 40, 41, 5, 1});
  Rec full;
  for (int j = 1; j <= 14; ++j) full.item(j, {j, 0, 0, 0, 0, 0, 101});
  QByteArray file = h.b;
  // Records 2 to 40 are 39 records of 14 lines each.
  for (int n = 0; n < 40; ++n) file.append(full.b);  // 546 lines in group 1
  resetRoofTables(st);
  ASSERT_TRUE(loadRoofBytes(st, file, report));
  EXPECT_TRUE(report.leftOut);
  // The table holds 500 lines, so the count stops at 501 and the rest is noted as left out.
  EXPECT_EQ(st.RoofCnt(1), 501);
}

TEST_F(RecordLoadTest, WriteThenReadGivesTheTables) {
  // With four floors, floor 4's element is saved and loaded too.
  st.KihonSet(9) = 4;
  elem(1, 1, {0, 0, 960, 0, 1, 11, 12, 13, 14});
  elem(4, 1, {0, 0, 0, 960, 305, 0, 0, 0, 0});
  kigo(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  st.RoomTbl(5, 3, 1) = 4;
  st.RoomTbl(8, 3, 1) = 12;
  st.RoomCnt(3) = 2;
  st.FloorArea(4) = 99.125f;
  const QByteArray f = m1();
  ASSERT_TRUE(load(f));
  EXPECT_EQ(st.PlanElemCnt(1), 2);
  EXPECT_EQ(st.PlanElemCnt(4), 2);
  EXPECT_EQ(st.PlanElemTbl(5, 4, 1), 305);
  EXPECT_EQ(st.PlanElemTbl(9, 1, 1), 14);
  EXPECT_EQ(st.KigoElemTbl(8, 2, 1), 8);
  EXPECT_EQ(st.RoomTbl(8, 3, 1), 12);
  EXPECT_FLOAT_EQ(st.FloorArea(4), 99.125f);
  EXPECT_EQ(st.KihonSet(9), 4);
}

}  // namespace
}  // namespace hx
