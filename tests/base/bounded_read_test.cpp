// The file layer's readers and the one bounded read under them: each takes
// a file exactly at its bound whole and refuses one more byte, whether the
// byte was there when the file was opened, came while it was read (the
// layer's hook grows the file once it is opened) or comes from a file that
// reports size 0 and never ends. What is read is what was opened: a name
// turned into a FIFO once the file is open changes nothing. A file is read
// to its end however its reads come (the layer's read hook stands in for
// the host's reads, an interrupted one made again), and what cannot be read
// is told naming the file: a file without the right to read it as a read
// refused.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <iostream>

#include "base/fileio.h"
#include "base/seqfile.h"
#include "support/hostile_folder.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

// A reader of the file layer by name, as it opens a file (bound 4096).
struct NamedRead {
  const char* name;
  std::function<void(const QString& path)> read;
};
const std::vector<NamedRead>& openingReads() {
  static const std::vector<NamedRead> reads{
      {"readFileBytes", [](const QString& path) { (void)readFileBytes(path, 4096); }},
      {"FileSource", [](const QString& path) { FileSource f(path, 4096); }},
      {"SeqReader", [](const QString& path) { SeqReader r(path, 4096); }},
  };
  return reads;
}

// A picture file's bytes: a small bitmap, whatever follows it is not read
// by the decoder.
QByteArray bitmap() {
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::green);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "BMP");
  return bytes;
}

enum class Got { Whole, TooLong, Other };

struct Reader {
  const char* name;
  int64_t bound;
  // Reads the file; Whole when it took `size` bytes of it (or, for a
  // picture, a picture), TooLong when refused as too long.
  std::function<Got(const QString& path, int64_t size)> read;
};

Got tooLongOr(const std::function<Got()>& f) {
  try {
    return f();
  } catch (const FileTooLong&) {
    return Got::TooLong;
  } catch (const VbError&) {
    return Got::Other;
  }
}

const Reader kReaders[] = {
    {"readFileBytes", 4096,
     [](const QString& path, int64_t size) {
       return tooLongOr([&] { return readFileBytes(path, 4096).size() == size ? Got::Whole : Got::Other; });
     }},
    {"SeqReader", 4096,
     [](const QString& path, int64_t) {
       return tooLongOr([&] {
         SeqReader r(path, 4096);
         QString first;
         return r.read(first) && first == QStringLiteral("0") ? Got::Whole : Got::Other;
       });
     }},
    {"FileSource", 4096,
     [](const QString& path, int64_t size) {
       return tooLongOr([&] {
         FileSource f(path, 4096);
         char buf[1000];
         int64_t n = 0;
         while (const size_t got = f.read(buf, sizeof buf)) n += int64_t(got);
         return n == size ? Got::Whole : Got::Other;
       });
     }},
    {"RecordReader", 4096,
     [](const QString& path, int64_t size) {
       return tooLongOr([&] {
         RecordReader r(path, 256, 4096);
         return r.exists() && r.recordCount() == int((size + 255) / 256) ? Got::Whole : Got::Other;
       });
     }},
    {"readPictureFile", PictureMaxBytes,
     [](const QString& path, int64_t) {
       // Nothing is told: a picture past the bound is no picture.
       return readPictureFile(path).isNull() ? Got::TooLong : Got::Whole;
     }},
};

