#include "platform/rm/xtexname.h"

#include "base/paths.h"

namespace hx::rm {

namespace {
bool plain(char16_t u) {
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' ||
         u == u'_' || u == u'-';
}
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
  return out;
}

}  // namespace hx::rm
