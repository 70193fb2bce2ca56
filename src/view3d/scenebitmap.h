// The scene bitmap: a picture written as a 24-bit bitmap file with a 40-byte
// information header, rows bottom first. The pixel block is sized for rows of
// the width rounded up to a multiple of 4 pixels and zero-filled past the
// rows, which is the layout the scene outputs have always written.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace hx {

// The file bytes of the top-left width x height of the picture (a picture
// smaller than that is padded with black).
QByteArray sceneBitmapBytes(const QImage& picture, int width, int height);
// Writes them through a temporary file that replaces `file` when complete,
// so a failed write never loses an older file. Failure 75 when it cannot.
// `file` is the one the user picked: a link there is followed.
void writeSceneBitmap(const QImage& picture, int width, int height, const QString& file);

}  // namespace hx
