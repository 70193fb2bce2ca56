// The catalogue generator: the shipped source builds the shipped file, and a
// bad source is refused with the line of the fault.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/resource.h>

#include "fittings_fixture.h"
#include "support/temp_dir.h"

namespace hx::test {
namespace {

// Result of one generator run; out stays empty when the tool left no output file.
struct GenRun {
  int code;
  QString err;
  QByteArray out;
};

// Each call gets its own temporary folder, so runs never see one another's files; the tool is
// given the source path and the output path in that order.
GenRun generate(const QByteArray& source) {
  TempDir d;
  d.write(QStringLiteral("src.txt"), source);
  QProcess p;
  p.start(QStringLiteral(HALVEX_BUILD_APPDIR "/../tools/halvex_tggen"),
          {d.host(QStringLiteral("src.txt")), d.host(QStringLiteral("out.qzk"))});
  // Waits at most 30 seconds; a hung tool fails here, and the exit code read next then belongs to
  // an unfinished process.
  EXPECT_TRUE(p.waitForFinished(30000));
  GenRun r{p.exitCode(), QString::fromUtf8(p.readAllStandardError()), {}};
  // Reads the output only if the file exists, so an empty out means either no file or an empty
  // one, and the refusal cases accept both.
  if (d.exists(QStringLiteral("out.qzk"))) r.out = d.read(QStringLiteral("out.qzk"));
  return r;
}

// Returns an empty array when the file cannot be opened; the tests then stop at their ASSERT_FALSE
// rather than run the tool on nothing.
QByteArray shippedSource() {
  QFile f(QStringLiteral(HALVEX_FIXTURES "/../../data/fittings/mutgdat.txt"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TgGenerator, TheShippedSourceBuildsTheShippedFile) {
  const QByteArray src = shippedSource();
  ASSERT_FALSE(src.isEmpty());
  const GenRun r = generate(src);
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  // Byte-for-byte: the catalogue the build placed in the program folder must equal a fresh run
  // over the same source.
  EXPECT_EQ(r.out, shippedCatalogue());
}

TEST(TgGenerator, RefusesBadSourcesNamingTheLine) {
  const QByteArray ok1 = "fitting 1 ﾌﾗｯｼｭ右 01フラッシュ右\nframe 0 0 800 2000\n";
  QByteArray many = ok1;
  for (int i = 0; i < 150; ++i) many += "line 10 10 20 " + QByteArray::number(20 + i) + "\n";
  const struct {
    QByteArray src;
    const char* want;
  } cases[] = {
      {"fitting 1 ﾌﾗｯｼｭ右 02フラッシュ左\n", "line 1: fitting 1 is the picture"},
      {"# c\nfitting 100 x y\n", "line 2: fitting number outside 1-99"},
      {"fitting 1 ｱｲｳｴｵｶｷ漢字 01フラッシュ右\n", "line 1: name splits a double-byte character at byte 8"},
      {"fitting 1 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 01フラッシュ右\n", "line 1: name longer than 28 bytes"},
      {"fitting 1 \xF0\x9F\x98\x80 01フラッシュ右\n", "line 1: name not in code page 932"},
      {"fitting 1 ﾌﾗｯｼｭ右\n", "line 1: fitting takes a number, a name and a picture"},
      {ok1 + "line 0 0 100 0\n", "line 3: a line must reach below y 0"},
      {ok1 + "line 0 -5 100 -5\n", "line 3: a line must reach below y 0"},
      {"fitting 1 ﾌﾗｯｼｭ右 01フラッシュ右\nframe 0 -200 800 0\n", "line 2: a line must reach below y 0"},
      {"fitting 1 ﾌﾗｯｼｭ右 01フラッシュ右\nline 0 0 10 10\n", "line 2: a frame row must come first"},
      {ok1 + "frame 0 0 10 10\n", "line 3: the frame comes first"},
      {"fitting 1 ﾌﾗｯｼｭ右 01フラッシュ右\nframe 800 0 0 2000\n", "line 2: frame corners out of order"},
      {ok1 + "rect 0 0 40000 10\n", "line 3: value 40000 does not fit 16 bits"},
      {ok1 + "curve 1 2 3 4\n", "line 3: unknown row: curve"},
      {ok1 + "vdiv 0 0 100 100 1\n", "line 3: vdiv takes x1 y1 x2 y2 n"},
      {ok1 + "line 5 5 5 5\n", "line 3: line of length 0"},
      {many, "line 152: more than 150 lines"},
      {ok1 + "end\n" + ok1, "line 4: fitting 1 given twice"},
      {ok1 + "fitting 2 ﾌﾗｯｼｭ左 02フラッシュ左\n", "line 3: fitting without end before it"},
      {ok1 + "end\nline 1 1 2 2\n", "line 4: row outside a fitting"},
      {"fitting 1 ﾌﾗｯｼｭ右 01フラッシュ右\nend\n", "line 2: a fitting needs its frame"},
      {ok1, "line 2: missing end of the last fitting"},
      {ok1 + "end\n", "fitting 2 missing"},
  };
  // Every bad source must end with code 1, name its fault and line on stderr and leave no output.
  for (const auto& c : cases) {
    const GenRun r = generate(c.src);
    EXPECT_EQ(r.code, 1) << c.want;
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.want))) << c.want << " / " << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << c.want;
  }
}

// Past the file-size limit the generator neither dies of the signal nor
// leaves a cut catalogue: it says it cannot write and the old file stays.
TEST(TgGenerator, AWriteThatFailsKeepsTheOldCatalogue) {
  const QByteArray src = shippedSource();
  ASSERT_FALSE(src.isEmpty());
  TempDir d;
  d.write(QStringLiteral("src.txt"), src);
  const QByteArray old("an older catalogue");
  d.write(QStringLiteral("MUTGDAT.qzk"), old);
  QProcess p;
  // Runs in the child before the tool starts, lowering only the soft file-size limit to 4096 bytes
  // while the hard limit from getrlimit stays as it was.
  p.setChildProcessModifier([] {
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
  });
  p.start(QStringLiteral(HALVEX_BUILD_APPDIR "/../tools/halvex_tggen"),
          {d.host(QStringLiteral("src.txt")), d.host(QStringLiteral("MUTGDAT.qzk"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  // NormalExit shows the tool was not ended by the signal the exceeded limit raises.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(p.readAllStandardError().contains("cannot write (61)"));
  EXPECT_EQ(d.read(QStringLiteral("MUTGDAT.qzk")), old);
  // Only src.txt and the old catalogue remain, so no partial or temporary file is left beside
  // them.
  EXPECT_EQ(QDir(d.host()).entryList(QDir::Files).size(), 2);
}

}  // namespace
}  // namespace hx::test
