// Pictures decoded from the bytes a reader took: only where those bytes hold
// all that the picture's header declares.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace hx {

// Whether a BMP's palette and rows lie within its bytes. Qt's reader makes
// the picture at the size the header declares and fills what the bytes give:
// a palette or rows past their end, or pixels a run-length code skips, are
// left as the memory held, and it reports success. So a run-length picture
// is refused too, and a size no bytes could hold (none, negative, huge).
bool bmpWithinBytes(QByteArrayView bytes);

// The picture the bytes hold; null where they hold none, or a BMP whose
// declared palette or pixels reach past them. Every reader of a picture file
// decodes through here.
QImage decodePicture(const QByteArray& bytes);

// The reader's box for a picture file that does not load, naming it: the
// imaging code and its text (from DecodeError, which may be empty).
QString pictureLoadErrorText(const QString& file, int code, const QString& codeText);

}  // namespace hx
