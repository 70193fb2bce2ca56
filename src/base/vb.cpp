#include "base/vb.h"

#include <bit>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>

#include "base/diag.h"
#include "base/numchars.h"

namespace hx {

namespace {

// The C library's number conversions follow the process locale, which Qt
// takes from the environment: a decimal-comma locale would change every
// number text. This guard gives the calling thread the C locale meanwhile.
class CNumbers {
 public:
  CNumbers() : old_(uselocale(cLocale())) {}
  ~CNumbers() { uselocale(old_); }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  static locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
  }
  locale_t old_;
};

}  // namespace

VbError::VbError(int16_t code, const std::string& what)
    : std::runtime_error(what.empty() ? "runtime failure " + std::to_string(code) : what), code_(code) {}

void raise(int16_t code, const std::string& what) {
  if (code == err::Subscript) diag::noteSlip(what.empty() ? "failure 9" : what);
  throw VbError(code, what);
}

double roundEven(double v) {
  if (!std::isfinite(v)) return v;
  return std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
}

double roundEven(double v, int digits) {
  if (digits <= 0) return roundEven(v);
  if (!std::isfinite(v)) return v;
  // Decide the tie on the decimal text, so 2.675 (stored as 2.67499...) rounds
  // as its shortest decimal form reads.
  const CNumbers cNumbers;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  double shortest = std::strtod(buf, nullptr);
  const double scale = std::pow(10.0, digits);
  double scaled = shortest * scale;
  double r = std::nearbyint(scaled);
  if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled))) {
    double lower = std::floor(scaled), upper = lower + 1;
    r = (std::fmod(lower, 2.0) == 0) ? lower : upper;
  }
  return r / scale;
}

int16_t cint(double v) {
  double r = roundEven(v);
  if (!(r >= -32768.0 && r <= 32767.0)) raise(err::Overflow);
  return static_cast<int16_t>(r);
}

int32_t clng(double v) {
  double r = roundEven(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise(err::Overflow);
  return static_cast<int32_t>(r);
}

double fix(double v) { return std::trunc(v); }

int16_t to16(int64_t v) {
  if (!fits16(v)) raise(err::Overflow);
  return static_cast<int16_t>(v);
}

int64_t idiv(int64_t a, int64_t b) {
  if (b == 0) raise(err::DivByZero);
  return a / b;  // C++ truncates toward zero, as `\` does
}

int64_t idiv(double a, double b) { return idiv(static_cast<int64_t>(clng(a)), static_cast<int64_t>(clng(b))); }

int64_t imod(int64_t a, int64_t b) {
  if (b == 0) raise(err::DivByZero);
  return a % b;  // C++ gives the remainder the dividend's sign, as `Mod` does
}

int64_t imod(double a, double b) { return imod(static_cast<int64_t>(clng(a)), static_cast<int64_t>(clng(b))); }

namespace {

// A number text of the form [sign]digits[.digits][e[sign]digits] as a double,
// whatever the process locale says about decimal points.
double toDouble(const char* b, const char* e) {
  const bool neg = b < e && *b == '-';
  if (b < e && (*b == '+' || *b == '-')) ++b;
  // Short plain numbers, nearly all a data file holds.
  if (double v; plainDecimal(b, e, v)) return neg ? -v : v;
  double v = 0;
  const auto r = std::from_chars(b, e, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the double's range: as strtod gives it in the C locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string t(b, e);
    v = strtod_l(t.c_str(), nullptr, c);
  }
  return neg ? -v : v;
}

// Val over text whose blanks are already dropped (non-ASCII as 0x7f). `used`
// receives how many characters the number took (0 when there was none).
double valCore(const char* s, size_t n, size_t* used) {
  auto digit = [&](size_t k) { return k < n && s[k] >= '0' && s[k] <= '9'; };
  if (used) *used = 0;
  if (n > 1 && s[0] == '&') {
    const char k = static_cast<char>(s[1] & ~0x20);
    const int base = k == 'H' ? 16 : k == 'O' ? 8 : 0;
    if (base) {
      // Sixteen digits at most: they always fit an unsigned 64-bit value.
      uint64_t acc = 0;
      size_t i = 2;
      for (size_t count = 0; i < n && count < 16; ++i, ++count) {
        const char c = s[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if ((c & ~0x20) >= 'A' && (c & ~0x20) <= 'F') d = (c & ~0x20) - 'A' + 10;
        if (d < 0 || d >= base) break;
        acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      }
      if (used) *used = i;
      // Up to four hex digits are a 16-bit value, as the runtime reads &HFFFF as -1.
      if (base == 16 && acc <= 0xFFFF && acc > 0x7FFF) return static_cast<double>(acc) - 65536.0;
      return static_cast<double>(acc);
    }
  }
  size_t i = 0;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (digit(i)) ++i, digits = true;
  if (i < n && s[i] == '.') {
    ++i;
    while (digit(i)) ++i, digits = true;
  }
  if (!digits) return 0.0;
  size_t mantEnd = i;
  std::string num;
  const char* b = s;
  const char* e = s + i;
  if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (digit(j)) {
      while (digit(j)) ++j;
      // The exponent letter may be D: the conversion wants an e.
      num.assign(s, mantEnd);
      num.push_back('e');
      num.append(s + i + 1, j - i - 1);
      b = num.data();
      e = num.data() + num.size();
      i = j;
    }
  }
  if (used) *used = i;
  return toDouble(b, e);
}

}  // namespace

double val(const QString& text) {
  // Blanks, tabs and line feeds are ignored wherever they stand.
  std::string s;
  s.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == ' ' || u == '\t' || u == '\n' || u == '\r') continue;
    s.push_back(u < 0x80 ? static_cast<char>(u) : '\x7f');  // a non-ASCII character ends any number
  }
  return valCore(s.data(), s.size(), nullptr);
}

