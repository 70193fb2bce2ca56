// A picture is decoded only where its bytes hold what its header declares:
// BMPs written byte by byte, whole and cut short or declaring more than they
// hold, each decoded or refused before Qt makes a picture of memory it never
// filled.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/picturebytes.h"

namespace hx {
namespace {

void put16(QByteArray& b, uint32_t v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8 & 0xFF));
}
void put32(QByteArray& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

struct Bmp {
  uint32_t headerBytes = 40;
  int32_t width = 3, height = 2;
  uint16_t bits = 8;
  uint32_t compression = 0;
  uint32_t clrUsed = 2;
  int paletteEntries = 2;    // entries written
  bool masks = false;        // three masks after the header
  int64_t offBits = -1;      // -1: where the rows follow
  int rowsWritten = -1;      // -1: all |height| rows
  int bytesCut = 0;          // bytes left off the end

  QByteArray bytes() const {
    QByteArray info;
    put32(info, headerBytes);
    if (headerBytes == 12) {
      put16(info, uint16_t(width));
      put16(info, uint16_t(height));
      put16(info, 1);
      put16(info, bits);
    } else {
      put32(info, uint32_t(width));
      put32(info, uint32_t(height));
      put16(info, 1);
      put16(info, bits);
      put32(info, compression);
      put32(info, 0);
      put32(info, 2835);
      put32(info, 2835);
      put32(info, clrUsed);
      put32(info, 0);
      while (info.size() < qsizetype(headerBytes)) info.append('\0');
    }
    if (masks) {
      put32(info, bits == 16 ? 0xF800 : 0xFF0000);
      put32(info, bits == 16 ? 0x07E0 : 0xFF00);
      put32(info, bits == 16 ? 0x001F : 0xFF);
    }
    QByteArray palette;
    // Entry i: blue i*40, green 200, red 255 - i*40.
    for (int i = 0; i < paletteEntries; ++i) {
      palette.append(char(i * 40));
      palette.append(char(200));
      palette.append(char(255 - i * 40));
      if (headerBytes != 12) palette.append('\0');
    }
    const int64_t w = width > 0 ? width : 0;
    const int64_t stride = (w * bits + 31) / 32 * 4;
    const int rows = rowsWritten >= 0 ? rowsWritten : (height < 0 ? -height : height);
    QByteArray pixels;
    // Stored row r holds bytes (column + r) & 1: palette indices within two
    // entries, and no two rows running alike.
    for (int r = 0; r < rows; ++r)
      for (int64_t c = 0; c < stride; ++c) pixels.append(char((c + r) & 1));
    const uint32_t rowsAt = uint32_t(14 + info.size() + palette.size());
    QByteArray out("BM");
    put32(out, uint32_t(rowsAt + pixels.size()));
    put32(out, 0);
    put32(out, offBits >= 0 ? uint32_t(offBits) : rowsAt);
    out += info + palette + pixels;
    out.chop(bytesCut);
    return out;
  }
};

Bmp with(auto change) {
  Bmp b;
  change(b);
  return b;
}

struct Case {
  const char* name;
  Bmp bmp;
  bool whole;
};

TEST(PictureBytes, ABmpDecodesOnlyWhereItsBytesHoldWhatItsHeaderDeclares) {
  const std::vector<Case> cases = {
      {"8 bits, two colours", Bmp{}, true},
      {"8 bits, top-down", with([](Bmp& b) { b.height = -2; }), true},
      {"8 bits, palette of 256 by its count 0", with([](Bmp& b) { b.clrUsed = 0, b.paletteEntries = 256; }), true},
      {"4 bits", with([](Bmp& b) { b.bits = 4, b.width = 9; }), true},
      {"1 bit", with([](Bmp& b) { b.bits = 1, b.width = 33; }), true},
      {"24 bits, rows padded", with([](Bmp& b) { b.bits = 24, b.clrUsed = 0, b.paletteEntries = 0; }), true},
      {"24 bits, old header",
       with([](Bmp& b) { b.headerBytes = 12, b.bits = 24, b.clrUsed = 0, b.paletteEntries = 0; }), true},
      {"16 bits, masks after the header",
       with([](Bmp& b) { b.bits = 16, b.compression = 3, b.masks = true, b.clrUsed = 0, b.paletteEntries = 0; }), true},
      {"32 bits", with([](Bmp& b) { b.bits = 32, b.clrUsed = 0, b.paletteEntries = 0; }), true},

      {"last row one byte short", with([](Bmp& b) { b.bytesCut = 1; }), false},
      {"one row of two", with([](Bmp& b) { b.rowsWritten = 1; }), false},
      {"rows declared past the end", with([](Bmp& b) { b.offBits = 4096; }), false},
      {"24 bits, last row's padding missing",
       with([](Bmp& b) { b.bits = 24, b.clrUsed = 0, b.paletteEntries = 0, b.bytesCut = 1; }), false},
      {"palette of 256 declared, 2 there", with([](Bmp& b) { b.clrUsed = 256, b.rowsWritten = 0; }), false},
      {"palette of 256 by its count 0, 2 there", with([](Bmp& b) { b.clrUsed = 0, b.rowsWritten = 0; }), false},
      {"palette count past any file", with([](Bmp& b) { b.clrUsed = 0xFFFFFFFF; }), false},
      {"masks declared, not there",
       with([](Bmp& b) { b.bits = 16, b.compression = 3, b.clrUsed = 0, b.paletteEntries = 0, b.rowsWritten = 0; }),
       false},
      {"no width", with([](Bmp& b) { b.width = 0; }), false},
      {"negative width", with([](Bmp& b) { b.width = -3; }), false},
      {"no height", with([](Bmp& b) { b.height = 0; }), false},
      {"huge height", with([](Bmp& b) { b.height = 0x7FFFFFFF, b.rowsWritten = 2; }), false},
      {"huge top-down height", with([](Bmp& b) { b.height = INT32_MIN, b.rowsWritten = 2; }), false},
      {"huge width", with([](Bmp& b) { b.width = 0x7FFFFFFF, b.bits = 32, b.rowsWritten = 0; }), false},
      {"run-length", with([](Bmp& b) { b.compression = 1; }), false},
      {"no bit count", with([](Bmp& b) { b.bits = 0; }), false},
      {"an unknown header size", with([](Bmp& b) { b.headerBytes = 20; }), false},
      {"header cut short", with([](Bmp& b) { b.bytesCut = 2 + 4 + 4 + 8 + 2 + 8; }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = c.bmp.bytes();
    EXPECT_EQ(bmpWithinBytes(bytes), c.whole);
    const QImage picture = decodePicture(bytes);
    EXPECT_EQ(picture.isNull(), !c.whole);
    if (!c.whole) continue;
    EXPECT_EQ(picture.size(), QSize(c.bmp.width, std::abs(c.bmp.height)));
  }
}

// What a whole BMP gives is its own pixels: the rows bottom-up, or top-down
// by a negative height, through its palette.
TEST(PictureBytes, AWholeBmpGivesItsOwnPixels) {
  const QRgb zero = qRgb(255, 200, 0), one = qRgb(215, 200, 40);
  for (const int32_t height : {2, -2}) {
    SCOPED_TRACE(height);
    Bmp b;
    b.height = height;
    const QImage p = decodePicture(b.bytes());
    ASSERT_EQ(p.size(), QSize(3, 2));
    // The first row stored (0 1 0) is the bottom one, or the top one.
    const int firstStored = height > 0 ? 1 : 0;
    for (int y = 0; y < 2; ++y) {
      const bool first = y == firstStored;
      EXPECT_EQ(p.pixel(0, y), first ? zero : one) << y;
      EXPECT_EQ(p.pixel(1, y), first ? one : zero) << y;
      EXPECT_EQ(p.pixel(2, y), first ? zero : one) << y;
    }
  }
}

// Other formats go to Qt as they are.
TEST(PictureBytes, OtherFormatsDecodeAsQtReadsThem) {
  QImage img(5, 4, QImage::Format_RGB32);
  img.fill(qRgb(10, 20, 30));
  for (const char* format : {"PNG", "JPEG"}) {
    SCOPED_TRACE(format);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, format));
    EXPECT_EQ(decodePicture(bytes).size(), QSize(5, 4));
  }
  EXPECT_TRUE(decodePicture("not a picture").isNull());
  EXPECT_TRUE(decodePicture(QByteArray()).isNull());
}

TEST(PictureBytes, TheLoadBoxNamesTheFile) {
  EXPECT_EQ(pictureLoadErrorText(QStringLiteral("/p/a.bmp"), 20009, QStringLiteral("ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。")),
            QStringLiteral("ﾌｧｲﾙ '/p/a.bmp' でｴﾗｰが発生しました。 '20009', ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。"));
  EXPECT_EQ(pictureLoadErrorText(QStringLiteral("/p/a.bmp"), 20001, QStringLiteral("ﾌｧｲﾙを読み込めません")),
            QStringLiteral("ﾌｧｲﾙ '/p/a.bmp' でｴﾗｰが発生しました。 '20001', ﾌｧｲﾙを読み込めません."));
}

}  // namespace
}  // namespace hx
