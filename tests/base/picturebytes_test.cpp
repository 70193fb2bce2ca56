// A picture is decoded only where its bytes hold what its header declares:
// BMPs written byte by byte, whole and cut short or declaring more than they
// hold, each decoded or refused before Qt makes a picture of memory it never
// filled.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "base/fileio.h"
#include "base/picturebytes.h"
#include "support/fuzz_replay.h"
#include "support/perturbed_child.h"
#include "support/temp_dir.h"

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
  QByteArray pixels;         // written as they are where not empty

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
    QByteArray pixels = this->pixels;
    // Stored row r holds bytes (column + r) & 1: palette indices within two
    // entries, and no two rows running alike.
    if (pixels.isEmpty())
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
      {"run-length, its codes defined whatever they hold", with([](Bmp& b) { b.compression = 1; }), true},
      {"run-length of 4 bits", with([](Bmp& b) { b.bits = 4, b.compression = 2; }), true},
      {"run-length of 8 bits declared 4 bits deep", with([](Bmp& b) { b.bits = 4, b.compression = 1; }), false},
      {"run-length, its stream declared past the end", with([](Bmp& b) { b.compression = 1, b.offBits = 4096; }), false},
      // Qt starts the rows at the palette's end where the offset lies before it.
      {"old header, 2 of 256 palette entries, rows right after them",
       with([](Bmp& b) { b.headerBytes = 12, b.paletteEntries = 2, b.width = 64, b.height = 16; }), false},
      {"old header, 256 entries", with([](Bmp& b) { b.headerBytes = 12, b.paletteEntries = 256; }), true},
      {"rows declared inside the palette, the tail cut",
       with([](Bmp& b) { b.clrUsed = 4, b.paletteEntries = 4, b.offBits = 14 + 40 + 8, b.bytesCut = 6; }), false},
      {"rows declared inside the palette, all there",
       with([](Bmp& b) { b.clrUsed = 4, b.paletteEntries = 4, b.offBits = 14 + 40 + 8; }), true},
      {"rows declared before the masks' end",
       with([](Bmp& b) {
         b.bits = 32, b.compression = 3, b.masks = true, b.clrUsed = 0, b.paletteEntries = 0, b.offBits = 54,
         b.bytesCut = 4;
       }),
       false},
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

// What a decoded picture shows: its size, format, palette and each pixel (an
// index where it has a palette, so an index past it shows too).
QByteArray shown(const QImage& p) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s << p.size() << int(p.format()) << p.colorTable();
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) s << (p.depth() <= 8 ? uint32_t(p.pixelIndex(x, y)) : uint32_t(p.pixel(x, y)));
  return out;
}

// The colours a picture shows, one per pixel, whatever its format.
std::vector<QRgb> colours(const QImage& p) {
  std::vector<QRgb> out;
  const QImage argb = p.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) out.push_back(argb.pixel(x, y));
  return out;
}

const bool decodeInAChild =
    test::registerChildWork("decodePicture", [](const QByteArray& bytes) { return shown(decodePicture(bytes)); });

// The picture as two children decode it, their memory filled with different
// bytes: equal where every pixel came from the file (or none was made).
void expectDefined(const QByteArray& bytes) {
  const QByteArray one = test::childWorkResult("decodePicture", bytes, 0x55);
  const QByteArray two = test::childWorkResult("decodePicture", bytes, 0xAA);
  EXPECT_FALSE(one.isEmpty());
  EXPECT_EQ(one, two) << "pixels the file never gave";
}

// A run-length BMP of 8 or 4 bits with four palette entries, and its pixels
// stored as they are (rows given bottom-up, an index a byte).
QByteArray runLength(uint16_t bits, int width, int height, const QByteArray& stream) {
  Bmp b;
  b.bits = bits, b.compression = bits == 8 ? 1 : 2, b.width = width, b.height = height;
  b.clrUsed = 4, b.paletteEntries = 4, b.pixels = stream;
  return b.bytes();
}
// One stored row of indices of 1, 4 or 8 bits, the first in the high bits,
// padded to whole four bytes.
QByteArray packedRow(uint16_t bits, const std::vector<int>& indices) {
  QByteArray row(qsizetype((indices.size() * bits + 31) / 32 * 4), '\0');
  for (size_t c = 0; c < indices.size(); ++c) {
    const size_t at = c * bits;
    row[qsizetype(at / 8)] = char(uint8_t(row[qsizetype(at / 8)]) | indices[c] << (8 - bits - at % 8));
  }
  return row;
}
QByteArray stored(uint16_t bits, int width, const std::vector<std::vector<int>>& rows) {
  Bmp b;
  b.bits = bits, b.width = width, b.height = int32_t(rows.size()), b.clrUsed = 4, b.paletteEntries = 4;
  for (const auto& row : rows) b.pixels += packedRow(bits, row);
  return b.bytes();
}