double valBytes(std::string_view text, bool* whole) {
  // A plain number, as nearly every line of a data file is: [sign]digits
  // [.digits] and nothing else, short enough to be read exactly at once.
  {
    // Blanks around it are dropped as Val drops them; "  10" is a group
    // code as most CAD programs write it.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const char* p = text.data();
    const char* e = p + text.size();
    while (p < e && blank(*p)) ++p;
    while (e > p && blank(e[-1])) --e;
    const bool neg = p < e && *p == '-';
    if (p < e && (*p == '+' || *p == '-')) ++p;
    if (double v; plainDecimal(p, e, v, true)) {
      if (whole) *whole = true;
      return neg ? -v : v;
    }
  }
  // Lines of a data file are short: no allocation for them.
  char small[96];
  std::string big;
  char* s = small;
  if (text.size() > sizeof small) {
    big.resize(text.size());
    s = big.data();
  }
  size_t n = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u == ' ' || u == '\t' || u == '\n' || u == '\r') continue;
    s[n++] = u < 0x80 ? c : '\x7f';
  }
  size_t used = 0;
  const double v = valCore(s, n, &used);
  if (whole) *whole = used > 0 && used == n && std::isfinite(v);
  return v;
}

namespace numchars {

size_t general(char* buf, double v, int digits) {
  if (v == 0) {
    buf[0] = '0';
    return 1;
  }
  char* o = buf;
  // A whole number with no more digits than the type shows is its digits.
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
    const auto whole = static_cast<int64_t>(v);
    char tmp[24];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, whole < 0 ? -whole : whole);
    if (r.ptr - tmp <= digits) {
      if (whole < 0) *o++ = '-';
      for (const char* c = tmp; c < r.ptr; ++c) *o++ = *c;
      return static_cast<size_t>(o - buf);
    }
  }
  char sci[64];
  const auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, digits - 1);
  // sci: [-]d[.ddddd]e[+-]xx
  const char* p = sci;
  const bool neg = *p == '-';
  if (neg) ++p;
  const char* epos = p;
  while (epos < res.ptr && *epos != 'e') ++epos;
  int exp = 0;
  {
    const char* q = epos + 1;
    const bool eneg = q < res.ptr && *q == '-';
    if (q < res.ptr && (*q == '-' || *q == '+')) ++q;
    for (; q < res.ptr; ++q) exp = exp * 10 + (*q - '0');
    if (eneg) exp = -exp;
  }
  // All significant digits, trailing zeros dropped.
  char mant[40];
  int m = 0;
  mant[m++] = p[0];
  for (const char* q = p + 2; q < epos; ++q) mant[m++] = *q;
  while (m > 1 && mant[m - 1] == '0') --m;
  if (neg) *o++ = '-';
  // Plain form while the digits fit; exponent form for large values and for
  // values below 1E-04.
  if (exp >= digits || exp < -4) {
    *o++ = mant[0];
    if (m > 1) {
      *o++ = '.';
      for (int k = 1; k < m; ++k) *o++ = mant[k];
    }
    o += std::snprintf(o, 16, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  } else if (exp >= 0) {
    for (int k = 0; k <= exp; ++k) *o++ = k < m ? mant[k] : '0';
    if (m > exp + 1) {
      *o++ = '.';
      for (int k = exp + 1; k < m; ++k) *o++ = mant[k];
    }
  } else {
    *o++ = '.';
    for (int k = 0; k < -exp - 1; ++k) *o++ = '0';
    for (int k = 0; k < m; ++k) *o++ = mant[k];
  }
  return static_cast<size_t>(o - buf);
}


