#include "base/picturebytes.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace hx {

namespace {

constexpr int64_t FileHeaderBytes = 14;
constexpr int64_t CoreHeaderBytes = 12, InfoHeaderBytes = 40;
constexpr uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3;

uint32_t le16(QByteArrayView b, int64_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t le32(QByteArrayView b, int64_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

enum class Bmp { Refused, Whole, RunLength };

// What Qt reads of a BMP, judged against its bytes: its palette, and its rows
// where they are stored as they are. Qt starts the rows at the later of the
// header's offset and the end of what comes before them (header, masks,
// palette); the old header's palette always has 1 << bits entries there.
Bmp judgeBmp(QByteArrayView b) {
  const int64_t size = b.size();
  if (size < FileHeaderBytes + 4) return Bmp::Refused;
  const int64_t offBits = le32(b, 10);
  const int64_t infoBytes = le32(b, 14);
  int64_t w = 0, h = 0, clrUsed = 0, entryBytes = 4;
  uint32_t bits = 0, compression = BiRgb;
  if (infoBytes == CoreHeaderBytes) {
    // The old header: 16-bit sizes, three-byte palette entries.
    if (size < FileHeaderBytes + CoreHeaderBytes) return Bmp::Refused;
    w = int16_t(le16(b, 18));
    h = int16_t(le16(b, 20));
    bits = le16(b, 24);
    entryBytes = 3;
  } else if (infoBytes >= InfoHeaderBytes) {
    if (size < FileHeaderBytes + InfoHeaderBytes) return Bmp::Refused;
    w = int32_t(le32(b, 18));
    h = int32_t(le32(b, 22));  // negative: the rows run top-down
    bits = le16(b, 28);
    compression = le32(b, 30);
    clrUsed = le32(b, 46);
  } else {
    return Bmp::Refused;
  }
  if (w <= 0 || h == 0) return Bmp::Refused;
  h = std::abs(h);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Bmp::Refused;
  const bool runLength = (compression == BiRle8 && bits == 8) || (compression == BiRle4 && bits == 4);
  if (compression != BiRgb && !runLength && !(compression == BiBitfields && (bits == 16 || bits == 32)))
    return Bmp::Refused;
  int64_t at = FileHeaderBytes + infoBytes;
  // The three masks follow a plain header; the later headers hold them.
  if (compression == BiBitfields && infoBytes == InfoHeaderBytes) at += 12;
  if (bits <= 8) at += (clrUsed ? clrUsed : int64_t{1} << bits) * entryBytes;
  if (at > size) return Bmp::Refused;
  const int64_t rows = std::max(offBits, at);
  if (rows > size) return Bmp::Refused;
  // A run-length stream is decoded onto a picture filled first: what it
  // leaves uncoded is defined whatever its length.
  if (runLength) return Bmp::RunLength;
  const int64_t stride = (w * bits + 31) / 32 * 4;
  return h <= (size - rows) / stride ? Bmp::Whole : Bmp::Refused;
}

// Qt's reader makes the picture the header declares and fills what the
// stream codes: a delta, a line or picture ended early, or a stream cut
// short leaves pixels unwritten. It keeps a picture it is given of the size
// and format it makes, so it gets one filled with the palette's first
// entry, as a fresh bitmap has; one it would not keep is refused.
QImage readRunLength(QImageReader& reader) {
  QImage picture;
  if (!QImageIOHandler::allocateImage(reader.size(), reader.imageFormat(), &picture)) return {};
  picture.fill(0);
  const uchar* const filled = picture.constBits();
  if (!reader.read(&picture) || picture.constBits() != filled) return {};
  return picture;
}

// A palette shorter than the indices its pixels may hold is filled out with
// opaque black. Qt alone has no one colour for an index past it: transparent
// black from pixel() and a conversion with alpha, opaque black from one
// without, white converting a 1-bit picture. Filled out, every use of the
// picture (scaled, converted, saved) sees the same colour there.
void fillOutPalette(QImage& picture) {
  if (picture.depth() > 8 || picture.colorCount() == 0) return;
  const int entries = 1 << picture.depth();
  if (picture.colorCount() >= entries) return;
  QList<QRgb> table = picture.colorTable();
  table.resize(entries, qRgb(0, 0, 0));
  picture.setColorTable(std::move(table));
}

}  // namespace

bool bmpWithinBytes(QByteArrayView b) { return judgeBmp(b) != Bmp::Refused; }

QImage decodePicture(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage picture;
  if (reader.format() == "bmp") {
    switch (judgeBmp(bytes)) {
      case Bmp::Refused: return {};
      case Bmp::RunLength: picture = readRunLength(reader); break;
      case Bmp::Whole: picture = reader.read(); break;
    }
  } else {
    picture = reader.read();
  }
  fillOutPalette(picture);
  return picture;
}

QString pictureLoadErrorText(const QString& file, int code, const QString& codeText) {
  // A text that ends its sentence takes no second full stop.
  const bool ended = codeText.endsWith(u'。') || codeText.endsWith(u'｡') || codeText.endsWith(u'.');
  return QStringLiteral("ﾌｧｲﾙ '") + file + QStringLiteral("' でｴﾗｰが発生しました。 '") + QString::number(code) +
         QStringLiteral("', ") + codeText + (ended ? QString() : QStringLiteral("."));
}

}  // namespace hx
