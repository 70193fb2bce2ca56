// Builds the registered fittings catalogue from its readable source:
//   halvex_tggen data/fittings/mutgdat.txt MUTGDAT.qzk
// The source lists the 99 fittings, each "fitting <n> <name> <picture>", a
// "frame" row, outline rows and "end"; '#' starts a comment. The picture is
// the texture library's picture of the fitting, which must be the one the
// default texture table gives the fitting's slot, so that the catalogue and
// the textures name the same fittings. Any mistake stops the build with the
// line it was found on.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "base/cp932.h"
#include "base/fileio.h"
#include "base/safewrite.h"
#include "base/vb.h"
#include "cgsettings/texdefault.h"
#include "stages/fittings/tgfile.h"

namespace {

// The longest data source read: far beyond any of the program's.
constexpr int64_t SourceMaxBytes = int64_t{1} << 20;

using hx::TgLine;

struct Fail : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Fitting {
  int number = 0;
  QByteArray name;  // CP932, blank-padded to the slot
  std::vector<TgLine> lines;
};

[[noreturn]] void fail(int line, const QString& what) {
  throw Fail(QStringLiteral("line %1: %2").arg(line).arg(what).toStdString());
}

int number(int line, const QString& word) {
  bool ok = false;
  const long v = word.toLong(&ok);
  if (!ok) fail(line, QStringLiteral("not a whole number: %1").arg(word));
  if (v < -32768 || v > 32767) fail(line, QStringLiteral("value %1 does not fit 16 bits").arg(v));
  return static_cast<int>(v);
}

std::vector<int> numbers(int line, const QStringList& words) {
  std::vector<int> v;
  for (int i = 1; i < words.size(); ++i) v.push_back(number(line, words[i]));
  return v;
}

bool leadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

QByteArray slotName(int line, const QString& name) {
  bool ok = true;
  const QByteArray b = hx::toCp932(name, &ok);
  if (!ok) fail(line, QStringLiteral("name not in code page 932: %1").arg(name));
  if (b.size() > hx::TgSlotLen) fail(line, QStringLiteral("name longer than %1 bytes: %2").arg(hx::TgSlotLen).arg(name));
  // The short name is the first 8 bytes: a double-byte character may not
  // straddle its end.
  for (int i = 0; i < b.size();) {
    if (leadByte(static_cast<unsigned char>(b[i]))) {
      if (i + 1 == hx::TgShortLen)
        fail(line, QStringLiteral("name splits a double-byte character at byte %1: %2").arg(hx::TgShortLen).arg(name));
      i += 2;
    } else {
      ++i;
    }
  }
  return b.leftJustified(hx::TgSlotLen, ' ');
}

// A stroke, its ends ordered so that y2 is the lower end on the screen;
// readers skip lines whose y2 is not above 0.
void addStroke(int line, Fitting& f, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) fail(line, "line of length 0");
  if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
  if (y2 <= 0) fail(line, "a line must reach below y 0 (readers skip it)");
  f.lines.push_back({static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                     static_cast<int16_t>(y2)});
}

void outlineRow(int line, const QStringList& w, Fitting& f) {
  const QString& word = w[0];
  const std::vector<int> v = numbers(line, w);
  if (word == "frame") {
    if (v.size() != 4) fail(line, "frame takes x1 y1 x2 y2");
    if (!f.lines.empty()) fail(line, "the frame comes first");
    if (v[0] >= v[2] || v[1] >= v[3]) fail(line, "frame corners out of order");
    if (v[3] <= 0) fail(line, "a line must reach below y 0 (readers skip it)");
    f.lines.push_back({static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
                       static_cast<int16_t>(v[3])});
    return;
  }
  if (f.lines.empty()) fail(line, "a frame row must come first");
  if (word == "line") {
    if (v.size() != 4) fail(line, "line takes x1 y1 x2 y2");
    addStroke(line, f, v[0], v[1], v[2], v[3]);
  } else if (word == "poly" || word == "rect") {
    std::vector<int> p = v;
    if (word == "rect") {
      if (v.size() != 4) fail(line, "rect takes x1 y1 x2 y2");
      p = {v[0], v[1], v[2], v[1], v[2], v[3], v[0], v[3], v[0], v[1]};
    }
    if (p.size() < 4 || p.size() % 2) fail(line, "poly takes pairs of points");
    for (std::size_t i = 0; i + 3 < p.size(); i += 2) addStroke(line, f, p[i], p[i + 1], p[i + 2], p[i + 3]);
  } else if (word == "vdiv" || word == "hdiv") {
    // n - 1 lines dividing the box into n equal columns (rows).
    if (v.size() != 5 || v[4] < 2) fail(line, QStringLiteral("%1 takes x1 y1 x2 y2 n, n at least 2").arg(word));
    const int x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], n = v[4];
    for (int k = 1; k < n; ++k) {
      if (word == "vdiv") {
        const int x = x1 + (x2 - x1) * k / n;
        addStroke(line, f, x, y1, x, y2);
      } else {
        const int y = y1 + (y2 - y1) * k / n;
        addStroke(line, f, x1, y, x2, y);
      }
    }
  } else {
    fail(line, QStringLiteral("unknown row: %1").arg(word));
  }
  if (f.lines.size() > static_cast<std::size_t>(hx::TgMaxLines))
    fail(line, QStringLiteral("more than %1 lines").arg(hx::TgMaxLines));
}

