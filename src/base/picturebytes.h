// Pictures decoded from the bytes a reader took: only where those bytes hold
// all that the picture's header declares.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace hx {

// Whether what Qt reads of a BMP lies within its bytes: its palette, and its
// rows (from the later of the header's offset and the palette's end) where
// they are stored as they are. Qt's reader makes the picture at the size the
// header declares and fills what the bytes give: a palette or rows past their
// end are left as the memory held, and it reports success. A size no bytes
// could hold (none, negative, huge) is refused too; a run-length stream
// passes, decodePicture defines what it leaves uncoded.
bool bmpWithinBytes(QByteArrayView bytes);

// The picture the bytes hold; null where they hold none, or a BMP whose
// declared palette or pixels reach past them. Pixels a run-length stream
// skips take the palette's first entry, and an index past a short palette
// opaque black. Every reader of a picture file decodes through here.
QImage decodePicture(const QByteArray& bytes);

// The reader's box for a picture file that does not load, naming it: the
// imaging code and its text (from DecodeError, which may be empty).
QString pictureLoadErrorText(const QString& file, int code, const QString& codeText);

}  // namespace hx
