// The golden comparators themselves: a planted difference must fail them,
// differences they are meant to ignore must not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <functional>

#include "support/golden.h"
#include "support/temp_dir.h"

namespace hx::test {
namespace {

// Points the golden helper at scratch folders for one test.
struct ScratchGolden {
  // refs is where a test plants its reference files; outs is where the comparators write the .out
  // and .diff files they leave on a failure.
  TempDir refs, outs;
  // These member initialisers run before the constructor body overwrites the variables, so the
  // destructor can put back what the run had; an unset variable reads as empty.
  QByteArray oldDir = qgetenv("HALVEX_GOLDEN_DIR"), oldOut = qgetenv("HALVEX_GOLDEN_OUT");
  QByteArray oldUpdate = qgetenv("HALVEX_UPDATE_GOLDEN");
  ScratchGolden() {
    qputenv("HALVEX_GOLDEN_DIR", refs.host().toLocal8Bit());
    qputenv("HALVEX_GOLDEN_OUT", outs.host().toLocal8Bit());
    // Unset so that an update asked for by the environment cannot make a planted mismatch pass by
    // rewriting the reference.
    qunsetenv("HALVEX_UPDATE_GOLDEN");
  }
  ~ScratchGolden() {
    restore("HALVEX_GOLDEN_DIR", oldDir);
    restore("HALVEX_GOLDEN_OUT", oldOut);
    restore("HALVEX_UPDATE_GOLDEN", oldUpdate);
  }
  static void restore(const char* name, const QByteArray& v) {
    // An empty old value is taken as unset, so a variable that was set to an empty string comes
    // back unset.
    if (v.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, v);
  }
  // Makes the parent folders first, since names such as "x/tri.x" hold a subfolder.
  void ref(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(refs.host(name)).absolutePath());
    QFile f(refs.host(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray out(const QString& name) const {
    QFile f(outs.host(name));
    // A missing file reads as empty, so a test can compare against what should have been written
    // without checking for the file first.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// A small text mesh whose numbers keep three decimals; tests use it both as the reference and as
// the output.
const QByteArray Sample = "xof 0302txt 0032\nMesh {\n 3;\n 0.000;0.000;0.000;,\n 1.000;0.000;0.000;,\n"
                          " 0.000;1.000;0.000;;\n}\n";

TEST(Golden, TextMatchWritesNothing) {
  ScratchGolden g;
  g.ref("x/tri.x", Sample);
  EXPECT_TRUE(matchesGolden("x/tri.x", Sample));
  EXPECT_FALSE(QFile::exists(g.outs.host("x/tri.x.out")));
  // Normalised: line ends and float noise below the kept digits.
  QByteArray crlf = Sample;
  // CRLF line ends and noise past the third decimal: 1.0000001 rounded to 3 digits is 1.000 again,
  // so only the chained normalisers make it match.
  crlf.replace("\n", "\r\n").replace("1.000", "1.0000001");
  EXPECT_FALSE(matchesGolden("x/tri.x", crlf));
  EXPECT_TRUE(matchesGolden("x/tri.x", crlf, chain(unixLineEnds, [](const QByteArray& b) { return roundNumbers(b, 3); })));
}

TEST(Golden, PlantedTextDifferenceFailsWithDiff) {
  ScratchGolden g;
  g.ref("x/tri.x", Sample);
  QByteArray planted = Sample;
  planted.replace(" 1.000;0.000;0.000;,", " 1.000;0.500;0.000;,");
  const auto r = matchesGolden("x/tri.x", planted);
  EXPECT_FALSE(r);
  EXPECT_EQ(g.out("x/tri.x.out"), planted);
  const QString diff = QString::fromUtf8(g.out("x/tri.x.diff"));
  EXPECT_TRUE(diff.contains(QStringLiteral("- 1.000;0.000;0.000;,\n+ 1.000;0.500;0.000;,\n"))) << diff.toStdString();
  EXPECT_TRUE(diff.contains(QStringLiteral("@@ -2,6 +2,6 @@"))) << diff.toStdString();
  // A later match clears the stale failure files.
  EXPECT_TRUE(matchesGolden("x/tri.x", Sample));
  EXPECT_FALSE(QFile::exists(g.outs.host("x/tri.x.diff")));
}

TEST(Golden, MissingReferenceFailsAndUpdateWritesIt) {
  ScratchGolden g;
  // With no reference the match fails, but the output is still written to .out.
  EXPECT_FALSE(matchesGolden("csv/rooms.csv", "a,b\r\n"));
  EXPECT_EQ(g.out("csv/rooms.csv.out"), "a,b\r\n");
  // CI is saved and cleared because the update is refused under CI, as checked below.
  const QByteArray ci = qgetenv("CI");
  qunsetenv("CI");
  qputenv("HALVEX_UPDATE_GOLDEN", "1");
  // With an update asked for outside CI, the missing reference is written and the match passes.
  EXPECT_TRUE(matchesGolden("csv/rooms.csv", "a,b\r\n"));
  // Never in CI.
  qputenv("CI", "true");
  EXPECT_FALSE(goldenUpdateRequested());
  ScratchGolden::restore("CI", ci);
  qunsetenv("HALVEX_UPDATE_GOLDEN");
  // With the update cleared again, the reference written above now matches.
  EXPECT_TRUE(matchesGolden("csv/rooms.csv", "a,b\r\n"));
}

TEST(Golden, UnifiedDiffHunks) {
  QByteArray a, b;
  for (int i = 1; i <= 30; ++i) a += "line " + QByteArray::number(i) + '\n';
  b = a;
  b.replace("line 5\n", "five\n");
  b.replace("line 25\n", "");
  b += "line 31\n";
  const QString d = unifiedDiff(a, b, "ref", "out");
  EXPECT_EQ(d.count(QStringLiteral("@@ ")), 2) << d.toStdString();
  EXPECT_TRUE(d.contains(QStringLiteral("@@ -2,7 +2,7 @@\n line 2\n line 3\n line 4\n-line 5\n+five\n line 6\n line 7\n line 8\n"))) << d.toStdString();
  EXPECT_TRUE(d.contains(QStringLiteral("-line 25\n"))) << d.toStdString();
  EXPECT_TRUE(d.contains(QStringLiteral("+line 31\n"))) << d.toStdString();
  EXPECT_TRUE(unifiedDiff(a, a, "ref", "out").isEmpty());
}

// A fixed picture: fills and boxes only, no text, no antialiasing.
QImage picture() {
  // White 40x30; red covers x 5 to 24 and y 5 to 14, and blue covers x 15 to 24 and y 12 to 23.
  QImage im(40, 30, QImage::Format_RGB32);
  im.fill(qRgb(255, 255, 255));
  QPainter p(&im);
  p.fillRect(5, 5, 20, 10, qRgb(200, 30, 30));
  p.fillRect(15, 12, 10, 12, qRgb(30, 30, 200));
  return im;
}

TEST(Golden, PictureBlockRule) {
  const QImage ref = picture();
  struct Case {
    const char* what;
    bool same;
    std::function<void(QImage&)> change;
  } cases[] = {
      {"unchanged", true, [](QImage&) {}},
      {"noise below 8/255 everywhere", true,
       [](QImage& im) {
         for (int y = 0; y < im.height(); ++y)
           for (int x = 0; x < im.width(); ++x) {
             const QRgb c = im.pixel(x, y);
             // Red and blue drop by 7, just under the 8/255 the case names; max keeps them from
             // going below 0.
             im.setPixel(x, y, qRgb(std::max(0, qRed(c) - 7), qGreen(c), std::max(0, qBlue(c) - 7)));
           }
       }},
      {"a checkerboard of large differences", true,
       [](QImage& im) {
         // Every other pixel of the top-left 6x6 corner turns black: large differences, but
         // scattered, so the rule lets them pass.
         for (int y = 0; y < 6; ++y)
           for (int x = 0; x < 6; ++x)
             if ((x + y) % 2) im.setPixel(x, y, qRgb(0, 0, 0));
       }},
      {"a 2-pixel-wide line", true,
       [](QImage& im) {
         for (int y = 0; y < im.height(); ++y) im.setPixel(30, y, qRgb(0, 0, 0)), im.setPixel(31, y, qRgb(0, 0, 0));
       }},
      {"a planted 3x3 block", false,
       [](QImage& im) {
         // Only blue drops, by 20, yet the 3x3 block is expected to fail while the 2-wide line
         // passed.
         for (int y = 20; y < 23; ++y)
           for (int x = 30; x < 33; ++x) im.setPixel(x, y, qRgb(255, 255, 235));
       }},
      {"a box grown by three pixels", false,
       [](QImage& im) {
         QPainter p(&im);
         // Red now spans x 5 to 27: three new columns, 10 high, over white.
         p.fillRect(8, 5, 20, 10, qRgb(200, 30, 30));
       }},
  };
  for (const Case& c : cases) {
    // A deep copy, so each case starts from the unchanged picture.
    QImage im = ref.copy();
    c.change(im);
    const ImageCompare r = compareImages(ref, im);
    EXPECT_EQ(r.same, c.same) << c.what << ": " << r.why.toStdString();
  }
  // A picture one column narrower never counts as the same.
  EXPECT_FALSE(compareImages(ref, ref.copy(0, 0, 39, 30)).same);
}

// The planted-difference pair through the file path: the reference is
// checked in, the planted picture must fail and leave its out and mask.
TEST(Golden, PlantedPicturePairFails) {
  // The unchanged picture must match the checked-in reference before the planted one is tried.
  ASSERT_TRUE(matchesGoldenImage("support/planted.png", picture()));
  QImage planted = picture();
  // A 4x4 black block at x 30 to 33 and y 20 to 23.
  for (int y = 20; y < 24; ++y)
    for (int x = 30; x < 34; ++x) planted.setPixel(x, y, qRgb(0, 0, 0));
  const QByteArray update = qgetenv("HALVEX_UPDATE_GOLDEN");
  // Cleared so that the planted picture cannot replace the reference; restored right after.
  qunsetenv("HALVEX_UPDATE_GOLDEN");
  EXPECT_FALSE(matchesGoldenImage("support/planted.png", planted));
  ScratchGolden::restore("HALVEX_UPDATE_GOLDEN", update);
  const QImage mask(goldenOutDir() + QStringLiteral("/support/planted.png.diff.png"));
  ASSERT_FALSE(mask.isNull());
  // The pixel at (31, 21) lies inside the planted block and must be marked red; (2, 2) lies
  // outside it.
  EXPECT_EQ(mask.pixel(31, 21), qRgb(255, 0, 0));
  EXPECT_NE(mask.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_TRUE(QFile::exists(goldenOutDir() + QStringLiteral("/support/planted.png.out.png")));
}

}  // namespace
}  // namespace hx::test
