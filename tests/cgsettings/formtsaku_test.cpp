// The texture conversion window driven through its controls, and the texture
// it saves read back by Qt and by ImageMagick.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSet>

#include "app/decodeerror.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/picturebytes.h"
#include "base/safewrite.h"
#include "cgsettings/ui/formtsakudialog.h"
#include "cgsettings_fixture.h"
#include "support/fuzz_replay.h"
#include "support/perturbed_child.h"

using namespace hx;
using hx::test::control;

namespace {

struct FormTsakuTest : test::CgSettingsTest {
  // A 640 x 480 photograph-like picture of many colours.
  QString photo(const QString& name, const char* format) {
    QImage img(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) img.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 479, (x ^ y) & 0xFF));
    EXPECT_TRUE(img.save(env.dir.host(name), format));
    return st.AppDir + name;
  }
  void choose(QWidget* d, const QString& name, int i) {
    auto* c = control<QComboBox>(d, name);
    c->setCurrentIndex(i);
    emit c->activated(i);
  }
  void click(QWidget* d, const char* name) { control<QAbstractButton>(d, QString::fromLatin1(name))->click(); }
  std::unique_ptr<FormTsakuDialog> open(int16_t mode) {
    st.CurStage = mode;
    return std::make_unique<FormTsakuDialog>(st, env.ui, env.frame, [](int16_t c) { return DecodeError(c); });
  }
};

int bitsPerPixel(const QByteArray& bmp) { return bmp.size() > 29 ? static_cast<uint8_t>(bmp[28]) : -1; }

// The BMP "BMP保存" writes of a picture's bytes decoded as "画像取込" decodes
// them, at the window's first size.
QByteArray savedTexture(const QByteArray& picture) { return textureBmp(toTexture(decodePicture(picture), 256, 256)); }
const bool savedTextureInAChild = test::registerChildWork("savedTexture", savedTexture);


// An 8-bit BMP of 300 x 200 with 101 palette entries (entry i: red i, green
// 255 - i, blue 7i) whose pixels run through indices 0 to 252.
QByteArray indicesPastThePalette() {
  const auto put32 = [](QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i) & 0xFF));
  };
  const int w = 300, h = 200, entries = 101, offset = 14 + 40 + entries * 4;
  QByteArray b("BM");
  put32(b, uint32_t(offset + w * h));
  put32(b, 0);
  put32(b, offset);
  for (const uint32_t v : {40u, uint32_t(w), uint32_t(h), 1u | 8u << 16, 0u, uint32_t(w * h), 2835u, 2835u,
                           uint32_t(entries), 0u})
    put32(b, v);
  for (int i = 0; i < entries; ++i) put32(b, qRgb(i, 255 - i, i * 7 & 0xFF) & 0xFFFFFF);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.append(char((x + y) % 253));
  return b;
}

}  // namespace

TEST_F(FormTsakuTest, TheModesOfferTheirShapes) {
  auto walls = open(0);
  EXPECT_EQ(walls->windowTitle(), QStringLiteral("壁・屋根・ポーチ等のテクスチャ変換"));
  EXPECT_TRUE(control<QComboBox>(walls.get(), QStringLiteral("Combo1"))->isHidden());
  EXPECT_EQ(walls->form().texture.size(), QSize(256, 256));
  auto fittings = open(1);
  EXPECT_EQ(fittings->windowTitle(), QStringLiteral("建具用のテクスチャ変換"));
  EXPECT_FALSE(control<QComboBox>(fittings.get(), QStringLiteral("Combo1"))->isHidden());
  // Every entry of every shape, height × width as the list shows it.
  for (int s = 0; s < 3; ++s) {
    choose(fittings.get(), QStringLiteral("Combo1"), s);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(control<QComboBox>(fittings.get(), QStringLiteral("Combo2_%1").arg(k))->isHidden(), k != s);
    const QStringList entries = FormTsaku::sizes(s);
    for (int i = 0; i < entries.size(); ++i) {
      choose(fittings.get(), QStringLiteral("Combo2_%1").arg(s), i);
      const FormTsaku& f = fittings->form();
      EXPECT_EQ(QStringLiteral("%1×%2").arg(f.TexH).arg(f.TexW), entries[i]);
      EXPECT_EQ(f.texture.size(), QSize(f.TexW, f.TexH)) << entries[i].toStdString();
      EXPECT_EQ(s == 0 ? f.TexW == f.TexH : (s == 1 ? f.TexW > f.TexH : f.TexW < f.TexH), true);
    }
  }
}

