#include "catalogue/symfile.h"

#include <gtest/gtest.h>

#include "base/fileio.h"
#include "base/vb.h"
#include "fixtures.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::nameRecords;
using hx::test::put16;
using hx::test::putRow;
using hx::test::TempDir;

namespace {

// A file of `records` records: names, then zeroed symbol records.
QByteArray fileOf(int records) {
  QByteArray b = nameRecords();
  b.resize(records * 256, '\0');
  return b;
}


}  // namespace

TEST(SymbolNames, ListNeedsMoreThanFourWholeRecords) {
  struct Case {
    int bytes;
    int entries;
  } cases[] = {{0, 0}, {1024, 0}, {1279, 0}, {1280, 60}, {64 * 256, 60}};
  for (const Case& c : cases) {
    TempDir dir;
    QByteArray b = nameRecords();
    b.resize(c.bytes, '\0');
    dir.write("MUHDAT.qzk", b);
    EXPECT_EQ(readSymbolEntries(muhDatPath(dir.stored())).size(), c.entries) << c.bytes << " bytes";
  }
}

TEST(SymbolNames, EntriesAreTwoDigitNumberAndEightByteName) {
  TempDir dir;
  QByteArray b = fileOf(5);
  // Slot 7 of record 1 (symbol 7): four double-byte characters fill the field.
  b.replace(17 * 6, 8, QByteArray("\x97\x6d\x95\xd6\x8a\xed\x81\x40"));  // 洋便器 and a full-width blank
  // Symbol 60: slot 15 of record 4, right before the ten unread bytes.
  b.replace(3 * 256 + 17 * 14, 8, QByteArray("\xcd\xde\xaf\xc4    "));  // ﾍﾞｯﾄ padded
  dir.write("MULPDAT.qzk", b);
  const QStringList e = readSymbolEntries(mulpDatPath(dir.stored()));
  ASSERT_EQ(e.size(), 60);
  EXPECT_EQ(e[0], QStringLiteral("01SYM1    "));
  EXPECT_EQ(e[6], QStringLiteral("07洋便器　"));
  EXPECT_EQ(e[9], QStringLiteral("10SYM10   "));
  EXPECT_EQ(e[59], QStringLiteral("60ﾍﾞｯﾄ    "));  // trailing blanks kept
}

TEST(SymbolNames, MissingFileGivesNothingAndIsNotCreated) {
  TempDir dir;
  EXPECT_TRUE(readSymbolEntries(muhDatPath(dir.stored())).isEmpty());
  EXPECT_TRUE(readMuhRows(muhDatPath(dir.stored()), 1).empty());
  EXPECT_TRUE(readMulpRows(mulpDatPath(dir.stored()), 1).empty());
  EXPECT_FALSE(dir.exists("MUHDAT.qzk"));
  EXPECT_FALSE(dir.exists("MULPDAT.qzk"));
}

TEST(SymbolNames, UnreadableFileRaisesItsFailure) {
  TempDir dir;
  dir.write("MUHDAT.qzk/x", "");  // a folder where the file should be
  try {
    readSymbolEntries(muhDatPath(dir.stored()));
    FAIL() << "no failure";
  } catch (const VbError& e) {
    EXPECT_EQ(e.code(), err::LoadFromFile);  // a read error, never "cannot be written"
  }
}

