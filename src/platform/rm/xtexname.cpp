#include "platform/rm/xtexname.h"

#include <QCryptographicHash>

#include "base/paths.h"

namespace hx::rm {

namespace {
bool plain(char16_t u) {
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' ||
         u == u'_' || u == u'-';
}

// Digest digits in place of a long tail; 64 bits keep distinct names apart.
constexpr qsizetype DigestDigits = 16;
// The longest extension kept whole after the digest.
constexpr qsizetype ExtensionMax = 16;
}  // namespace

QString xTextureName(const QString& texturePath) {
  static const char hex[] = "0123456789ABCDEF";
  const QString name = PathFile(storedPath(texturePath));
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if (plain(u)) {
      out += c;
      continue;
    }
    out += u'~';
    for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(hex[(u >> shift) & 0xF]);
  }
  if (out.size() <= XTextureNameMax) return out;
  // Too long for a file name: a head, "~-" (which no escape makes), a digest
  // of the whole name and the extension.
  QString ext;
  if (const qsizetype dot = out.lastIndexOf(u'.'); dot >= 0 && out.size() - dot <= ExtensionMax) ext = out.mid(dot);
  qsizetype head = XTextureNameMax - 2 - DigestDigits - ext.size();
  // The head ends between characters, never inside an escape.
  if (const qsizetype tilde = out.lastIndexOf(u'~', head - 1); tilde >= 0 && tilde + 5 > head) head = tilde;
  const QByteArray digest =
      QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper().left(DigestDigits);
  return out.left(head) + QStringLiteral("~-") + QLatin1String(digest) + ext;
}

}  // namespace hx::rm