// A JPEG becomes an oblong fitting texture, stretched, in 256 colours, centred
// in the picture area; saved under the proposed name it reads back as an
// 8-bit palette BMP of that size.
TEST_F(FormTsakuTest, AJpegBecomesAnOblongEightBitTexture) {
  auto d = open(1);
  dialogs.files = {hostPath(photo(QStringLiteral("brick.jpg"), "JPEG"))};
  click(d.get(), "Command1");
  choose(d.get(), QStringLiteral("Combo1"), 1);
  choose(d.get(), QStringLiteral("Combo2_1"), 3);  // 64×128
  const FormTsaku& f = d->form();
  EXPECT_EQ(f.texture.size(), QSize(128, 64));
  EXPECT_EQ(f.texture.format(), QImage::Format_Indexed8);
  EXPECT_LE(f.texture.colorCount(), 256);
  EXPECT_GT(f.texture.colorCount(), 16);
  // Stretched, not cropped: the left edge is dark red-free, the right edge red.
  EXPECT_LT(qRed(f.texture.pixel(0, 32)), 40);
  EXPECT_GT(qRed(f.texture.pixel(127, 32)), 215);
  const QRect shown = control<QLabel>(d.get(), QStringLiteral("LEADT"))->geometry();
  EXPECT_EQ(shown, QRect(64, 96, 128, 64));
  EXPECT_EQ(st.TexConvSrcDir, PathDir(st.AppDir + QStringLiteral("brick.jpg")));

  const QString out = env.dir.host(QStringLiteral("out/brick8.bmp"));
  ASSERT_TRUE(QDir().mkpath(env.dir.host(QStringLiteral("out"))));
  dialogs.files = {out};
  click(d.get(), "Command2");
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].kind, FileDialogRequest::Save);
  EXPECT_TRUE(dialogs.requests[1].fileName.endsWith(QStringLiteral("brick.bmp")));
  EXPECT_EQ(dialogs.requests[1].title, QStringLiteral("ﾌｧｲﾙの保存"));
  EXPECT_EQ(st.TexConvDstDir, storedPath(env.dir.host(QStringLiteral("out"))));
  const QByteArray bmp = readFileBytes(storedPath(out));
  EXPECT_EQ(bitsPerPixel(bmp), 8);
  const QImage back(out);
  EXPECT_EQ(back.format(), QImage::Format_Indexed8);
  EXPECT_EQ(back.size(), QSize(128, 64));
  EXPECT_TRUE(env.ui.boxes.empty());

  QProcess identify;
  identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h %z %r"), out});
  ASSERT_TRUE(identify.waitForFinished(30000)) << "ImageMagick's identify is installed by tools/install-deps.sh";
  const QString said = QString::fromLocal8Bit(identify.readAllStandardOutput()).trimmed();
  EXPECT_TRUE(said.startsWith(QStringLiteral("BMP"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral(" 128 64 8 PseudoClass"))) << said.toStdString();
}

TEST_F(FormTsakuTest, TheProposedNameFollowsTheSource) {
  const struct {
    const char* source;
    const char* proposed;  // empty: no dialog
  } cases[] = {
      {"brick.jpg", "brick.bmp"}, {"wall.png", "wall.bmp"}, {"photo", "photo.bmp"}, {"x.jpeg", "x.jpeg.bmp"},
      {"abc", ""},                {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto d = open(0);
    st.TexConvSrc = *c.source ? st.AppDir + QString::fromLatin1(c.source) : QString();
    dialogs.requests.clear();
    click(d.get(), "Command2");
    if (!*c.proposed) {
      EXPECT_TRUE(dialogs.requests.empty());
      continue;
    }
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].fileName.endsWith(QString::fromLatin1(c.proposed)));
  }
}