std::vector<Fitting> parse(const QString& path) {
  QByteArray bytes;
  try {
    bytes = hx::readFileBytes(path, SourceMaxBytes);
  } catch (const hx::VbError&) {
    throw Fail(("cannot read " + path).toStdString());
  }
  QTextStream ts(bytes);
  ts.setEncoding(QStringConverter::Utf8);
  std::vector<Fitting> fits(hx::TgFittings);
  Fitting* cur = nullptr;
  int line = 0;
  while (!ts.atEnd()) {
    ++line;
    QString text = ts.readLine();
    if (const int hash = text.indexOf(u'#'); hash >= 0) text.truncate(hash);
    const QStringList w = text.split(u' ', Qt::SkipEmptyParts);
    if (w.isEmpty()) continue;
    if (w[0] == "fitting") {
      if (cur) fail(line, "fitting without end before it");
      if (w.size() != 4) fail(line, "fitting takes a number, a name and a picture, each without blanks");
      const int n = number(line, w[1]);
      if (n < 1 || n > hx::TgFittings) fail(line, "fitting number outside 1-99");
      cur = &fits[static_cast<std::size_t>(n - 1)];
      if (cur->number) fail(line, QStringLiteral("fitting %1 given twice").arg(n));
      cur->number = n;
      cur->name = slotName(line, w[2]);
      const QString want = hx::texDefaultPath(12 + n);
      if (!want.endsWith(QStringLiteral("\\") + w[3] + QStringLiteral(".bmp")))
        fail(line, QStringLiteral("fitting %1 is the picture %2, not %3").arg(n).arg(want, w[3]));
      continue;
    }
    if (!cur) fail(line, "row outside a fitting");
    if (w[0] == "end") {
      if (cur->lines.empty()) fail(line, "a fitting needs its frame");
      cur = nullptr;
      continue;
    }
    outlineRow(line, w, *cur);
  }
  if (cur) fail(line, "missing end of the last fitting");
  for (const Fitting& f : fits)
    if (!f.number) throw Fail(QStringLiteral("fitting %1 missing").arg(&f - fits.data() + 1).toStdString());
  return fits;
}

QByteArray build(const std::vector<Fitting>& fits) {
  QByteArray out(hx::TgFileRecs * hx::TgRecLen, '\0');
  // Name records are blank-padded, their 4-byte trailers too.
  out.replace(0, hx::TgNameRecs * hx::TgRecLen, QByteArray(hx::TgNameRecs * hx::TgRecLen, ' '));
  for (const Fitting& f : fits) {
    const int n = f.number;
    const int rec = (hx::tgNameRecord(n) - 1) * hx::TgRecLen;
    out.replace(rec + hx::TgSlotLen * (hx::tgNameSlot(n) - 1), hx::TgSlotLen, f.name);
    const int first = (hx::tgFirstShapeRecord(n) - 1) * hx::TgRecLen;
    for (std::size_t j = 0; j < f.lines.size(); ++j) {
      const int at = first + static_cast<int>(j / hx::TgLinesPerRec) * hx::TgRecLen + 8 * static_cast<int>(j % hx::TgLinesPerRec);
      const TgLine& l = f.lines[j];
      hx::putI16(out, at, l.x1);
      hx::putI16(out, at + 2, l.y1);
      hx::putI16(out, at + 4, l.x2);
      hx::putI16(out, at + 6, l.y2);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  hx::ignoreFileSizeSignal();
  if (argc != 3) {
    std::fprintf(stderr, "usage: halvex_tggen <source> <output>\n");
    return 2;
  }
  try {
    const QByteArray bytes = build(parse(QString::fromLocal8Bit(argv[1])));
    try {
      // The old file stays whole when the new one cannot be written.
      hx::writeFileAtomic(hx::FollowedPath::chosen(QString::fromLocal8Bit(argv[2])), bytes);
    } catch (const hx::VbError& e) {
      std::fprintf(stderr, "%s: cannot write (%d): %s\n", argv[2], int(e.code()), e.what());
      return 1;
    }
  } catch (const Fail& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
