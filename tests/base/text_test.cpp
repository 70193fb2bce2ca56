/*
 * Tests the text and file layer: CP932 encoding, splitting paths, checking readable files, the
 * comma-separated reader and writer, the fixed-record reader, and how host failures become error
 * codes. Code under test reports failures by throwing VbError with an err code, and the tests
 * catch it and compare the code. File paths given to that code are built from dir.stored() with
 * backslash separators. host() names the same place for direct checks. Any fault hook installed
 * with setFileFaultHook is cleared again before the next case, so later file operations run
 * unfaulted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QIODevice>
#include <cerrno>

#include "base/cp932.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "base/vb.h"
#include "support/hostile_folder.h"
#include "support/temp_dir.h"

using namespace hx;

TEST(Cp932, RoundTripsJapaneseAndKeepsTrailByte5C) {
  // "ソ" and "表" end in the byte 0x5C, the same byte as "\".
  const QString text = QStringLiteral("ソ表\\ABC和室ｱｲｳ");
  const QByteArray bytes = toCp932(text);
  EXPECT_EQ(bytes, QByteArray("\x83\x5C\x95\x5C\x5C" "ABC\x98\x61\x8E\xBA\xB1\xB2\xB3"));
  EXPECT_EQ(fromCp932(bytes), text);
  // cp932Length counts bytes, not characters: the three half-width kana take one byte each and the
  // kanji takes two, giving 5.
  EXPECT_EQ(cp932Length(QStringLiteral("ｱｲｳ和")), 5);
}

TEST(Cp932, CharactersOutsideTheCodePageAreMarked) {
  bool ok = true;
  // é has no CP932 form, so it is written as '?' and ok is cleared.
  EXPECT_EQ(toCp932(QStringLiteral("a\u00e9b"), &ok), QByteArray("a?b"));
  EXPECT_FALSE(ok);
  // ok is set back to true so the false seen next can only come from fromCp932.
  ok = true;
  const QString t = fromCp932(QByteArray("A\x81"), &ok);  // cut lead byte
  EXPECT_FALSE(ok);
  // Only the text before the cut byte is pinned; what the cut byte turns into is left open.
  EXPECT_TRUE(t.startsWith(u'A'));
}

TEST(Paths, DirAndFileParts) {
  const struct {
    const char16_t* path;
    const char16_t* dir;
    const char16_t* file;
  } cases[] = {
      {u"C:\\PLANS\\ABC", u"C:\\PLANS", u"ABC"},
      {u"C:\\ABC", u"C:", u"ABC"},
      {u"ABC", u"ABC", u"ABC"},
      {u"C:\\PLANS\\", u"C:\\PLANS", u""},
      {u"\\A", u"\\A", u"\\A"},
      {u"", u"", u""},
      {u" C:\\表\\ソ ", u"C:\\表", u"ソ"},
  };
  // Leading and trailing spaces are trimmed before splitting. With no inner backslash, both parts
  // are the whole path, and a trailing backslash leaves an empty file part.
  for (const auto& c : cases) {
    EXPECT_EQ(PathDir(QString::fromUtf16(c.path)), QString::fromUtf16(c.dir));
    EXPECT_EQ(PathFile(QString::fromUtf16(c.path)), QString::fromUtf16(c.file));
  }
}

TEST(Paths, CutNulKeepsTheTextBeforeTheNul) {
  QString buffer = QStringLiteral("  C:\\DATA3\\ ");
  // The NUL plus trailing spaces mimic a fixed-length buffer padded after its terminator.
  buffer.append(QChar(0));
  buffer.append(QString(130, u' '));
  EXPECT_EQ(CutNul(buffer), QStringLiteral("C:\\DATA3\\"));
  EXPECT_EQ(CutNul(QStringLiteral(" abc ")), QStringLiteral("abc"));
  EXPECT_EQ(CutNul(QString()), QString());
}

// Only a regular file is readable: a FIFO (which an open would wait on for
// a writer), a device and a folder are not, through a link or not.
TEST(Paths, FileCheckTellsRegularFilesOnly) {
  test::TempDir dir;
  dir.write(QStringLiteral("a.txt"), "x");
  dir.write(QStringLiteral("sub/b.txt"), "y");
  test::fifo(dir.host(QStringLiteral("pipe")));
  test::link(dir.host(QStringLiteral("pipe")), dir.host(QStringLiteral("topipe")));
  test::link(dir.host(QStringLiteral("a.txt")), dir.host(QStringLiteral("tofile")));
  test::link(dir.host(QStringLiteral("nothing")), dir.host(QStringLiteral("dangling")));
  // A non-empty result is the reason the device could not be made. In that case the zero row is
  // skipped and the test ends as skipped after the other rows have run.
  const QString noDevice = test::makeCharDevice(dir.host(QStringLiteral("zero")), test::kMemMajor, test::kZeroMinor);
  const struct {
    QString name;
    int readable;
  } cases[] = {
      {QStringLiteral("a.txt"), 1}, {QStringLiteral("tofile"), 1},   {QStringLiteral("missing.txt"), 0},
      {QStringLiteral("sub"), 0},   {QStringLiteral("pipe"), 0},     {QStringLiteral("topipe"), 0},
      {QStringLiteral("dangling"), 0}, {QStringLiteral("zero"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    if (!noDevice.isEmpty() && c.name == QStringLiteral("zero")) continue;  // told below
    // Each check runs through runInChild with one output slot, so a FileCheck that blocks opening
    // the FIFO shows up in run.hung instead of stalling the suite.
    const test::ChildRun run = test::runInChild(30, 1, [&](std::vector<int>& out) {
      out[0] = FileCheck(dir.stored() + c.name);
    });
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.out[0], c.readable);
  }
  // An empty path is not readable.
  EXPECT_EQ(FileCheck(QString()), 0);
  if (!noDevice.isEmpty()) GTEST_SKIP() << "the device row: " << noDevice.toStdString();
}

TEST(SeqReader, ItemsEndAtCommasAndLineEnds) {
  SeqReader r = SeqReader::fromBytes(QByteArray("1,\"a,b\",  -2.5 \r\n\"\"\r\n7,\"x\"junk,8\r\n"));
  double d = 0;
  QString s;
  ASSERT_TRUE(r.read(d));
  EXPECT_EQ(d, 1);
  ASSERT_TRUE(r.read(s));
  EXPECT_EQ(s, QStringLiteral("a,b"));
  ASSERT_TRUE(r.read(d));
  EXPECT_EQ(d, -2.5);
  ASSERT_TRUE(r.read(s));
  EXPECT_EQ(s, QString());
  // The same reader fills an int16_t as well as a double; the item type is chosen by the overload.
  int16_t i = 0;
  ASSERT_TRUE(r.read(i));
  EXPECT_EQ(i, 7);
  // In "x"junk the text after the closing quote, up to the comma, is dropped.
  ASSERT_TRUE(r.read(s));
  EXPECT_EQ(s, QStringLiteral("x"));
  ASSERT_TRUE(r.read(i));
  EXPECT_EQ(i, 8);
  EXPECT_TRUE(r.atEnd());
  // 99 is set first so the check below proves a failed read writes nothing.
  i = 99;
  EXPECT_FALSE(r.read(i));  // the end leaves the value alone
  EXPECT_EQ(i, 99);
}

TEST(SeqReader, PrintFormNumbersAndBadValues) {
  SeqReader r = SeqReader::fromBytes(QByteArray(" 0 \r\n 1234.5 \r\n 40000 \r\nabc\r\n\r\n 3 "));
  int16_t v = -1;
  ASSERT_TRUE(r.read(v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(r.read(v));
  EXPECT_EQ(v, 1234);  // rounded half to even
  // 40000 is beyond the int16_t maximum of 32767, so the read throws Overflow and v keeps 1234.
  try {
    r.read(v);
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.code(), err::Overflow);
  }
  EXPECT_EQ(v, 1234);
  // "abc" is not a number, so the read throws TypeMismatch.
  try {
    r.read(v);
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.code(), err::TypeMismatch);
  }
  ASSERT_TRUE(r.read(v));  // the reading goes on after a bad item; blank lines are passed
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(r.atEnd());
}

TEST(SeqReader, JapaneseTextAndLines) {
  // The quoted path holds 表, whose trail byte is the backslash byte, so the item must come back
  // whole from CP932 decoding.
  QByteArray bytes = "\"" + toCp932(QStringLiteral("C:\\表\\DATA3\\")) + "\"\r\nsecond line\r\n";
  SeqReader r = SeqReader::fromBytes(bytes);
  EXPECT_EQ(r.readText(), QStringLiteral("C:\\表\\DATA3\\"));
  EXPECT_EQ(r.readLine(), QStringLiteral("second line"));
  EXPECT_TRUE(r.atEnd());
  // At the end readText throws, unlike read(), which returns false.
  EXPECT_THROW(r.readText(), VbError);
}

TEST(SeqWriter, WriteAndPrintForms) {
  SeqWriter w;
  // Items are joined by commas and text is always quoted, even when empty. endLine writes CRLF.
  w.integer(1).text(QStringLiteral("和室（A1）床")).number(9.93, 7).text(QString()).endLine();
  w.number(0.5).endLine();
  // printLine writes its text as it stands, unquoted, keeping the spaces.
  w.printLine(QStringLiteral(" 0 "));
  const QByteArray expected = "1,\"" + toCp932(QStringLiteral("和室（A1）床")) + "\",9.93,\"\"\r\n0.5\r\n 0 \r\n";
  EXPECT_EQ(w.bytes(), expected);
}

TEST(SeqWriter, SaveReplacesWholeFileAndReportsMissingFolder) {
  test::TempDir dir;
  dir.write(QStringLiteral("f.txt"), "old contents that are longer");
  SeqWriter w;
  w.text(QStringLiteral("new")).endLine();
  // The old, longer contents must leave no tail after the new bytes.
  w.save(dir.stored() + QStringLiteral("f.txt"));
  EXPECT_EQ(dir.read(QStringLiteral("f.txt")), QByteArray("\"new\"\r\n"));
  try {
    w.save(dir.stored() + QStringLiteral("nofolder\\f.txt"));
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.code(), err::PathNotFound);
  }
}

TEST(FileLayer, FailuresMapToTheirCodes) {
  test::TempDir dir;
  dir.write(QStringLiteral("sub/x"), "1");
  // codeOf returns 0 when nothing is thrown, so a missing throw fails as a code mismatch.
  auto codeOf = [](auto fn) -> int {
    try {
      fn();
    } catch (const VbError& e) {
      return e.code();
    }
    return 0;
  };
  EXPECT_EQ(codeOf([&] { readFileBytes(dir.stored() + QStringLiteral("none.txt")); }), err::FileNotFound);
  // A missing folder in the path gives PathNotFound, not FileNotFound.
  EXPECT_EQ(codeOf([&] { readFileBytes(dir.stored() + QStringLiteral("none\\x.txt")); }), err::PathNotFound);
  // A folder is no file to read: a read error, as a FIFO's, never "cannot be written".
  EXPECT_EQ(codeOf([&] { readFileBytes(dir.stored() + QStringLiteral("sub")); }), err::LoadFromFile);
  EXPECT_EQ(codeOf([&] { touchFile(dir.stored() + QStringLiteral("none\\x.txt")); }), err::PathNotFound);
  // touchFile makes a missing file with length 0.
  touchFile(dir.stored() + QStringLiteral("new.txt"));
  EXPECT_TRUE(dir.exists(QStringLiteral("new.txt")));
  EXPECT_EQ(fileLength(dir.stored() + QStringLiteral("new.txt")), 0);
}

// The writers' host errors, injected: a folder without write permission is
// 70, a disk that fills up is 61; the old file stays and no temporary file is
// left.
TEST(FileLayer, HostErrorsOfTheWritersMapToTheirCodes) {
  const struct {
    FileOp op;
    int error;
    int16_t code;
  } cases[] = {
      {FileOp::Create, EACCES, err::PermissionDenied}, {FileOp::Create, EROFS, err::PermissionDenied},
      {FileOp::Write, ENOSPC, err::DiskFull},          {FileOp::Write, EDQUOT, err::DiskFull},
      {FileOp::Sync, ENOSPC, err::DiskFull},           {FileOp::Write, EIO, err::DeviceIO},
      {FileOp::Rename, EACCES, err::PermissionDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.op) << " " << c.error);
    test::TempDir dir;
    dir.write(QStringLiteral("a.txt"), "old");
    // The hook fails only the chosen operation with that errno; 0 lets every other operation
    // proceed.
    setFileFaultHook([&](FileOp op, const QString&) { return op == c.op ? c.error : 0; });
    int code = 0;
    try {
      writeFileAtomic(dir.stored() + QStringLiteral("a.txt"), QByteArray(5000, 'x'));
    } catch (const VbError& e) {
      code = e.code();
    }
    setFileFaultHook({});
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(dir.read(QStringLiteral("a.txt")), QByteArray("old"));
    // Exactly one file left, a.txt, shows no temporary file was left behind.
    EXPECT_EQ(QDir(dir.host()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
  }
  // Creating a missing file in a folder without write permission.
  test::TempDir dir;
  setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Create ? EACCES : 0; });
  int code = 0;
  try {
    touchFile(dir.stored() + QStringLiteral("MPLNDAT.IDX"));
  } catch (const VbError& e) {
    code = e.code();
  }
  setFileFaultHook({});
  EXPECT_EQ(code, err::PermissionDenied);
  // The same ENOENT maps by whether the parent folder exists: x sits in an existing folder, while
  // no/x does not.
  EXPECT_EQ(hostErrorCode(ENOENT, dir.host(QStringLiteral("x"))), err::FileNotFound);
  EXPECT_EQ(hostErrorCode(ENOENT, dir.host(QStringLiteral("no/x"))), err::PathNotFound);
}

namespace {

// A device of any length whose bytes are made as they are read ("1," over
// and over); it counts what was taken from it.
class SyntheticStream : public QIODevice {
 public:
  SyntheticStream(int64_t length, bool sequential) : length_(length), sequential_(sequential) {
    // The device opens itself read-only so a reader can use it straight after construction.
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return sequential_; }
  // A sequential device reports size 0, so the reader cannot learn the length up front and has to
  // stop by counting what it reads.
  qint64 size() const override { return sequential_ ? 0 : length_; }
  int64_t taken = 0;

 protected:
  qint64 readData(char* data, qint64 max) override {
    // Once length_ bytes have been handed out, n is 0, which the reader sees as end of stream.
    const qint64 n = std::min<qint64>(max, length_ - taken);
    // Bytes depend only on their absolute position, so "1,1,..." stays intact however the reader
    // chunks its reads.
    for (qint64 i = 0; i < n; ++i) data[i] = (taken + i) % 2 == 0 ? '1' : ',';
    taken += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  int64_t length_;
  bool sequential_;
};

}  // namespace

// A stream past 2 GiB is refused without being read to the end (a 32-bit
// position wrapped there); one within the limit is read item by item.
TEST(SeqReader, AFarTooLongStreamIsRefusedUnread) {
  // Both a device whose size is known and one whose length shows only by reading.
  for (bool sequential : {false, true}) {
    SCOPED_TRACE(sequential);
    // 2^31 + 10 bytes, just past 2 GiB.
    SyntheticStream big((int64_t{1} << 31) + 10, sequential);
    int code = 0;
    try {
      SeqReader r(big);
    } catch (const VbError& e) {
      code = e.code();
    }
    EXPECT_EQ(code, err::Overflow);
    // The reader may take at most one byte beyond SeqFileMaxBytes before refusing the stream.
    EXPECT_LE(big.taken, SeqFileMaxBytes + 1);
  }
  SyntheticStream small(1000, true);
  SeqReader r(small);
  int n = 0;
  int16_t v = 0;
  while (r.read(v)) n += v;
  // 1000 bytes make 500 "1," items, summing to 500.
  EXPECT_EQ(n, 500);
}

TEST(RecordReader, MissingFileAndRecordsPastTheEnd) {
  test::TempDir dir;
  RecordReader none(dir.stored() + QStringLiteral("none.qzk"), 256);
  EXPECT_FALSE(none.exists());
  EXPECT_EQ(none.recordCount(), 0);
  EXPECT_FALSE(dir.exists(QStringLiteral("none.qzk")));  // reading never creates it
  QByteArray bytes(300, '\0');
  bytes[0] = '\x34';
  bytes[1] = '\x12';
  bytes[256] = '\xFF';
  bytes[257] = '\xFF';
  dir.write(QStringLiteral("r.qzk"), bytes);
  RecordReader r(dir.stored() + QStringLiteral("r.qzk"), 256);
  // 300 bytes at 256 per record give one full record plus a partial second, which still counts.
  EXPECT_EQ(r.recordCount(), 2);
  // Bytes 0x34 then 0x12 read as 0x1234, so getI16 is little-endian.
  EXPECT_EQ(getI16(r.record(1), 0), 0x1234);
  // 0xFF 0xFF reads as -1.
  EXPECT_EQ(getI16(r.record(2), 0), -1);
  EXPECT_EQ(r.record(2).size(), 256);  // the short tail reads as zeros
  EXPECT_EQ(getI16(r.record(2), 100), 0);
  // A record beyond the count reads as 256 zero bytes.
  EXPECT_EQ(r.record(3), QByteArray(256, '\0'));
  // Longer than its bound: refused unread, naming the file.
  try {
    // The third argument is a bound of 299 bytes; the 300-byte file exceeds it.
    RecordReader(dir.stored() + QStringLiteral("r.qzk"), 256, 299);
    ADD_FAILURE() << "read past its bound";
  } catch (const FileTooLong& e) {
    EXPECT_EQ(e.host, dir.host(QStringLiteral("r.qzk")));
    EXPECT_EQ(e.maxBytes, 299);
  }
}