TEST(BoundedRead, EachReaderTakesItsBoundWholeAndRefusesOneByteMoreHoweverItComes) {
  enum Form { AtBound, OneOver, GrowsOnceOpened, NeverEnds, Hole };
  const char* const formNames[] = {"at its bound", "one byte over", "grows once opened", "never ends", "2 GiB hole"};
  for (const Reader& r : kReaders) {
    for (const Form form : {AtBound, OneOver, GrowsOnceOpened, NeverEnds, Hole}) {
      SCOPED_TRACE(testing::Message() << r.name << ", " << formNames[form]);
      test::TempDir dir;
      const QString host = dir.host(QStringLiteral("f.bin"));
      if (form == NeverEnds) {
        test::link(QStringLiteral("/proc/self/pagemap"), host);
      } else {
        test::put(host, QByteArray(r.bound == PictureMaxBytes ? bitmap() : QByteArray("0\r\n")));
        QFile f(host);
        ASSERT_TRUE(f.resize(form == Hole ? int64_t{2} << 30 : form == OneOver ? r.bound + 1 : r.bound));  // sparse
      }
      std::function<void()> grow;
      if (form == GrowsOnceOpened) grow = [&] { QFile(host).resize(r.bound + 1); };
      // The child's answer is waited for, however long a busy machine makes
      // the read; a read that goes on past its bound is stopped by its count.
      const test::ChildRun run = test::runReadInChild(4, [&](std::vector<int>& out) {
        out[1] = out[2] = out[3] = 0;
        int64_t given = 0;
        setOpenedForReadingHook([&](const QString&) {
          if (!grow) return;
          grow();
          grow = nullptr;
          out[1] = 1;
        });
        setReadHook([&](const QString&, int fd, char* to, size_t want) -> int64_t {
          ++out[2];
          if (given > r.bound + (int64_t{1} << 20)) {
            out[3] = 1;
            errno = EIO;
            return -1;
          }
          const int64_t n = ::read(fd, to, want);
          given += std::max<int64_t>(n, 0);
          return n;
        });
        out[0] = int(r.read(dir.stored() + QStringLiteral("f.bin"), r.bound));
      });
      if (run.hung || run.crashed) {
        ADD_FAILURE() << (run.hung ? "the read waited" : "the read failed");
        continue;
      }
      EXPECT_EQ(run.out[3], 0) << "the read went on past its bound";
      EXPECT_EQ(Got(run.out[0]), form == AtBound ? Got::Whole : Got::TooLong);
      if (form == GrowsOnceOpened) {
        EXPECT_EQ(run.out[1], 1) << "the file was not read by the layer's open";
      }
      // Past its bound by its own account: refused before a byte is read.
      if (form == OneOver || form == Hole) {
        EXPECT_EQ(run.out[2], 0) << "reads";
      }
    }
  }
}

// The file read is the file opened: a FIFO renamed onto the name between
// the open and the read is neither read nor waited on, and a name that is
// a FIFO when the reader looks is refused at once, however it was opened
// before.
TEST(BoundedRead, WhatIsReadIsWhatWasOpened) {
  test::TempDir dir;
  const QString host = dir.host(QStringLiteral("f.txt"));
  const QString other = dir.host(QStringLiteral("fifo"));
  test::put(host, "the file opened");
  test::fifo(other);
  const test::ChildRun run = test::runReadInChild(3, [&](std::vector<int>& out) {
    int asked = 0;
    setOpenedForReadingHook([&](const QString& opened) {
      if (opened == host && asked++ == 0)
        (void)::rename(QFile::encodeName(other).constData(), QFile::encodeName(host).constData());
    });
    out[0] = readFileBytes(host, 100) == "the file opened" ? 1 : 0;
    // The name is a FIFO now: refused without waiting, no second look.
    try {
      (void)readFileBytes(host, 100);
      out[1] = 0;
    } catch (const VbError& e) {
      out[1] = e.code() == err::LoadFromFile ? 1 : 0;
    }
    out[2] = canOpenForReading(host) ? 0 : 1;
  });
  ASSERT_FALSE(run.hung) << "the read waited";
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.out[0], 1);
  EXPECT_EQ(run.out[1], 1);
  EXPECT_EQ(run.out[2], 1);
}

// Sets the file layer's hooks for one case, and takes them away after.
struct Hooks {
  explicit Hooks(ReadHook read, OpenedForReadingHook opened = {}) {
    setReadHook(std::move(read));
    setOpenedForReadingHook(std::move(opened));
  }
  ~Hooks() {
    setReadHook({});
    setOpenedForReadingHook({});
  }
  Hooks(const Hooks&) = delete;
  Hooks& operator=(const Hooks&) = delete;
};

// Numbered lines of 7 bytes, 10,003 bytes in all: a file of a size no read
// rounds to.
QByteArray numberedLines() {
  QByteArray b;
  for (int i = 0; i < 1429; ++i) b += QByteArray::number(i).rightJustified(5, '0') + "\r\n";
  return b;
}

