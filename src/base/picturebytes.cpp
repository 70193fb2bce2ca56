#include "base/picturebytes.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

namespace hx {

namespace {

constexpr int64_t FileHeaderBytes = 14;
constexpr int64_t CoreHeaderBytes = 12, InfoHeaderBytes = 40;
constexpr uint32_t BiRgb = 0, BiBitfields = 3;

uint32_t le16(QByteArrayView b, int64_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t le32(QByteArrayView b, int64_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

}  // namespace

bool bmpWithinBytes(QByteArrayView b) {
  const int64_t size = b.size();
  if (size < FileHeaderBytes + 4) return false;
  const int64_t offBits = le32(b, 10);
  const int64_t infoBytes = le32(b, 14);
  int64_t w = 0, h = 0, clrUsed = 0, entryBytes = 4;
  uint32_t bits = 0, compression = BiRgb;
  if (infoBytes == CoreHeaderBytes) {
    // The old header: 16-bit sizes, three-byte palette entries.
    if (size < FileHeaderBytes + CoreHeaderBytes) return false;
    w = int16_t(le16(b, 18));
    h = int16_t(le16(b, 20));
    bits = le16(b, 24);
    entryBytes = 3;
  } else if (infoBytes >= InfoHeaderBytes) {
    if (size < FileHeaderBytes + InfoHeaderBytes) return false;
    w = int32_t(le32(b, 18));
    h = int32_t(le32(b, 22));  // negative: the rows run top-down
    bits = le16(b, 28);
    compression = le32(b, 30);
    clrUsed = le32(b, 46);
  } else {
    return false;
  }
  if (w <= 0 || h == 0) return false;
  h = std::abs(h);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression != BiRgb && !(compression == BiBitfields && (bits == 16 || bits == 32))) return false;
  int64_t at = FileHeaderBytes + infoBytes;
  // The three masks follow a plain header; the later headers hold them.
  if (compression == BiBitfields && infoBytes == InfoHeaderBytes) at += 12;
  if (bits <= 8) at += (clrUsed ? clrUsed : int64_t{1} << bits) * entryBytes;
  if (at > size) return false;
  const int64_t rows = offBits ? offBits : at;
  if (rows > size) return false;
  const int64_t stride = (w * bits + 31) / 32 * 4;
  return h <= (size - rows) / stride;
}

QImage decodePicture(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (reader.format() == "bmp" && !bmpWithinBytes(bytes)) return {};
  return reader.read();
}

QString pictureLoadErrorText(const QString& file, int code, const QString& codeText) {
  // A text that ends its sentence takes no second full stop.
  const bool ended = codeText.endsWith(u'。') || codeText.endsWith(u'｡') || codeText.endsWith(u'.');
  return QStringLiteral("ﾌｧｲﾙ '") + file + QStringLiteral("' でｴﾗｰが発生しました。 '") + QString::number(code) +
         QStringLiteral("', ") + codeText + (ended ? QString() : QStringLiteral("."));
}

}  // namespace hx