// Saving onto the source picture replaces it whole; a failed save keeps it
// and is reported with the imaging error texts.
TEST_F(FormTsakuTest, SavingNeverLosesTheSource) {
  auto d = open(0);
  const QString src = photo(QStringLiteral("wall.bmp"), "BMP");
  const QByteArray before = env.dir.read(QStringLiteral("wall.bmp"));
  dialogs.files = {hostPath(src)};
  click(d.get(), "Command1");
  choose(d.get(), QStringLiteral("Combo2_0"), 1);  // 64×64

  setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Rename ? 28 : 0; });
  dialogs.files = {hostPath(src)};
  click(d.get(), "Command2");
  setFileFaultHook({});
  EXPECT_EQ(env.dir.read(QStringLiteral("wall.bmp")), before);
  ASSERT_EQ(env.ui.boxes.size(), 1u);
  EXPECT_EQ(env.ui.boxes[0].text, QStringLiteral("ｴﾗｰ: '61' - ディスクの空き容量が不足しています｡."));
  EXPECT_EQ(env.ui.boxes[0].title, QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの保存"));
  EXPECT_EQ(env.ui.boxes[0].style, mb::OkOnly);

  dialogs.files = {hostPath(src)};
  click(d.get(), "Command2");
  EXPECT_EQ(QImage(hostPath(src)).size(), QSize(64, 64));
  EXPECT_EQ(env.ui.boxes.size(), 1u);
}

TEST_F(FormTsakuTest, APictureThatDoesNotLoadIsReported) {
  auto d = open(1);
  env.dir.write(QStringLiteral("notes.jpg"), "not a picture");
  dialogs.files = {env.dir.host(QStringLiteral("notes.jpg")), env.dir.host(QStringLiteral("gone.jpg")), std::nullopt};
  click(d.get(), "Command1");
  click(d.get(), "Command1");
  click(d.get(), "Command1");  // cancelled: no box
  ASSERT_EQ(env.ui.boxes.size(), 2u);
  EXPECT_EQ(env.ui.boxes[0].text, QStringLiteral("ﾌｧｲﾙ '") + env.dir.host(QStringLiteral("notes.jpg")) +
                                      QStringLiteral("' でｴﾗｰが発生しました。 '20009', ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。"));
  EXPECT_EQ(env.ui.boxes[0].title, QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの読み込み"));
  EXPECT_EQ(env.ui.boxes[0].style, mb::OkOnly);
  EXPECT_EQ(env.ui.boxes[1].text, QStringLiteral("ﾌｧｲﾙ '") + env.dir.host(QStringLiteral("gone.jpg")) +
                                      QStringLiteral("' でｴﾗｰが発生しました。 '20010', ﾌｧｲﾙが見つかりません。"));
  EXPECT_TRUE(d->form().source.isNull());
  EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("背景画像選択"));
}

