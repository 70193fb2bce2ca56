// The name under which an X file names a texture and under which the texture
// is copied beside it. Readers on other systems take the bytes of the name
// as their own file-name encoding, so the name is plain ASCII: letters,
// digits, ".", "_" and "-" stand as they are; every other UTF-16 unit
// (blanks, "~", Japanese, ...) becomes "~" and four upper-case hex digits.
// The result depends on the file name alone, two different names never
// share one (barring a 64-bit digest collision, below), and a name that was plain already (with its extension) keeps
// its form. A name longer than XTextureNameMax keeps a head, then "~-" and
// sixteen hex digits of a digest of the whole name, then its extension.
#pragma once

#include <QString>

namespace hx::rm {

// Within the file system's 255 bytes, with room to spare; names already
// written keep this bound.
constexpr qsizetype XTextureNameMax = 240;

// `texturePath` in stored or host form; only its file-name part counts.
QString xTextureName(const QString& texturePath);

}  // namespace hx::rm
