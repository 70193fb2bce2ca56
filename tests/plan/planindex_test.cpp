/*
 * Tests the plan index's byte-level operations: collecting slots from an index image, writing a
 * save's entry, erasing an entry, listing used entries, deriving floors and structure, and asking
 * whether a folder's index lists a plan. The fixture holds one index image that save() and erase()
 * rewrite in place, so calls within a test build on one another in order. Expected images come
 * from the shared idxRecord and idxEntry helpers: six 42-byte entries padded with free entries to
 * 252 bytes, then a 4-byte tail, for 256 bytes a record.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "base/fileio.h"
#include "plan/planindex.h"
#include "plan/planname.h"
#include "plan_fixture.h"
#include "support/raised_code.h"

namespace hx {
namespace {

using test::erasedEntry;
using test::freeEntry;
using test::idxEntry;
using test::idxRecord;
using test::NoParts;
using test::Part1;
using test::Parts12;

class PlanIndexTest : public test::PlanTest {
 protected:
  // One save's two index updates, as the save runs them on the index image.
  void save(const QString& name, QDate day = QDate(2026, 12, 12), int floors = 2, int module = 1820) {
    IdxValues v;
    v.key = idxKey(name);
    v.floors = static_cast<uint8_t>(floors);
    v.structure = 1;
    v.module = static_cast<int16_t>(module);
    v.today = day;
    // Each part re-collects from the image the previous update produced, so part 2 finds the entry
    // part 1 wrote and sets its second flag rather than adding a second entry.
    for (int part = 1; part <= 2; ++part) {
      IdxSlots s = idxCollectBytes(image);
      v.part = part;
      image = idxUpdateBytes(s, v, image);
    }
  }
  // Returns false when no entry has the key; the image is then left as it was.
  bool erase(const char* name) { return idxEraseBytes(image, idxKey(QString::fromLatin1(name))); }
  const QByteArray& index() const { return image; }
  // Starts empty; an empty image collects as one record of six free slots, so the first save
  // writes exactly one record.
  QByteArray image;
  // Defaults match save()'s: 2 floors, structure 1, module 1820, and date "261212", the YYMMDD of
  // save()'s default day. Parts "11…" are what the two part updates leave.
  static QByteArray planEntry(const char* name6, const char* parts = Parts12, const char* date = "261212") {
    return idxEntry('1', name6, 2, 1, 1820, 1, date, parts);
  }
};

TEST_F(PlanIndexTest, FirstSaveCreatesOneRecord) {
  save(QStringLiteral("AB"));
  EXPECT_EQ(index(), idxRecord({planEntry("AB    ")}));
}

TEST_F(PlanIndexTest, SixthPlanAddsAFreeRecordAndSeventhUsesIt) {
  const QStringList names = {"P1", "P2", "P3", "P4", "P5", "P6"};
  for (const QString& n : names) save(n);
  const QByteArray rec1 = idxRecord({planEntry("P1    "), planEntry("P2    "), planEntry("P3    "), planEntry("P4    "),
                                     planEntry("P5    "), planEntry("P6    ")});
  // Six used entries fill the record, so the collect adds a record of free slots and the save
  // writes it out, empty; the seventh plan takes its first slot.
  EXPECT_EQ(index(), rec1 + idxRecord({}));
  save(QStringLiteral("P7"));
  EXPECT_EQ(index(), rec1 + idxRecord({planEntry("P7    ")}));
}

TEST_F(PlanIndexTest, SavingAgainUpdatesTheEntryInPlace) {
  save(QStringLiteral("AB"));
  const QByteArray first = index();
  save(QStringLiteral("AB"));
  EXPECT_EQ(index(), first) << "same day, same floors: byte for byte";
  // The same key is rewritten in place with the new day (2027-01-03 → "270103"), floors and
  // module.
  save(QStringLiteral("AB"), QDate(2027, 1, 3), 4, 1910);
  EXPECT_EQ(index(), idxRecord({idxEntry('1', "AB    ", 4, 1, 1910, 1, "270103", Parts12)}));
}

TEST_F(PlanIndexTest, KeepsFlagsAndPacksUsedEntries) {
  // A foreign index: a free entry between used ones, a "used" value other
  // than "1", flags set by others, and a tail that is not zero.
  image = idxRecord({planEntry("X1    ", "00100000000000000000001"), freeEntry(), idxEntry('2', "ZZ    ", 3, 1, 1820, 1, "990101", Parts12),
                     planEntry("AB    ", Part1, "030405")},
                    "TAIL");
  save(QStringLiteral("AB"));
  // The save writes back only entries marked '1', packed to the front: the free slot and the '2'
  // entry go, X1's flags stay, and the "TAIL" bytes are written as zeros.
  EXPECT_EQ(index(), idxRecord({planEntry("X1    ", "00100000000000000000001"), planEntry("AB    ")}));
}

TEST_F(PlanIndexTest, NamesMatchExactly) {
  // Keys compare byte for byte, so "ab" and "AB" are two plans.
  save(QStringLiteral("ab"));
  save(QStringLiteral("AB"));
  EXPECT_EQ(index(), idxRecord({planEntry("ab    "), planEntry("AB    ")}));
}

TEST_F(PlanIndexTest, EraseLeavesAFreeEntryUntilTheNextSave) {
  for (const char* n : {"P1", "P2", "P3"}) save(QString::fromLatin1(n));
  ASSERT_TRUE(erase("P2"));
  // An erased entry differs from a free one only in its blank date field.
  EXPECT_EQ(index(), idxRecord({planEntry("P1    "), erasedEntry(), planEntry("P3    ")}));
  // Saving any plan repacks, so the erased slot disappears.
  save(QStringLiteral("P1"));
  EXPECT_EQ(index(), idxRecord({planEntry("P1    "), planEntry("P3    ")}));
}

TEST_F(PlanIndexTest, EraseBlanksOnlyTheFirstMatchAndKeepsTheTail) {
  const QByteArray before = idxRecord({planEntry("P1    "), planEntry("P1    ")}, "ABCD") + QByteArray("partial");
  image = before;
  ASSERT_TRUE(erase("P1"));
  EXPECT_EQ(index(), idxRecord({erasedEntry(), planEntry("P1    ")}, "ABCD") + QByteArray("partial"));
  // Erasing an absent name returns false and leaves the image unchanged.
  EXPECT_FALSE(erase("Q9"));
  EXPECT_EQ(index(), idxRecord({erasedEntry(), planEntry("P1    ")}, "ABCD") + QByteArray("partial"));
}

TEST_F(PlanIndexTest, PartialRecordIsIgnoredAndKept) {
  // 300 bytes: one record and 44 bytes no reader reads.
  const QByteArray tail(44, 'x');
  // 300 bytes is one 256-byte record plus 44 bytes; the save keeps those 44 bytes after the
  // records it writes.
  image = idxRecord({planEntry("P1    ")}) + tail;
  EXPECT_EQ(idxCollectBytes(image).count, 1);
  save(QStringLiteral("P2"));
  EXPECT_EQ(index(), idxRecord({planEntry("P1    "), planEntry("P2    ")}) + tail);
}

TEST_F(PlanIndexTest, CollectSlotCounts) {
  const struct {
    QByteArray file;
    size_t slotCount;
    int used;
  } cases[] = {
      {QByteArray(), 6, 0},
      {QByteArray(255, '1'), 6, 0},
      {idxRecord({planEntry("P1    ")}), 6, 1},
      {idxRecord({planEntry("P1    "), planEntry("P2    "), planEntry("P3    "), planEntry("P4    "), planEntry("P5    "),
                  planEntry("P6    ")}),
       12, 6},
      {idxRecord({freeEntry(), freeEntry(), freeEntry(), freeEntry(), freeEntry(), planEntry("P6    ")}) + idxRecord({}), 12, 1},
  };
  // Slot counts are whole records: 255 bytes holds none and yields six free slots, and a full
  // record gains a second record, giving 12. Free entries before a used one still count as slots
  // but not as used.
  for (const auto& c : cases) {
    const IdxSlots s = idxCollectBytes(c.file);
    EXPECT_EQ(s.entries.size(), c.slotCount);
    EXPECT_EQ(s.count, c.used);
  }
}

TEST_F(PlanIndexTest, TooManyRecordsOverflow) {
  // 5461 records is 32766 slots, which still fits a signed 16-bit count; 5462 records, or 32772
  // slots, does not, so the collect throws.
  QByteArray big(5462 * 256, '0');
  EXPECT_THROW(idxCollectBytes(big), VbError);
  EXPECT_NO_THROW(idxCollectBytes(QByteArray(5461 * 256, '0')));
}

TEST_F(PlanIndexTest, FloorsFromTheExtents) {
  FloorBoxes none{};
  FloorBoxes f4{};
  f4[4] = {0, 960, 0, 960};
  FloorBoxes line{};
  line[3] = {0, 960, 0, 0};  // no height: counts as empty
  line[1] = {0, 960, 0, 960};
  // With no box on any floor the result is 2. With 5, the box on floor 4 gives 4; with 3 it is not
  // counted and 2 comes back.
  EXPECT_EQ(idxFloors(none, 3), 2);
  EXPECT_EQ(idxFloors(f4, 5), 4);
  EXPECT_EQ(idxFloors(f4, 3), 2);
  EXPECT_EQ(idxFloors(line, 3), 2);
  // A structure of 6 is kept; 300 falls back to 1.
  EXPECT_EQ(idxStructure(6), 6);
  EXPECT_EQ(idxStructure(300), 1);
}

TEST_F(PlanIndexTest, UsedEntriesInListOrder) {
  EXPECT_TRUE(idxUsedEntries(QByteArray()).empty());
  EXPECT_TRUE(idxUsedEntries(QByteArray(100, '1')).empty()) << "no whole record";
  // Free and erased entries are skipped, and used ones are returned in file order across records.
  // Names keep their 6-byte padding, while planName() trims it.
  const std::vector<IdxEntry> list = idxUsedEntries(
      idxRecord({freeEntry(), planEntry("P1    ", "01000000000000000000000", "030405")}) + idxRecord({erasedEntry(), planEntry("P2    ")}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "P1    ");
  EXPECT_EQ(list[0].date, "030405");
  EXPECT_EQ(list[0].parts.left(2), "01");
  EXPECT_EQ(list[1].name, "P2    ");
  EXPECT_EQ(list[1].module, 1820);
  EXPECT_EQ(list[0].planName(), QStringLiteral("P1"));
  // A name from disk is only a name once it passes the check.
  const QString foreign =
      idxDecodeEntry(idxEntry('1', "..\\x ", 2, 1, 1820, 1, "000000", test::NoParts).constData()).planName();
  EXPECT_EQ(foreign, QStringLiteral("..\\x"));
  EXPECT_FALSE(isValidPlanName(foreign));
}

// The load's question whether the folder's index lists the plan: only an
// entry in use of the same name in a whole record, wherever the index's
// chunks of reading begin and end.
TEST_F(PlanIndexTest, ListsPlanOnlyForAnEntryInUseInAWholeRecord) {
  // `before` whole records of other plans, then one holding `entry`.
  const auto at = [](int before, const QByteArray& entry, const QByteArray& after = {}) {
    QByteArray out;
    const QByteArray other = idxRecord({planEntry("X1    "), planEntry("X2    "), planEntry("X3    "), planEntry("X4    "),
                                        planEntry("X5    "), planEntry("X6    ")});
    for (int r = 0; r < before; ++r) out += other;
    return out + idxRecord({freeEntry(), entry}) + after;
  };
  // The same, `entry` the last of its record's six.
  const auto sixth = [&](int before, const QByteArray& entry) {
    // Drops the last record of at(before, Y1) and puts a full record in its place, so the entry
    // sits in the sixth slot.
    return at(before, planEntry("Y1    ")).chopped(IdxRecLen) +
           idxRecord({planEntry("Y1    "), planEntry("Y2    "), planEntry("Y3    "), planEntry("Y4    "), planEntry("Y5    "), entry});
  };
  const struct {
    const char* what;
    std::optional<QByteArray> index;  // none: no index
    bool listed;
  } cases[] = {
      {"no index", std::nullopt, false},
      {"the only plan", at(0, planEntry("AB    ")), true},
      {"the last plan of 6,000", at(999, planEntry("AB    ")), true},
      {"the last record of a chunk", at(255, planEntry("AB    ")), true},
      {"the first record of the next chunk", at(256, planEntry("AB    ")), true},
      {"the last record the index may hold", at(5460, planEntry("AB    ")), true},
      {"the sixth entry of the only record", sixth(0, planEntry("AB    ")), true},
      {"the sixth entry of the last record of a chunk", sixth(255, planEntry("AB    ")), true},
      {"a freed entry of the same name", at(0, idxEntry('0', "AB    ", 2, 1, 1820, 1, "261212", Parts12)), false},
      {"a freed entry of the same name far in", at(700, idxEntry('0', "AB    ", 2, 1, 1820, 1, "261212", Parts12)), false},
      {"another used value", at(0, idxEntry('2', "AB    ", 2, 1, 1820, 1, "261212", Parts12)), false},
      {"an erased entry", at(0, erasedEntry()), false},
      {"another name", at(0, planEntry("ABC   ")), false},
      {"only in a partial record", at(3, planEntry("X0    ")) + planEntry("AB    "), false},
      {"an empty index", QByteArray(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir d;
    // Without an index file the case is never listed, and the call is expected to return false
    // rather than throw.
    if (c.index) d.write(IdxFileName, *c.index);
    EXPECT_EQ(idxListsPlan(d.stored(), idxKey(QStringLiteral("AB"))), c.listed);
  }
}

TEST_F(PlanIndexTest, ListsPlanRefusesAMissingFolderAndAnIndexTooLong) {
  // A folder that does not exist is raised as PathNotFound, and an index one byte past IdxMaxBytes
  // as FileTooLong, instead of answering false.
  EXPECT_EQ(test::codeOf([&] { idxListsPlan(dir.stored() + QStringLiteral("nope\\"), idxKey(QStringLiteral("AB"))); }),
            err::PathNotFound);
  QFile big(dir.host(IdxFileName));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(IdxMaxBytes + 1));
  big.close();
  EXPECT_THROW(idxListsPlan(dir.stored(), idxKey(QStringLiteral("AB"))), FileTooLong);
}

}  // namespace
}  // namespace hx