// A BMP of 2 x 140 pixels of 8 bits in one colour, 81 bytes long, whose
// pixels are declared at byte 1074: Qt reads it without a failure and leaves
// its pixels as the memory held. It is refused as a picture that does not
// load, naming it, before anything is scaled; the same picture written whole
// converts.
TEST_F(FormTsakuTest, APictureWhosePixelsLiePastItsBytesIsRefused) {
  const QByteArray past = QByteArray::fromBase64(
      "Qk0+BAAAAAAAADIEAAAoAAAAAgAAAIwAAAABAAgAAAAAAAgAAAATCwAAEwsAAAEAAAAAAAAAAAAAAAEBAQACAqWlpaWlpaWl/v4A////AAD/");
  ASSERT_EQ(past.size(), 81);
  // The same header with its one colour (blue 10, green 20, red 200) and
  // its 140 rows of four bytes (two pixels, padded) right after it.
  QByteArray whole = past.left(54);
  whole[10] = char(58);  // the rows at byte 58
  whole[11] = char(0);
  whole += QByteArray("\x0A\x14\xC8\x00", 4);
  whole += QByteArray(140 * 4, '\0');
  env.dir.write(QStringLiteral("past.bmp"), past);
  env.dir.write(QStringLiteral("whole.bmp"), whole);
  auto d = open(0);
  dialogs.files = {env.dir.host(QStringLiteral("past.bmp")), env.dir.host(QStringLiteral("whole.bmp"))};
  click(d.get(), "Command1");
  ASSERT_EQ(env.ui.boxes.size(), 1u);
  EXPECT_EQ(env.ui.boxes[0].text, QStringLiteral("ﾌｧｲﾙ '") + env.dir.host(QStringLiteral("past.bmp")) +
                                      QStringLiteral("' でｴﾗｰが発生しました。 '20009', ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。"));
  EXPECT_EQ(env.ui.boxes[0].title, QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの読み込み"));
  EXPECT_EQ(env.ui.boxes[0].style, mb::OkOnly);
  EXPECT_TRUE(d->form().source.isNull());
  EXPECT_EQ(d->form().texture.size(), QSize(256, 256));
  EXPECT_EQ(d->form().texture.pixel(0, 0), qRgb(255, 255, 255));

  click(d.get(), "Command1");
  EXPECT_EQ(env.ui.boxes.size(), 1u);
  EXPECT_EQ(d->form().source.size(), QSize(2, 140));
  const QImage& t = d->form().texture;
  EXPECT_EQ(t.size(), QSize(256, 256));
  for (const QPoint p : {QPoint(0, 0), QPoint(255, 255), QPoint(128, 40)}) EXPECT_EQ(t.pixel(p), qRgb(200, 20, 10));
}

// ImageMagick's run-length 8-bit picture, what it writes for any palette
// picture, loads and converts as the copy it writes stored as they are.
TEST_F(FormTsakuTest, ARunLengthPictureLoadsAsItsStoredCopy) {
  env.dir.write(QStringLiteral("rle.bmp"), test::fuzzInput("texture_conversion", QStringLiteral("seed-im-rle8-v5.bmp")));
  env.dir.write(QStringLiteral("stored.bmp"), test::fuzzInput("texture_conversion", QStringLiteral("seed-im-8bit.bmp")));
  auto d = open(0);
  dialogs.files = {env.dir.host(QStringLiteral("rle.bmp")), env.dir.host(QStringLiteral("stored.bmp"))};
  click(d.get(), "Command1");
  EXPECT_TRUE(env.ui.boxes.empty());
  const QImage rleSource = d->form().source.convertToFormat(QImage::Format_RGB32);
  const QImage rleTexture = d->form().texture;
  click(d.get(), "Command1");
  EXPECT_TRUE(env.ui.boxes.empty());
  ASSERT_EQ(rleSource.size(), QSize(7, 24));
  EXPECT_EQ(rleSource, d->form().source.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(rleTexture, d->form().texture);
}

// A palette index past the palette gives one colour (black) in the texture,
// the same on every load: loaded here, and decoded and converted in two
// children whose memory holds different bytes.
TEST_F(FormTsakuTest, AnIndexPastThePaletteGivesTheSameTextureOnEveryLoad) {
  const QByteArray picture = indicesPastThePalette();
  env.dir.write(QStringLiteral("short.bmp"), picture);
  auto d = open(0);
  dialogs.files = {env.dir.host(QStringLiteral("short.bmp"))};
  click(d.get(), "Command1");
  EXPECT_TRUE(env.ui.boxes.empty());
  const QByteArray here = textureBmp(d->form().texture);
  EXPECT_EQ(here, savedTexture(picture));
  EXPECT_EQ(test::childWorkResult("savedTexture", picture, 0x55), here);
  EXPECT_EQ(test::childWorkResult("savedTexture", picture, 0xAA), here);
  // The top left corner holds indices 199 and up: black there.
  EXPECT_EQ(QImage::fromData(here).pixel(0, 0), qRgb(0, 0, 0));
}

// "クリヤ" leaves a white texture of the same size, and a later size shows a
// blank texture.
TEST_F(FormTsakuTest, ClearingLeavesABlankTexture) {
  auto d = open(1);
  dialogs.files = {hostPath(photo(QStringLiteral("p.png"), "PNG"))};
  click(d.get(), "Command1");
  click(d.get(), "Command4");
  choose(d.get(), QStringLiteral("Combo1"), 2);
  choose(d.get(), QStringLiteral("Combo2_2"), 0);  // 64×32
  const QImage& t = d->form().texture;
  EXPECT_EQ(t.size(), QSize(32, 64));
  QSet<QRgb> colours;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) colours.insert(t.pixel(x, y));
  EXPECT_EQ(colours, QSet<QRgb>{qRgb(255, 255, 255)});
}
