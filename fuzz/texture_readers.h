// The texture conversion driven with arbitrary bytes as the picture it
// loads: shared by the fuzz target and by the test that replays the kept
// findings.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/picturebytes.h"
#include "cgsettings/formtsaku.h"

namespace hx::fuzz {

// The picture decoded as "画像取込" decodes the bytes it read, then
// converted to two of the window's sizes and written as the BMP "BMP保存"
// saves: an 8-bit picture of exactly that size, which reads back.
inline void textureConversion(const uint8_t* data, size_t size) {
  const QImage picture = decodePicture(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (picture.isNull()) return;
  for (const QSize s : {QSize(32, 32), QSize(64, 128)}) {
    const QImage t = toTexture(picture, s.width(), s.height());
    if (t.size() != s || t.format() != QImage::Format_Indexed8) std::abort();
    const QByteArray bmp = textureBmp(t);
    if (bmp.isEmpty()) std::abort();
    const QImage back = QImage::fromData(bmp, "BMP");
    if (back.size() != s || back.depth() != 8) std::abort();
  }
}

}  // namespace hx::fuzz
