/*
 * Prints a QString for gtest as quoted text, escaping quotes, backslashes and control characters,
 * and converts the result to std::string once at the end.
 */
#include "support/printers.h"

#include <ostream>

QT_BEGIN_NAMESPACE

void PrintTo(const QString& s, std::ostream* os) {
  QString out;
  out.reserve(s.size() + 2);
  out += u'"';
  for (const QChar c : s) {
    switch (c.unicode()) {
      case u'"': out += QStringLiteral("\\\""); break;
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
      default:
        // Other control characters and DEL become \xNN: U+001B gives "1b", which is padded and
        // upper-cased to \x1B.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
          out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
          out += c;  // surrogate pairs stay together: the text is converted once
    }
  }
  out += u'"';
  *os << out.toStdString();
}

QT_END_NAMESPACE