// Seven digits of a Single exactly, in integers: the value is m * 2^e with
// m below 2^24, so v * 10^s is a 128-bit integer part and a remainder that
// decide the half-to-even rounding without any conversion in between.
namespace {

using u128 = unsigned __int128;

// 5^0 .. 5^45: v * 10^s for every Single from 1E-38 up stays below 2^128
// (5^45 only meets the values below 2^-126, whose m is below 2^23).
constexpr int MaxPow5 = 45;
struct Pow5 {
  u128 p[MaxPow5 + 1];
  constexpr Pow5() : p{} {
    p[0] = 1;
    for (int k = 1; k <= MaxPow5; ++k) p[k] = p[k - 1] * 5;
  }
};
constexpr Pow5 pow5;

constexpr uint64_t pow10u(int k) {
  uint64_t r = 1;
  while (k-- > 0) r *= 10;
  return r;
}

// What is left below the last digit kept, against one half of it.
enum class Rest { Zero, Below, Half, Above };

// floor(v * 10^s) for v = m * 2^e, and what is left. False when it cannot be
// held in 128 bits.
bool scaled(uint32_t m, int e, int s, uint64_t& q, Rest& rest) {
  // Most numbers of a drawing: m * 5^s fits 64 bits and so does the shift.
  if (s >= 0 && s <= 17 && e + s < 0 && e + s > -64) {
    const uint64_t p = uint64_t(m) * uint64_t(pow5.p[s]);  // below 2^24 * 5^17 < 2^64
    const int t = -(e + s);
    q = p >> t;
    const uint64_t r = p - (q << t), mid = uint64_t{1} << (t - 1);
    rest = r == 0 ? Rest::Zero : r < mid ? Rest::Below : r == mid ? Rest::Half : Rest::Above;
    return true;
  }
  if (s >= 0) {
    if (s > MaxPow5 || (s == MaxPow5 && m >> 23)) return false;
    const u128 p = u128(m) * pow5.p[s];
    const int sh = e + s;
    if (sh >= 0) {
      if (sh > 63 || (p >> (64 - sh)) != 0) return false;
      q = uint64_t(p << sh);
      rest = Rest::Zero;
      return true;
    }
    const int t = -sh;
    if (t >= 127) return false;
    const u128 whole = p >> t;
    if (whole > u128(~uint64_t{0})) return false;
    q = uint64_t(whole);
    const u128 r = p - (whole << t), mid = u128(1) << (t - 1);
    rest = r == 0 ? Rest::Zero : r < mid ? Rest::Below : r == mid ? Rest::Half : Rest::Above;
    return true;
  }
  // v of ten million and more is a whole number (e >= 0): divide by 10^-s.
  const int t = -s;
  if (e < 0 || e > 104 || t > 38) return false;
  const u128 x = u128(m) << e;  // below 2^128
  u128 d = 1;
  for (int k = 0; k < t; ++k) d *= 10;
  const u128 whole = x / d, r = x - whole * d;
  if (whole > u128(~uint64_t{0})) return false;
  q = uint64_t(whole);
  const u128 twice = r << 1;  // r < 10^38 < 2^127
  rest = r == 0 ? Rest::Zero : twice < d ? Rest::Below : twice == d ? Rest::Half : Rest::Above;
  return true;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

size_t single(char* buf, float v) {
  if (!std::isfinite(v)) return 0;
  if (v == 0) {
    buf[0] = '0';
    return 1;
  }
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const bool neg = bits >> 31;
  const int be = int((bits >> 23) & 0xFF);
  const uint32_t m = be ? (bits & 0x7FFFFF) | 0x800000 : bits & 0x7FFFFF;
  const int e = be ? be - 150 : -149;
  // The decimal exponent from the binary one: right or one short, when the
  // scaled value has a digit too many and gives it up to the rest.
  const int b = int(std::bit_width(m)) - 1 + e;  // 2^b <= v < 2^(b+1)
  int exp = (b * 1233) >> 12;
  constexpr uint64_t Lo = pow10u(SingleDigits - 1), Hi = pow10u(SingleDigits);
  uint64_t q = 0;
  Rest rest = Rest::Zero;
  for (int tries = 0;; ++tries) {
    if (tries == 3 || !scaled(m, e, SingleDigits - 1 - exp, q, rest)) return 0;
    if (q >= Hi && q < 10 * Hi) {
      const uint64_t d = q % 10;
      q /= 10, ++exp;
      rest = d == 0 ? (rest == Rest::Zero ? Rest::Zero : Rest::Below)
             : d < 5 ? Rest::Below
             : d == 5 ? (rest == Rest::Zero ? Rest::Half : Rest::Above)
                      : Rest::Above;
    }
    if (q >= Hi) ++exp;
    else if (q < Lo) --exp;
    else break;
  }
  if (rest == Rest::Above || (rest == Rest::Half && (q & 1))) ++q;
  if (q == Hi) q = Lo, ++exp;
  // The seven digits as the bytes of one word, first digit lowest: written
  // whole and shifted, never stored in pieces and read back (which stalls).
  static_assert(std::endian::native == std::endian::little);
  const uint32_t q7 = uint32_t(q);
  // Divisions as multiplications, exact in these ranges (q below 10^7).
  const uint32_t hi = uint32_t((uint64_t(q7) * 0xD1B71759u) >> 45), lo = q7 - hi * 10000;
  const uint32_t hi1 = (hi * 5243) >> 19, lo1 = (lo * 5243) >> 19;
  auto pair = [](uint32_t k) {
    uint16_t w;
    std::memcpy(&w, kPairs + 2 * k, 2);
    return uint64_t(w);
  };
  const uint64_t mant = uint64_t('0' + hi1) | pair(hi - hi1 * 100) << 8 | pair(lo1) << 24 |
                        pair(lo - lo1 * 100) << 40;
  // n digits up to the last that is not 0 (the first never is).
  const int n = int(std::bit_width(mant ^ 0x0030303030303030u) + 7) / 8;
  // Words of eight bytes: the buffer has room beyond the text.
  auto word = [](char* at, uint64_t w) { std::memcpy(at, &w, 8); };
  char* o = buf;
  if (neg) *o++ = '-';
  if (exp >= SingleDigits || exp < -4) {
    *o++ = char(mant);
    if (n > 1) {
      *o++ = '.';
      word(o, mant >> 8);
      o += n - 1;
    }
    const int a = exp < 0 ? -exp : exp;
    *o++ = 'E';
    *o++ = exp < 0 ? '-' : '+';
    std::memcpy(o, kPairs + 2 * a, 2);
    o += 2;
  } else if (exp >= 0) {
    word(o, mant);
    o += exp + 1;
    if (n > exp + 1) {
      *o++ = '.';
      word(o, mant >> (8 * (exp + 1)));
      o += n - exp - 1;
    }
  } else {
    *o++ = '.';
    std::memcpy(o, "0000", 4);
    o += -exp - 1;
    word(o, mant);
    o += n;
  }
  return size_t(o - buf);
}

}  // namespace numchars

namespace {

// numText's text of a finite value (already a Single's value when `digits`
// says so) into `buf` (32 bytes suffice up to 15 digits); its length.
size_t numChars(char* buf, double v, int digits) {
  if (digits == SingleDigits)
    if (const size_t n = numchars::single(buf, static_cast<float>(v))) return n;
  return numchars::general(buf, v, digits);
}

}  // namespace

QString numText(double v, int digits) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
  if (digits == SingleDigits) v = static_cast<float>(v);
  char buf[64];
  const size_t n = numChars(buf, v, digits);
  return QString::fromLatin1(buf, static_cast<qsizetype>(n));
}

