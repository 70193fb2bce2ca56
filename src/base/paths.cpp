/*
 * Strips text at its first NUL and trims its spaces, splits stored paths at their last "\" into
 * folder and file parts, converts between stored "\" and host "/" separators, and checks that a
 * stored path names a folder.
 */
#include "base/paths.h"

#include <QFileInfo>

namespace hx {

// Only spaces are trimmed; tabs and other whitespace stay.
QString CutNul(const QString& text) {
  const int nul = text.indexOf(QChar(0));
  QString t = nul >= 0 ? text.left(nul) : text;
  int b = 0, e = t.size();
  while (b < e && t.at(b) == u' ') ++b;
  while (e > b && t.at(e - 1) == u' ') --e;
  return t.mid(b, e - b);
}

namespace {

QString trimBlanks(const QString& t) { return CutNul(t); }

int lastSeparator(const QString& path) {
  // 1-based position of the last "\"; 0 when there is none.
  const int i = path.lastIndexOf(u'\\');
  return i < 0 ? 0 : i + 1;
}

}  // namespace

// For "C:\x\y.dat" the last "\" gives p = 5: the folder is "C:\x" and PathFile gives "y.dat".
QString PathDir(const QString& path) {
  const int p = lastSeparator(path);
  return trimBlanks(p > 2 ? path.left(p - 1) : path);
}

QString PathFile(const QString& path) {
  const int p = lastSeparator(path);
  return trimBlanks(p > 2 ? path.mid(p) : path);
}

QString hostPath(const QString& stored) {
  QString h = stored;
  h.replace(u'\\', u'/');
  return h;
}

QString storedPath(const QString& host) {
  QString s = host;
  s.replace(u'/', u'\\');
  return s;
}

bool folderExists(const QString& stored) {
  if (stored.isEmpty()) return false;
  const QFileInfo fi(hostPath(stored));
  return fi.exists() && fi.isDir();
}

}  // namespace hx