QByteArray codes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (const int v : bytes) out.append(char(v));
  return out;
}

// A run-length stream that codes every pixel gives the pixels of its copy
// stored as they are; one that leaves pixels uncoded (a delta, a line or the
// picture ended early, the stream cut short) gives them the palette's first
// entry, the same on every decoding.
TEST(PictureBytes, ARunLengthBmpGivesThePixelsOfItsStoredCopyAndThePalettesFirstWhereItCodesNone) {
  const struct {
    const char* name;
    uint16_t bits;
    int width;
    QByteArray stream;
    std::vector<std::vector<int>> rows;  // bottom-up; 0 where nothing is coded
  } cases[] = {
      {"8 bits, runs and absolute codes",
       8, 8,
       codes({3, 1, 0, 3, 2, 3, 2, 0, 2, 0, 0, 0, 8, 3, 0, 0, 4, 2, 4, 1, 0, 0, 0, 4, 1, 2, 3, 0, 4, 3, 0, 1}),
       {{1, 1, 1, 2, 3, 2, 0, 0}, {3, 3, 3, 3, 3, 3, 3, 3}, {2, 2, 2, 2, 1, 1, 1, 1}, {1, 2, 3, 0, 3, 3, 3, 3}}},
      {"8 bits, no end of picture after the last row", 8, 4, codes({4, 1, 0, 0, 4, 2}), {{1, 1, 1, 1}, {2, 2, 2, 2}}},
      {"8 bits, a delta", 8, 8, codes({2, 1, 0, 2, 3, 1, 3, 2, 0, 0, 8, 3, 0, 1}),
       {{1, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3, 3}}},
      {"8 bits, a line ended early", 8, 8, codes({3, 1, 0, 0, 8, 2, 0, 1}),
       {{1, 1, 1, 0, 0, 0, 0, 0}, {2, 2, 2, 2, 2, 2, 2, 2}}},
      {"8 bits, the picture ended early", 8, 4, codes({4, 1, 0, 1}), {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"8 bits, the stream cut short", 8, 4, codes({4, 1, 0, 0, 2, 3}), {{1, 1, 1, 1}, {3, 3, 0, 0}, {0, 0, 0, 0}}},
      {"4 bits, runs and absolute codes", 4, 7, codes({7, 0x12, 0, 0, 0, 5, 0x31, 0x20, 0x10, 0, 2, 0x33, 0, 1}),
       {{1, 2, 1, 2, 1, 2, 1}, {3, 1, 2, 0, 1, 3, 3}}},
      {"4 bits, a delta", 4, 7, codes({2, 0x12, 0, 2, 2, 1, 3, 0x30, 0, 1}),
       {{1, 2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 3, 0, 3}}},
      {"4 bits, the stream cut short", 4, 7, codes({7, 0x12, 0, 0}), {{1, 2, 1, 2, 1, 2, 1}, {0, 0, 0, 0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = runLength(c.bits, c.width, int(c.rows.size()), c.stream);
    const QImage picture = decodePicture(bytes);
    ASSERT_FALSE(picture.isNull());
    const QImage copy = decodePicture(stored(c.bits, c.width, c.rows));
    ASSERT_EQ(copy.size(), QSize(c.width, int(c.rows.size())));
    EXPECT_EQ(colours(picture), colours(copy));
    expectDefined(bytes);
  }
  // Cut inside an absolute code, the stream is one Qt reads no picture from.
  EXPECT_TRUE(decodePicture(runLength(8, 4, 3, codes({4, 1, 0, 0, 0, 4, 2, 2}))).isNull());
}

// The pixels Qt would leave as the memory held are refused, never shown: the
// old header's palette is read whole, and the rows start after it or after
// the masks whatever the offset says.
TEST(PictureBytes, RowsJudgedWhereQtReadsThemLeaveNoPixelUndefined) {
  const struct {
    const char* name;
    Bmp bmp;
  } cases[] = {
      {"old header, 2 of 256 palette entries",
       with([](Bmp& b) { b.headerBytes = 12, b.paletteEntries = 2, b.width = 64, b.height = 16; })},
      {"rows declared inside the palette, the tail cut",
       with([](Bmp& b) { b.clrUsed = 4, b.paletteEntries = 4, b.offBits = 14 + 40 + 8, b.bytesCut = 6; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(decodePicture(c.bmp.bytes()).isNull());
    expectDefined(c.bmp.bytes());
  }
}


// The pictures ImageMagick writes (every depth, the old header, the later
// headers with their masks, bottom-up and top-down) load as Qt reads them;
// its run-length 8-bit pictures, its default for a palette picture, with the
// pixels of the copy it writes stored as they are.
TEST(PictureBytes, PicturesImageMagickWritesLoadAsQtReadsThem) {
  const QStringList names =
      test::fuzzInputs("texture_conversion").entryList({QStringLiteral("seed-im-*.bmp")});
  ASSERT_EQ(names.size(), 16);
  const test::TempDir dir;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray bytes = test::fuzzInput("texture_conversion", name);
    const QImage picture = decodePicture(bytes);
    ASSERT_EQ(picture.size(), QSize(7, 24));
    const std::vector<QRgb> got = colours(picture);
    if (name.contains(QStringLiteral("rle8")))
      EXPECT_EQ(got, colours(decodePicture(test::fuzzInput("texture_conversion", QStringLiteral("seed-im-8bit.bmp")))));
    else
      EXPECT_EQ(got, colours(QImage::fromData(bytes)));
    // The same through the program's other readers' one read of a file.
    dir.write(name, bytes);
    EXPECT_EQ(colours(readPictureFile(dir.stored() + name)), got);
  }
}

// A palette shorter than its indices need, at each depth a palette has: each
// index past it is opaque black (Qt alone gives transparent black, or white
// converting a 1-bit picture), in the picture and all made from it; each
// index inside it is its own colour.
TEST(PictureBytes, AnIndexPastAShortPaletteIsOpaqueBlack) {
  constexpr QRgb opaqueBlack = 0xFF000000;
  std::vector<int> to252(253);
  std::iota(to252.begin(), to252.end(), 0);
  const struct {
    const char* name;
    uint16_t bits;
    int entries;
    std::vector<int> row;
  } cases[] = {
      {"8 bits, 101 entries, indices to 252", 8, 101, to252},
      {"8 bits, 255 entries, index 255", 8, 255, {0, 254, 255, 1}},
      {"4 bits, 2 entries, index 5", 4, 2, {0, 5, 1, 15, 5}},
      {"4 bits, 15 entries, index 15", 4, 15, {14, 15, 0}},
      {"1 bit, 1 entry, index 1", 1, 1, {0, 1, 1, 0, 1, 0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = int(c.row.size());
    Bmp b;
    b.bits = c.bits, b.width = width, b.height = 2, b.clrUsed = uint32_t(c.entries), b.paletteEntries = c.entries;
    b.pixels = packedRow(c.bits, c.row).repeated(2);
    const QImage p = decodePicture(b.bytes());
    ASSERT_EQ(p.size(), QSize(width, 2));
    const QImage argb = p.convertToFormat(QImage::Format_ARGB32);
    const QImage scaled = p.scaled(2 * width, 4);
    for (int x = 0; x < width; ++x) {
      const int i = c.row[size_t(x)];
      const QRgb want = i < c.entries ? qRgb((255 - i * 40) & 0xFF, 200, (i * 40) & 0xFF) : opaqueBlack;
      EXPECT_EQ(p.pixel(x, 0), want) << "index " << i << " at " << x;
      EXPECT_EQ(argb.pixel(x, 1), want) << "index " << i << " at " << x;
      EXPECT_EQ(scaled.pixel(2 * x, 1), want) << "index " << i << " at " << x;
    }
    expectDefined(b.bytes());
  }
}

TEST(PictureBytes, TheLoadBoxNamesTheFile) {
  EXPECT_EQ(pictureLoadErrorText(QStringLiteral("/p/a.bmp"), 20009, QStringLiteral("ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。")),
            QStringLiteral("ﾌｧｲﾙ '/p/a.bmp' でｴﾗｰが発生しました。 '20009', ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。"));
  EXPECT_EQ(pictureLoadErrorText(QStringLiteral("/p/a.bmp"), 20001, QStringLiteral("ﾌｧｲﾙを読み込めません")),
            QStringLiteral("ﾌｧｲﾙ '/p/a.bmp' でｴﾗｰが発生しました。 '20001', ﾌｧｲﾙを読み込めません."));
}

}  // namespace
}  // namespace hx