void appendWriteNum(QByteArray& out, double v, int digits) {
  if (!std::isfinite(v)) {
    out.append(writeNum(v, digits).toLatin1());
    return;
  }
  if (digits == SingleDigits) v = static_cast<float>(v);
  char buf[64];
  const size_t n = numChars(buf, v, digits);
  // The write form puts a zero before a leading point.
  if (buf[0] == '.') out.append('0');
  else if (n > 1 && buf[0] == '-' && buf[1] == '.') {
    out.append("-0");
    out.append(buf + 1, static_cast<qsizetype>(n - 1));
    return;
  }
  out.append(buf, static_cast<qsizetype>(n));
}

size_t strChars(char* out, double v, int digits) {
  if (!std::isfinite(v)) {
    const QByteArray t = str(v, digits).toLatin1();
    std::memcpy(out, t.constData(), static_cast<size_t>(t.size()));
    return static_cast<size_t>(t.size());
  }
  if (digits == SingleDigits) v = static_cast<float>(v);
  // Made in place after the blank; a sign takes the blank's place.
  const size_t n = numChars(out + 1, v, digits);
  if (out[1] != '-') {
    out[0] = ' ';
    return n + 1;
  }
  std::memmove(out, out + 1, n);
  return n;
}

QString str(double v, int digits) {
  QString t = numText(v, digits);
  return t.startsWith(u'-') ? t : u' ' + t;
}

