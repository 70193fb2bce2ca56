// The texture library the build lays out in the program folder: every picture
// the default table and the CG panels name, each a real picture of its kind.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QSet>
#include <QTextStream>

#include "base/paths.h"
#include "cgsettings/texdefault.h"

using namespace hx;

namespace {

QString libraryHost(const QString& picture) {
  return QStringLiteral(HALVEX_BUILD_APPDIR "/CG部品/") + QString(picture).replace(u'\\', u'/');
}

struct Line {
  QString picture, recipe;
  QHash<QString, QString> opts;
};

std::vector<Line> recipes() {
  QFile f(QStringLiteral(HALVEX_FIXTURES "/../../data/textures/texlib.txt"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QTextStream in(&f);
  std::vector<Line> out;
  while (!in.atEnd()) {
    const QStringList w = in.readLine().split(u' ', Qt::SkipEmptyParts);
    if (w.size() < 3 || w[0].startsWith(u'#')) continue;
    Line l{w[0], w[1], {}};
    for (int i = 3; i < w.size(); ++i) l.opts.insert(w[i].section(u'=', 0, 0), w[i].section(u'=', 1));
    out.push_back(l);
  }
  return out;
}

bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

int colourCount(const QImage& img) {
  QSet<QRgb> seen;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) seen.insert(img.pixel(x, y));
  return static_cast<int>(seen.size());
}

// Dark runs across one row: frames and the stiles where leaves meet.
int darkRuns(const QImage& img, int y) {
  int runs = 0;
  bool inRun = false;
  for (int x = 0; x < img.width(); ++x) {
    const bool dark = qGray(img.pixel(x, y)) < 80;
    if (dark && !inRun) ++runs;
    inRun = dark;
  }
  return runs;
}

}  // namespace

TEST(TextureLibrary, HoldsEveryDefaultAndPanelPictureAsAnEightBitPowerOfTwoBmp) {
  QSet<QString> pictures;
  for (int i = 0; i < TexSlots; ++i) pictures.insert(texDefaultPath(i).mid(1));
  pictures.insert(QStringLiteral("外壁\\壁08-1.bmp"));
  pictures.insert(QStringLiteral("透明用\\門扉.bmp"));
  for (const QString& p : pictures) {
    SCOPED_TRACE(p.toStdString());
    QImage img(libraryHost(p));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_TRUE(powerOfTwo(img.width()) && powerOfTwo(img.height())) << img.width() << "x" << img.height();
    EXPECT_GE(img.width(), 32);
    EXPECT_LE(img.width(), 256);
    EXPECT_GE(img.height(), 32);
    EXPECT_LE(img.height(), 256);
  }
  // The default table finds the library in the program folder.
  CgState cg;
  cg.TexName.redim(Range{0, 172});
  TexDefault(cg, storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\');
  for (int i = 0; i < TexSlots; ++i) EXPECT_TRUE(cg.TexName(i).endsWith(QStringLiteral(".bmp"))) << i;
}

TEST(TextureLibrary, EveryPictureIsItsOwnAndNoFlatSquare) {
  QHash<QByteArray, QString> byPixels;
  const auto list = recipes();
  ASSERT_GT(list.size(), 140u);
  for (const Line& l : list) {
    SCOPED_TRACE(l.picture.toStdString());
    const QImage img = QImage(libraryHost(l.picture)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(colourCount(img), 12);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()), QCryptographicHash::Sha1);
    EXPECT_FALSE(byPixels.contains(digest)) << "same picture as " << byPixels.value(digest).toStdString();
    byPixels.insert(digest, l.picture);
  }
}

namespace {

// The generator runs without a display.
void runOffscreen(QProcess& gen) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  gen.setProcessEnvironment(env);
}

}  // namespace

