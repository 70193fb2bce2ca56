#include "base/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace hx {
namespace {

// One converter per direction and thread; iconv_open is costly.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert CP932");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t get() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    return cd_;
  }

 private:
  iconv_t cd_;
};

iconv_t encoder() {
  thread_local Converter c("CP932", "UTF-8");
  return c.get();
}
iconv_t wideEncoder() {
  thread_local Converter c("CP932", "UTF-16LE");
  return c.get();
}
iconv_t decoder() {
  thread_local Converter c("UTF-8", "CP932");
  return c.get();
}

}  // namespace

QByteArray toCp932(const QString& text, bool* ok) {
  if (ok) *ok = true;
  // ASCII is the same bytes in CP932.
  bool plain = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80) {
      plain = false;
      break;
    }
  if (plain) return text.toLatin1();
  iconv_t cd = encoder();
  // The whole text in one call; only a text with a character CP932 lacks is
  // converted again character by character.
  {
    QByteArray u8 = text.toUtf8();
    QByteArray whole(u8.size() * 2 + 8, Qt::Uninitialized);
    char* in = u8.data();
    size_t inLeft = static_cast<size_t>(u8.size());
    char* o = whole.data();
    size_t outLeft = static_cast<size_t>(whole.size());
    if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) {
      whole.resize(static_cast<int>(o - whole.data()));
      return whole;
    }
    cd = encoder();
  }
  QByteArray out;
  out.reserve(text.size() * 2);
  for (int i = 0; i < text.size();) {
    int n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    QByteArray u8 = text.mid(i, n).toUtf8();
    i += n;
    char buf[8];
    char* in = u8.data();
    size_t inLeft = static_cast<size_t>(u8.size());
    char* o = buf;
    size_t outLeft = sizeof buf;
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
      out.append('?');
      if (ok) *ok = false;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    out.append(buf, static_cast<int>(o - buf));
  }
  return out;
}

void appendCp932(QByteArray& out, const QString& text) {
  const qsizetype start = out.size();
  bool plain = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80) {
      plain = false;
      break;
    }
  if (plain) {
    out.resize(start + text.size());
    char* o = out.data() + start;
    for (QChar c : text) *o++ = char(c.unicode());
    return;
  }
  // Straight from the text's UTF-16 into the output; a text with a character
  // CP932 lacks takes toCp932's way.
  out.resize(start + text.size() * 2 + 8);
  char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
  size_t inLeft = static_cast<size_t>(text.size()) * 2;
  char* o = out.data() + start;
  size_t outLeft = static_cast<size_t>(text.size()) * 2 + 8;
  if (iconv(wideEncoder(), &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0) {
    out.resize(o - out.constData());
    return;
  }
  out.resize(start);
  out.append(toCp932(text));
}

QString fromCp932(const QByteArray& bytes, bool* ok) {
  if (ok) *ok = true;
  bool plain = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) { plain = false; break; }
  if (plain) return QString::fromLatin1(bytes);
  iconv_t cd = decoder();
  QByteArray out;
  out.resize(bytes.size() * 3 + 8);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* o = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen: three bytes out per byte in suffice
    // An invalid or cut sequence: one replacement character, skip one byte.
    if (ok) *ok = false;
    static const char repl[] = "\xEF\xBF\xBD";
    for (char c : {repl[0], repl[1], repl[2]}) { *o++ = c; --outLeft; }
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(static_cast<int>(o - out.data()));
  return QString::fromUtf8(out);
}

int cp932Length(const QString& text) { return static_cast<int>(toCp932(text).size()); }

}  // namespace hx