QString writeNum(double v, int digits) {
  QString t = numText(v, digits);
  if (t.startsWith(u'.')) return u'0' + t;
  if (t.startsWith(QStringLiteral("-."))) return QStringLiteral("-0") + t.mid(1);
  return t;
}

QString printNum(double v, int digits) { return str(v, digits) + u' '; }

QString format(double v, const QString& mask) {
  if (!std::isfinite(v)) return numText(v);
  // Split the mask into literal prefix, the number part and literal suffix.
  int first = -1, last = -1;
  for (int i = 0; i < mask.size(); ++i) {
    QChar c = mask.at(i);
    if (c == u'0' || c == u'#' || (c == u'.' && first >= 0)) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return mask;
  const QString prefix = mask.left(first), suffix = mask.mid(last + 1);
  const QString num = mask.mid(first, last - first + 1);
  const int dot = num.indexOf(u'.');
  const QString intMask = dot < 0 ? num : num.left(dot);
  const QString fracMask = dot < 0 ? QString() : num.mid(dot + 1);
  const int fracDigits = fracMask.size();
  const int minInt = intMask.count(u'0');
  // A "," among the integer digits groups them by thousands.
  const bool grouped = intMask.contains(u',');

  // Round half away from zero on the decimal text of the value.
  // Round half away from zero on the shortest decimal text of the value, so
  // 1.005 rounds to 1.01 as it reads.
  double scaled = 0;
  {
    const CNumbers cNumbers;
    char b[400];
    std::snprintf(b, sizeof b, "%.15g", std::fabs(v));
    const double a = std::strtod(b, nullptr);
    std::snprintf(b, sizeof b, "%.*f", fracDigits + 6, a);
    std::string t(b);
    const auto p = t.find('.');
    const std::string keep = t.substr(0, p) + t.substr(p + 1, fracDigits);
    const int next = t[p + 1 + fracDigits] - '0';
    scaled = std::strtod(keep.c_str(), nullptr) + (next >= 5 ? 1 : 0);
  }
  const bool negative = v < 0 && scaled != 0;
  QString digitsText = QString::number(scaled, 'f', 0);
  while (digitsText.size() < fracDigits + 1) digitsText.prepend(u'0');
  QString intDigits = digitsText.left(digitsText.size() - fracDigits);
  QString fracDigitsText = digitsText.right(fracDigits);
  // Trailing optional fraction digits ("#") are dropped when zero.
  int optional = 0;
  for (int i = fracMask.size() - 1; i >= 0 && fracMask.at(i) == u'#'; --i) ++optional;
  while (optional > 0 && fracDigitsText.endsWith(u'0')) { fracDigitsText.chop(1); --optional; }
  // Integer part: strip leading zeros, keep at least minInt digits.
  while (intDigits.size() > 1 && intDigits.startsWith(u'0')) intDigits.remove(0, 1);
  if (intDigits == QStringLiteral("0") && minInt == 0) intDigits.clear();
  while (intDigits.size() < minInt) intDigits.prepend(u'0');
  if (grouped)
    for (qsizetype at = intDigits.size() - 3; at > 0; at -= 3) intDigits.insert(at, u',');
  QString out = intDigits;
  if (dot >= 0) out += u'.' + fracDigitsText;
  if (out.isEmpty() || out == QStringLiteral(".")) {
    // A mask of only "#" writes nothing for zero.
    return prefix + suffix;
  }
  return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}

}  // namespace hx