// The generator draws the same bytes in every run, so that scenes showing
// the pictures can be compared with references from another build.
TEST(TextureLibrary, EveryRunDrawsTheSameBytes) {
  QTemporaryDir dir;
  QProcess gen;
  runOffscreen(gen);
  gen.start(QStringLiteral(HALVEX_BUILD_DIR "/tools/halvex_texgen"),
            {QStringLiteral(HALVEX_FIXTURES "/../../data/textures/texlib.txt"), dir.filePath(QStringLiteral("lib")),
             dir.filePath(QStringLiteral("stamp"))});
  ASSERT_TRUE(gen.waitForFinished(120000));
  ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
  int compared = 0;
  for (const Line& l : recipes()) {
    QFile again(dir.filePath(QStringLiteral("lib/") + QString(l.picture).replace(u'\\', u'/'))), built(libraryHost(l.picture));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly)) << l.picture.toStdString();
    EXPECT_TRUE(again.readAll() == built.readAll()) << l.picture.toStdString();
    ++compared;
  }
  EXPECT_GT(compared, 140);
}

// Past a file-size limit the generator reports the picture it could not
// write and leaves no temporary file in the library, nor a stamp.
TEST(TextureLibrary, AFileSizeLimitIsReportedWithNoTemporaryFileLeft) {
  QTemporaryDir dir;
  QProcess gen;
  runOffscreen(gen);
  // 4 KiB in 512- or 1024-byte blocks: below most pictures of the library.
  gen.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("ulimit -f 8 && exec \"$0\" \"$@\""),
             QStringLiteral(HALVEX_BUILD_DIR "/tools/halvex_texgen"),
             QStringLiteral(HALVEX_FIXTURES "/../../data/textures/texlib.txt"), dir.filePath(QStringLiteral("lib")),
             dir.filePath(QStringLiteral("stamp"))});
  ASSERT_TRUE(gen.waitForFinished(120000));
  EXPECT_EQ(gen.exitStatus(), QProcess::NormalExit) << "not ended by the signal";
  EXPECT_EQ(gen.exitCode(), 1);
  const QString err = QString::fromLocal8Bit(gen.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("cannot write"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral(".bmp"))) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("stamp"))));
  int pictures = 0;
  QDirIterator it(dir.filePath(QStringLiteral("lib")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    EXPECT_TRUE(f.endsWith(QStringLiteral(".bmp"))) << "left behind: " << f.toStdString();
    EXPECT_FALSE(QImage(f).isNull()) << f.toStdString();
    ++pictures;
  }
  EXPECT_LT(pictures, int(recipes().size()));
}

// A sash of n leaves, in every shape, shows its outer frame and n - 1 inner
// divisions across the middle of each pane row.
TEST(TextureLibrary, SashesShowTheirLeaves) {
  int sashes = 0;
  for (const Line& l : recipes()) {
    if (l.recipe != u"sash") continue;
    SCOPED_TRACE(l.picture.toStdString());
    const QImage img = QImage(libraryHost(l.picture)).convertToFormat(QImage::Format_RGB32);
    const int leaves = l.opts.value(QStringLiteral("leaves"), QStringLiteral("2")).toInt();
    const int rows = l.opts.value(QStringLiteral("rows"), QStringLiteral("1")).toInt();
    for (int k = 0; k < rows; ++k) EXPECT_EQ(darkRuns(img, img.height() * (2 * k + 1) / (2 * rows)), leaves + 1) << "row " << k;
    ++sashes;
  }
  EXPECT_GT(sashes, 20);
}

// Pictures for transparent panels keep pure white around what they show.
TEST(TextureLibrary, TransparentPicturesAreWhiteAroundTheirSubject) {
  int n = 0;
  for (const Line& l : recipes()) {
    if (!l.picture.startsWith(QStringLiteral("透明用\\"))) continue;
    SCOPED_TRACE(l.picture.toStdString());
    const QImage img = QImage(libraryHost(l.picture)).convertToFormat(QImage::Format_RGB32);
    int white = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) white += img.pixel(x, y) == qRgb(255, 255, 255);
    const int all = img.width() * img.height();
    EXPECT_GT(white, all / 10);
    EXPECT_LT(white, all * 9 / 10);
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    ++n;
  }
  EXPECT_GE(n, 3);
}