TEST(MuhRows, SymbolRecordRowsAndEmptyRowsSkipped) {
  TempDir dir;
  QByteArray b = fileOf(64);
  // Symbol 60 is record 64, the last one.
  QByteArray rec(256, '\0');
  putRow(rec, 12, 0, {0, 0, 960, 480, 19, 0});       // frame
  putRow(rec, 12, 1, {0, 0, 960, 0, 1, 0});          // wall
  putRow(rec, 12, 2, {5, 5, 5, 5, 0, 77});           // empty: kind 0
  putRow(rec, 12, 3, {1, 2, 3, 4, -3, 0});           // empty: negative kind
  putRow(rec, 12, 4, {0, 480, 480, 480, 304, 21000});  // bay-window double door
  putRow(rec, 12, 20, {-32768, 32767, -1, 1, 19, -5});  // the last row
  put16(rec, 252, 99);                                 // unread tail
  b.replace(63 * 256, 256, rec);
  dir.write("MUHDAT.qzk", b);
  const auto rows = readMuhRows(muhDatPath(dir.stored()), 60);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][3], 960);
  EXPECT_EQ(rows[1][5], 1);
  EXPECT_EQ(rows[2][5], 304);
  EXPECT_EQ(rows[2][6], 21000);
  EXPECT_EQ(rows[3][1], -32768);
  EXPECT_EQ(rows[3][2], 32767);
  EXPECT_EQ(rows[3][6], -5);
  EXPECT_EQ(rows[3][7], 0);
  // Symbol 59 (record 63) is all zero: no rows.
  EXPECT_TRUE(readMuhRows(muhDatPath(dir.stored()), 59).empty());
}

TEST(MuhRows, RecordPastTheEndOrPartialIsEmpty) {
  TempDir dir;
  QByteArray b = fileOf(9);
  QByteArray rec(256, '\0');
  putRow(rec, 12, 0, {0, 0, 100, 100, 19, 0});
  b.replace(8 * 256, 256, rec);  // symbol 5
  // A part of record 10 (symbol 6) holding a used row.
  QByteArray part(100, '\0');
  putRow(part, 12, 0, {0, 0, 100, 100, 19, 0});
  b.append(part);
  dir.write("MUHDAT.qzk", b);
  const QString path = muhDatPath(dir.stored());
  EXPECT_EQ(readMuhRows(path, 5).size(), 1u);
  EXPECT_TRUE(readMuhRows(path, 6).empty());  // not a whole record
  EXPECT_TRUE(readMuhRows(path, 60).empty());
  EXPECT_TRUE(readMuhRows(path, 0).empty());
  EXPECT_TRUE(readMuhRows(path, 61).empty());
}

TEST(MulpRows, TenRecordsPerSymbolMissingOnesSkipped) {
  TempDir dir;
  // Symbol 60 owns records 595-604; the file ends after record 597.
  QByteArray b = fileOf(597);
  for (int j = 0; j < 3; ++j) {
    QByteArray rec(256, '\0');
    putRow(rec, 14, 0, {j, 1, 2, 3, 4, 5, j == 0 ? 3 : 1});
    putRow(rec, 14, 5, {9, 9, 9, 9, 9, 9, 0});  // empty between used rows
    putRow(rec, 14, 17, {100 + j, -1, 50, 0, 7284, 0, 5});
    put16(rec, 252, 1234);
    b.replace((594 + j) * 256, 256, rec);
  }
  dir.write("MULPDAT.qzk", b);
  const auto rows = readMulpRows(mulpDatPath(dir.stored()), 60);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0][7], 3);
  EXPECT_EQ(rows[1][1], 100);
  EXPECT_EQ(rows[1][5], 7284);
  EXPECT_EQ(rows[2][1], 1);
  EXPECT_EQ(rows[5][1], 102);
  EXPECT_EQ(rows[5][7], 5);
}

TEST(MulpRows, SymbolOneStartsAtRecordFiveAndHoldsAtMost180Rows) {
  TempDir dir;
  QByteArray b = fileOf(15);
  for (int j = 0; j < 10; ++j) {
    QByteArray rec(256, '\0');
    for (int r = 0; r < 18; ++r) putRow(rec, 14, r, {j * 18 + r, 0, 0, 0, 0, 0, 2});
    b.replace((4 + j) * 256, 256, rec);
  }
  QByteArray foreign(256, '\0');
  putRow(foreign, 14, 0, {-7, 0, 0, 0, 0, 0, 1});
  b.replace(14 * 256, 256, foreign);  // record 15 belongs to symbol 2
  dir.write("MULPDAT.qzk", b);
  const auto rows = readMulpRows(mulpDatPath(dir.stored()), 1);
  ASSERT_EQ(rows.size(), 180u);
  for (int i = 0; i < 180; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)][1], i);
  const auto two = readMulpRows(mulpDatPath(dir.stored()), 2);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0][1], -7);
}
