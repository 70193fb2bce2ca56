// Number rules that stored files and results depend on: rounding, integer
// division, checked 16-bit stores, Val and the number texts of the
// sequential files. Every part of the program uses these; none re-implements
// them.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace hx {

// Failure codes the error box knows (see errbox.h for their messages).
namespace err {
constexpr int16_t Overflow = 6;
constexpr int16_t OutOfMemory = 7;
constexpr int16_t Subscript = 9;
constexpr int16_t DivByZero = 11;
constexpr int16_t TypeMismatch = 13;
constexpr int16_t BadFileName = 52;
constexpr int16_t FileNotFound = 53;
constexpr int16_t DeviceIO = 57;
constexpr int16_t DiskFull = 61;
constexpr int16_t PastEnd = 62;
constexpr int16_t DeviceUnavailable = 68;
constexpr int16_t PermissionDenied = 70;
constexpr int16_t DiskNotReady = 71;
constexpr int16_t PathNotFound = 76;
// The program's own: a file the user has no right to read (the host's 70
// is told as a write refused).
constexpr int16_t ReadDenied = 31038;
}  // namespace err

// A runtime failure with its code, raised by the checked operations below and
// by the file layer; the error-box convention (errbox.h) catches it.
class VbError : public std::runtime_error {
 public:
  explicit VbError(int16_t code, const std::string& what = {});
  int16_t code() const { return code_; }

 private:
  int16_t code_;
};

[[noreturn]] void raise(int16_t code, const std::string& what = {});

// Round half to even (CInt, CLng, Round without digits).
double roundEven(double v);
// Round to the given number of decimal places, half to even (Round(v, n)).
double roundEven(double v, int digits);

// CInt: half to even, overflow outside -32768..32767 (and for NaN).
int16_t cint(double v);
// CLng: half to even, overflow outside the 32-bit range.
int32_t clng(double v);
// Fix / Int: toward zero / toward minus infinity.
double fix(double v);

// A checked 16-bit store: a value outside -32768..32767 is an overflow
// failure, never a wrap.
int16_t to16(int64_t v);
// True when the value fits a 16-bit store.
constexpr bool fits16(int64_t v) { return v >= -32768 && v <= 32767; }

// Integer division `\`: operands rounded half to even, result truncated toward
// zero. A zero divisor is failure 11.
int64_t idiv(int64_t a, int64_t b);
int64_t idiv(double a, double b);
// `Mod`: operands rounded half to even, the result takes the dividend's sign.
int64_t imod(int64_t a, int64_t b);
int64_t imod(double a, double b);

// Single arithmetic: the value as a 32-bit float would hold it.
inline float single(double v) { return static_cast<float>(v); }

// Val: the number at the start of a text. Blanks, tabs and line feeds are
// skipped anywhere; "&H" and "&O" prefixes are read; reading stops at the first
// character that cannot continue the number; no number gives 0.
double val(const QString& text);
// Val over bytes of a data file (ASCII digits; other bytes end the number).
// `whole`, when given, says whether the text is one finite number and nothing
// else (blanks aside): a data reader's test for a damaged value.
double valBytes(std::string_view text, bool* whole = nullptr);

// Powers of ten a double holds exactly: an integer of at most 2^53 over one
// of them is rounded once, by the division, as a full conversion rounds it.
inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Val's quick way for the short plain numbers nearly every data file holds:
// the value of digits with at most one point, from b to e and nothing else
// (no sign), when they make an integer of at most 2^53 over a power of ten of
// at most 10^22. Both are exact, so one division rounds as the full
// conversion does. False for any other text (and for no digits at all when
// they are asked for). Inline and without an optional: it is on the path of
// every number of every data file.
[[gnu::always_inline]] inline bool plainDecimal(const char* b, const char* e, double& v, bool needDigits = false) {
  // Nineteen digits and a point at most: the digits then fit 64 bits.
  if (e - b > 20) return false;
  uint64_t m = 0;
  const char* p = b;
  while (p < e && uint8_t(*p - '0') < 10) m = m * 10 + uint64_t(*p++ - '0');
  int digits = int(p - b), frac = 0;
  if (p < e && *p == '.') {
    const char* const f = ++p;
    while (p < e && uint8_t(*p - '0') < 10) m = m * 10 + uint64_t(*p++ - '0');
    frac = int(p - f);
    digits += frac;
  }
  if (p != e || digits > 19 || (needDigits && digits == 0) || m > (uint64_t{1} << 53)) return false;
  v = frac > 0 ? double(m) / kPow10[frac] : double(m);
  return true;
}

// Number texts. `digits` is the number of significant digits of the type: 7 for
// Single, 15 for Double.
constexpr int SingleDigits = 7;
constexpr int DoubleDigits = 15;
// The shortest text of a number with at most `digits` significant digits: no
// blank, no trailing zeros, an exponent form ("1.5E+08", "1E-05") where
// the plain form would need more digits. Between -1 and 1 the leading zero is
// omitted (".5", "-.25"), as the runtime writes them.
QString numText(double v, int digits = DoubleDigits);
// Str$: numText with a blank in place of the sign of a value that is not
// negative.
QString str(double v, int digits = DoubleDigits);
// str's text into `out`, which has room for StrCharsMax bytes; its length.
constexpr size_t StrCharsMax = 64;
size_t strChars(char* out, double v, int digits = DoubleDigits);
// The sequential write form (Write #): a number item as numText, but with a
// leading zero between -1 and 1 ("0.5"); the readers take both forms.
QString writeNum(double v, int digits = DoubleDigits);
// writeNum's text appended to bytes, without a QString on the way.
void appendWriteNum(QByteArray& out, double v, int digits = DoubleDigits);
// The print form (Print #): Str$ followed by one blank.
QString printNum(double v, int digits = DoubleDigits);

// Format with a numeric mask of "0", "#", one "." and literal text around
// them, such as "###0.00", "#####0", "#0", "00", "######", "#0.0"; a ","
// among the integer placeholders groups the digits by thousands ("#,###" of
// 1820 is "1,820"). Rounds half away from zero, as Format does. A mask
// without any "0" gives an empty text for a value that rounds to 0 ("######"
// of 0 is ""). A negative value gets a leading "-".
QString format(double v, const QString& mask);

}  // namespace hx