// A file is read to its end, however its reads come: one that grows once
// opened, or a source whose reads are short and give more than it reported
// (a share whose size is stale), comes back whole, never cut where a read
// came out past the room the reader had made.
TEST(BoundedRead, AFileComesBackWholeHoweverItsReadsCome) {
  const QByteArray all = numberedLines();
  const int64_t bound = 64 << 10;
  const struct {
    const char* name;
    // True when what was read is `all`, whole.
    std::function<bool(const QString& path)> whole;
  } readers[] = {
      {"readFileBytes", [&](const QString& path) { return readFileBytes(path, bound) == all; }},
      {"SeqReader",
       [&](const QString& path) {
         SeqReader r(path, bound);
         QString item;
         int n = 0;
         while (!r.atEnd() && r.read(item)) ++n;
         return n == 1429 && item == QStringLiteral("01428");
       }},
      {"RecordReader",
       [&](const QString& path) {
         RecordReader r(path, 256, bound);
         return r.recordCount() == 40 && r.record(40).left(all.size() - 39 * 256) == all.mid(39 * 256);
       }},
  };
  // Interrupted: every other read is cut by a signal before it gives a
  // byte (EINTR), which is no failure: the read is made again.
  enum Form { Grows, ShortReads, Interrupted };
  const char* const formNames[] = {"grows once opened", "short reads", "interrupted reads"};
  for (const auto& r : readers) {
    for (const Form form : {Grows, ShortReads, Interrupted}) {
      SCOPED_TRACE(testing::Message() << r.name << ", " << formNames[form]);
      test::TempDir dir;
      const QString host = dir.host(QStringLiteral("f.txt"));
      test::put(host, all.left(5000));
      qsizetype served = 0;
      int reads = 0;
      const Hooks hooks(
          [&](const QString& h, int fd, char* to, size_t want) -> int64_t {
            if (form == Interrupted && h == host && reads++ % 2 == 0) {
              errno = EINTR;
              return -1;
            }
            if (form != ShortReads || h != host) return ::read(fd, to, want);
            const qsizetype n = std::min<qsizetype>({qsizetype(want), 1000, all.size() - served});
            std::memcpy(to, all.constData() + served, size_t(n));
            served += n;
            return n;
          },
          [&](const QString& h) {
            if (form != ShortReads && h == host) test::put(host, all);
          });
      bool whole = false;
      try {
        whole = r.whole(dir.stored() + QStringLiteral("f.txt"));
      } catch (const VbError& e) {
        ADD_FAILURE() << e.what();
      }
      EXPECT_TRUE(whole);
    }
  }
  // A procfs file reports size 0 and gives whole lines, more than a page.
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray seen = maps.readAll();
  ASSERT_GT(seen.size(), 4096);
  const QByteArray read = readFileBytes(QStringLiteral("/proc/self/maps"), bound);
  EXPECT_GT(read.size(), 4096);
  // The last mapping (the vsyscall page, the stack) is where it was.
  EXPECT_TRUE(read.endsWith('\n'));
  EXPECT_EQ(read.mid(read.lastIndexOf('\n', -2)), seen.mid(seen.lastIndexOf('\n', -2)));
}

// A source that never ends is refused after its bound's worth, whatever
// chunk its reader asks for: a part read with a chunk of the part's own
// size would otherwise take twice its bound.
TEST(BoundedRead, ASourceThatNeverEndsIsRefusedAtItsBoundWhateverTheChunk) {
  const int64_t bound = 4096;
  const struct {
    const char* name;
    std::function<void(const QString& path)> read;
  } readers[] = {
      {"readFileBytes", [&](const QString& path) { (void)readFileBytes(path, bound); }},
      {"FileSource, a chunk of 1000",
       [&](const QString& path) {
         FileSource f(path, bound);
         char buf[1000];
         while (f.read(buf, sizeof buf) > 0) {
         }
       }},
      {"FileSource, a chunk of 16 MiB",
       [&](const QString& path) {
         FileSource f(path, bound);
         std::vector<char> buf(size_t(16) << 20);
         while (f.read(buf.data(), buf.size()) > 0) {
         }
       }},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    test::TempDir dir;
    test::put(dir.host(QStringLiteral("f.bin")), "0\r\n");
    int64_t given = 0;
    const Hooks hooks([&](const QString&, int, char* to, size_t want) {
      std::memset(to, 'x', want);
      given += int64_t(want);
      return int64_t(want);
    });
    EXPECT_THROW(r.read(dir.stored() + QStringLiteral("f.bin")), FileTooLong);
    // Past the bound by no more than a page.
    EXPECT_GT(given, bound);
    EXPECT_LE(given, bound + 4096);
  }
}

