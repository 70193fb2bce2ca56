/*
 * Turns a picture into 24-bit bitmap file bytes and writes them through an atomic file write.
 * sceneBitmapBytes fills a 54-byte header, then the pixel rows bottom first in blue, green, red
 * order.
 */
#include "view3d/scenebitmap.h"

#include <algorithm>
#include <cstring>

#include "base/paths.h"
#include "base/safewrite.h"
#include "base/vb.h"

namespace hx {

namespace {
// Little-endian, the byte order of every header field.
void put16(QByteArray& b, int at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}
void put32(QByteArray& b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
}  // namespace

QByteArray sceneBitmapBytes(const QImage& picture, int width, int height) {
  if (width <= 0 || height <= 0) raise(5, "empty picture");
  // Per row, the width rounded up to a multiple of 4 pixels, times 3 bytes: width 5, height 2
  // gives 2 * 8 * 3 = 48 bytes.
  const qint64 pixelBlock = qint64(height) * (width / 4 + (width % 4 != 0 ? 1 : 0)) * 4 * 3;
  // The stride is 3 * width rounded up to 4 bytes: width 5 gives 16, so two rows fill 32 of those
  // 48 bytes and the rest stays zero.
  const int rowBytes = (3 * width + 3) / 4 * 4;
  // Keeps the total within QByteArray's int length.
  if (54 + pixelBlock > 0x7FFFFFFF) raise(err::OutOfMemory, "picture too large");
  QByteArray out(int(54 + pixelBlock), '\0');
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, uint32_t(54 + pixelBlock));
  put32(out, 10, 54);
  put32(out, 14, 40);
  put32(out, 18, uint32_t(width));
  put32(out, 22, uint32_t(height));
  put16(out, 26, 1);
  put16(out, 28, 24);
  // compression, image size, resolutions and colour counts stay 0
  const QImage img = picture.convertToFormat(QImage::Format_RGB32);
  char* block = out.data() + 54;
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // bottom row first
    char* dst = block + qint64(row) * rowBytes;
    // Rows beyond the picture stay zero, that is black, and so do columns beyond its width.
    if (y >= img.height()) continue;
    const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    const int w = std::min(width, img.width());
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = char(qBlue(src[x]));
      dst[3 * x + 1] = char(qGreen(src[x]));
      dst[3 * x + 2] = char(qRed(src[x]));
    }
  }
  return out;
}

void writeSceneBitmap(const QImage& picture, int width, int height, const QString& file) {
  const QByteArray bytes = sceneBitmapBytes(picture, width, height);
  writeFileAtomic(FollowedPath::chosen(file), bytes);
}

}  // namespace hx
