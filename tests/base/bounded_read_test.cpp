// The file layer's readers and the one bounded read under them: each takes
// a file exactly at its bound whole and refuses one more byte, whether the
// byte was there when the file was opened, came while it was read (the
// layer's hook grows the file once it is opened) or comes from a file that
// reports size 0 and never ends. What is read is what was opened: a name
// turned into a FIFO once the file is open changes nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fileio.h"
#include "base/seqfile.h"
#include "support/hostile_folder.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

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
      const test::ChildRun run = test::runInChild(20, 2, [&](std::vector<int>& out) {
        out[1] = 0;
        setOpenedForReadingHook([&](const QString&) {
          if (!grow) return;
          grow();
          grow = nullptr;
          out[1] = 1;
        });
        out[0] = int(r.read(dir.stored() + QStringLiteral("f.bin"), r.bound));
      });
      if (run.hung || run.crashed) {
        ADD_FAILURE() << (run.hung ? "the read waited" : "the read failed");
        continue;
      }
      EXPECT_EQ(Got(run.out[0]), form == AtBound ? Got::Whole : Got::TooLong);
      if (form == GrowsOnceOpened) {
        EXPECT_EQ(run.out[1], 1) << "the file was not read by the layer's open";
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
  const test::ChildRun run = test::runInChild(30, 3, [&](std::vector<int>& out) {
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