// A file read twice through one open (the 3D build counts a part's faces,
// then reads them) is taken whole each time: the bound is the file's, not
// the two passes'. Sparse: nothing is written.
TEST(BoundedRead, ASecondPassTakesTheFileWholeAgain) {
  const struct {
    int64_t bound, size;
  } cases[] = {{4096, 3000}, {int64_t{256} << 20, int64_t{200} << 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    test::TempDir dir;
    const QString host = dir.host(QStringLiteral("f.bin"));
    test::put(host, "0\r\n");
    ASSERT_TRUE(QFile(host).resize(c.size));
    std::vector<char> buf(size_t(1) << 20);
    int64_t passes[2] = {};
    try {
      FileSource f(dir.stored() + QStringLiteral("f.bin"), c.bound);
      for (int64_t& taken : passes) {
        while (const size_t n = f.read(buf.data(), buf.size())) taken += int64_t(n);
        f.rewind();
      }
    } catch (const VbError& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(passes[0], c.size);
    EXPECT_EQ(passes[1], c.size);
  }
}

// What is no regular file (a FIFO without a writer, a socket, a folder, a
// device) is refused for what it is, naming it, in a box with OK alone:
// trying again cannot help.
TEST(BoundedRead, WhatIsNoFileIsToldAsNoneNamingItWithOkAlone) {
  const std::vector<NamedRead>& readers = openingReads();
  enum Form { Fifo, Socket, Folder, Device };
  const char* const formNames[] = {"FIFO without a writer", "socket", "folder", "device"};
  for (const auto& r : readers) {
    for (const Form form : {Fifo, Socket, Folder, Device}) {
      SCOPED_TRACE(testing::Message() << r.name << ", " << formNames[form]);
      test::TempDir dir;
      const QString host = dir.host(QStringLiteral("f"));
      switch (form) {
        case Fifo: test::fifo(host); break;
        case Socket: {
          const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
          ASSERT_GE(s, 0);
          sockaddr_un a{};
          a.sun_family = AF_UNIX;
          const QByteArray name = QFile::encodeName(host);
          ASSERT_LT(size_t(name.size()), sizeof a.sun_path);
          std::memcpy(a.sun_path, name.constData(), size_t(name.size()));
          ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
          ::close(s);
          break;
        }
        case Folder: ASSERT_TRUE(QDir().mkpath(host)); break;
        case Device:
          // A node of the test's own, never the machine's.
          if (const QString why = test::makeCharDevice(host, test::kMemMajor, test::kNullMinor); !why.isEmpty()) {
            std::cout << "skipped: " << why.toStdString() << "\n";
            continue;
          }
          break;
      }
      const test::ChildRun run = test::runReadInChild(4, [&](std::vector<int>& out) {
        test::ScriptedUi ui;
        out[0] = int(runStep(ui, [&] { r.read(dir.stored() + QStringLiteral("f")); }));
        out[1] = int(ui.boxes.size());
        out[2] = ui.boxes.empty() ? -1 : ui.boxes[0].style;
        out[3] = !ui.boxes.empty() && ui.boxes[0].text.contains(host) &&
                 ui.boxes[0].text.contains(QStringLiteral("通常のファイルではないため、読み込めません。"));
      });
      ASSERT_FALSE(run.hung) << "the read waited";
      ASSERT_FALSE(run.crashed);
      EXPECT_EQ(Step(run.out[0]), Step::Leave);
      EXPECT_EQ(run.out[1], 1) << "boxes";
      EXPECT_EQ(run.out[2], mb::Exclamation + mb::OkOnly);
      EXPECT_EQ(run.out[3], 1) << "the box does not tell what the file is, naming it";
    }
  }
}

// A read that fails (a failing disk, a dropped share) is told naming the
// file, and may be tried again.
TEST(BoundedRead, AFailingReadNamesItsFile) {
  const struct {
    const char* name;
    std::function<void(const QString& path)> read;
  } readers[] = {
      {"readFileBytes", [](const QString& path) { (void)readFileBytes(path, 4096); }},
      {"FileSource",
       [](const QString& path) {
         FileSource f(path, 4096);
         char buf[100];
         (void)f.read(buf, sizeof buf);
       }},
      {"SeqReader", [](const QString& path) { SeqReader r(path, 4096); }},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    test::TempDir dir;
    const QString host = dir.host(QStringLiteral("f.txt"));
    test::put(host, "0\r\n");
    int reads = 0;
    const Hooks hooks([&](const QString&, int, char*, size_t) -> int64_t {
      ++reads;
      errno = EIO;
      return -1;
    });
    test::ScriptedUi ui;
    ui.answers = {mb::Retry, mb::Abort};
    EXPECT_EQ(runStep(ui, [&] { r.read(dir.stored() + QStringLiteral("f.txt")); }), Step::Leave);
    EXPECT_EQ(reads, 2);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_TRUE(ui.boxes[0].text.contains(host)) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(errMessage(err::DeviceIO)));
    EXPECT_EQ(ui.boxes[0].style, errBoxStyle(err::DeviceIO));
  }
}

// A file the user has no right to read is told as a read refused, naming
// it, never as a write refused; its 再試行 reads again (the right may have
// been given meanwhile). As root, rights stop no read: the readers run in a
// child that has given root's rights up.
TEST(BoundedRead, AFileTheUserMayNotReadIsToldAsAReadRefusedNamingIt) {
  const std::vector<NamedRead>& readers = openingReads();
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    test::TempDir dir;
    const QString host = dir.host(QStringLiteral("f.txt"));
    test::put(host, "0\r\n");
    // The folder may be passed; the file is nobody's to read.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.host()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(host).constData(), 0), 0);
    const test::ChildRun run = test::runReadInChild(4, [&](std::vector<int>& out) {
      if (!test::dropRootRights().isEmpty() || ::access(QFile::encodeName(host).constData(), R_OK) == 0) {
        out[0] = -2;  // rights bind no read here
        return;
      }
      test::ScriptedUi ui;
      ui.answers = {mb::Retry, mb::Cancel};
      out[0] = int(runStep(ui, [&] { r.read(dir.stored() + QStringLiteral("f.txt")); }));
      out[1] = int(ui.boxes.size());
      out[2] = ui.boxes.empty() ? -1 : ui.boxes[0].style;
      out[3] = !ui.boxes.empty() && ui.boxes[0].text == errBoxText(err::ReadDenied, host) &&
               !ui.boxes[0].text.contains(QStringLiteral("書き込み"));
    });
    ASSERT_FALSE(run.hung) << "the read waited";
    ASSERT_FALSE(run.crashed);
    if (run.out[0] == -2) GTEST_SKIP() << "this process's reads are not stopped by rights (root that cannot become nobody)";
    EXPECT_EQ(Step(run.out[0]), Step::Leave);
    EXPECT_EQ(run.out[1], 2) << "boxes: 再試行 did not read again";
    EXPECT_EQ(run.out[2], mb::Exclamation + mb::RetryCancel);
    EXPECT_EQ(run.out[3], 1) << "the box does not tell a read refused, naming the file";
  }
  const QString text = errBoxText(err::ReadDenied, QStringLiteral("/x/P1.M1"));
  EXPECT_TRUE(text.contains(QStringLiteral("/x/P1.M1")));
  EXPECT_TRUE(text.contains(QStringLiteral("読み込む権限がない")));
}

// A bound is told as the boxes tell sizes, never as raw bytes, and never
// smaller than it is.
TEST(BoundedRead, TheTooLongBoxGivesTheBoundInWholeUnits) {
  const struct {
    int64_t bytes;
    const char* text;
  } cases[] = {
      {int64_t{64} << 20, "64 MB"}, {int64_t{64} << 20 | 1, "64.1 MB"}, {2303, "2.3 KB"},
      {512, "512 バイト"},          {int64_t{1} << 30, "1 GB"},          {1024 * 1000, "1000 KB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(byteSizeText(c.bytes), QString::fromUtf8(c.text));
  }
  const QString text = fileTooLongText(FileTooLong(QStringLiteral("/x/AB.CGK"), int64_t{64} << 20));
  EXPECT_TRUE(text.contains(QStringLiteral("/x/AB.CGK")));
  EXPECT_TRUE(text.contains(QStringLiteral("64 MB")));
  EXPECT_FALSE(text.contains(QStringLiteral("67108864")));
}

}  // namespace
}  // namespace hx
