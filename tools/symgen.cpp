// Builds the two registered symbol files from their readable sources:
//   halvex_symgen muh  data/symbols/muhdat.txt  MUHDAT.qzk
//   halvex_symgen mulp data/symbols/mulpdat.txt MULPDAT.qzk
// A source lists 60 symbols, each "symbol <n> <name>", a "frame" row, element
// rows and "end"; '#' starts a comment. Any mistake stops the build with the
// line it was found on.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "base/cp932.h"
#include "base/fileio.h"
#include "base/safewrite.h"
#include "base/vb.h"

namespace {

// The longest data source read: far beyond any of the program's.
constexpr int64_t SourceMaxBytes = int64_t{1} << 20;

// Each record is 256 bytes. The name block takes 4 records. A drawing symbol takes 1 record: 21
// rows of 12 bytes, or 252 bytes. A CG symbol takes 10 records, each holding 18 rows of 14 bytes.
constexpr int RecLen = 256;
// Four name records of 15 names, 17 bytes apart, hold the 60 names: 15 × 17 = 255 bytes per
// record.
constexpr int Symbols = 60;

// Its message already names the line. main adds the source path in front of it.
struct Fail : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Row {
  // A drawing row holds 6 fields and a CG row holds 7. The file writers read exactly that many, so
  // every row must be built with all of them.
  std::vector<int> f;  // fields 1..n at f[0..n-1]
};

struct Symbol {
  // Zero means the source has not given this symbol yet. parse uses this to reject a number given
  // twice and to report a symbol that is missing.
  int number = 0;
  QByteArray name;  // CP932, blank-padded to 8 bytes
  std::vector<Row> rows;
};

[[noreturn]] void fail(int line, const QString& what) {
  throw Fail(QStringLiteral("line %1: %2").arg(line).arg(what).toStdString());
}

// Every value ends up as two bytes through put16, so anything outside the signed 16-bit range
// stops the build.
int int16At(int line, long v) {
  if (v < -32768 || v > 32767) fail(line, QStringLiteral("value %1 does not fit 16 bits").arg(v));
  return static_cast<int>(v);
}

int number(int line, const QString& word) {
  bool ok = false;
  // Words come from splitting on blanks, so they are never empty. A sign is accepted, but a
  // decimal point is not.
  const long v = word.toLong(&ok);
  if (!ok) fail(line, QStringLiteral("not a whole number: %1").arg(word));
  return int16At(line, v);
}

std::vector<int> numbers(int line, const QStringList& words, int from) {
  std::vector<int> v;
  for (int i = from; i < words.size(); ++i) v.push_back(number(line, words[i]));
  return v;
}

QByteArray nameField(int line, const QString& name) {
  bool ok = true;
  QByteArray b = hx::toCp932(name, &ok);
  if (!ok) fail(line, QStringLiteral("name not in code page 932: %1").arg(name));
  // The limit counts encoded bytes, so each two-byte CP932 character uses two of the eight.
  if (b.size() > 8) fail(line, QStringLiteral("name longer than 8 bytes: %1").arg(name));
  return b.leftJustified(8, ' ');
}

// Low byte first. A negative value is stored in two's complement, so -1 becomes FF FF.
void put16(QByteArray& b, int offset, int v) {
  b[offset] = static_cast<char>(v & 0xFF);
  b[offset + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// ---- drawing-stage symbols: rows of x1 y1 x2 y2 kind code in plan units ----

const std::map<QString, int> MuhKinds = {
    {"wall", 1},   {"sash", 2},     {"column", 3},  {"door", 4},    {"slide", 5},   {"fix", 6},     {"shutter", 7},
    {"hang", 8},   {"halfv", 9},    {"halfh", 10},  {"fold", 11},   {"hcolv", 12},  {"hcolh", 13},  {"sqcol", 14},
    {"rndcol", 15}, {"rccol", 16},  {"rcrnd", 17},  {"lowwall", 18}, {"line", 19}};

void muhRow(int line, const QStringList& w, Symbol& s) {
  QString word = w[0];
  int bay = 0;
  // A "bay-" prefix adds 300 to the kind. For example, "bay-sash" is written as kind 302.
  if (word.startsWith(QStringLiteral("bay-"))) {
    bay = 300;
    word = word.mid(4);
  }
  const std::vector<int> v = numbers(line, w, 1);
  auto add = [&](int x1, int y1, int x2, int y2, int kind, int code) {
    s.rows.push_back({{x1, y1, x2, y2, kind, code}});
  };
  // The frame is stored as a kind-19 line with code 0 and must be the symbol's first row. Every
  // later row checks that it is there.
  if (word == "frame") {
    if (v.size() != 4) fail(line, "frame takes x1 y1 x2 y2");
    if (!s.rows.empty()) fail(line, "the frame comes first");
    if (v[0] > v[2] || v[1] > v[3]) fail(line, "frame corners out of order");
    add(v[0], v[1], v[2], v[3], 19, 0);
    return;
  }
  if (s.rows.empty()) fail(line, "a frame row must come first");
  if (word == "poly" || word == "rect") {
    std::vector<int> p = v;
    if (word == "rect") {
      if (v.size() != 4) fail(line, "rect takes x1 y1 x2 y2");
      // A rectangle becomes five points, the last repeating the first. It therefore gives four
      // closed sides, where a poly of n points gives n-1 open segments.
      p = {v[0], v[1], v[2], v[1], v[2], v[3], v[0], v[3], v[0], v[1]};
    }
    if (p.size() < 4 || p.size() % 2) fail(line, "poly takes pairs of points");
    for (std::size_t i = 0; i + 3 < p.size(); i += 2) add(p[i], p[i + 1], p[i + 2], p[i + 3], 19, 0);
    return;
  }
  const auto k = MuhKinds.find(word);
  if (k == MuhKinds.end()) fail(line, QStringLiteral("unknown row: %1").arg(w[0]));
  const int kind = k->second;
  // Only walls, sashes, columns, doors, slides, fixed windows, hanging, folding and low walls have
  // a bay form.
  if (bay && kind != 1 && kind != 2 && kind != 3 && kind != 4 && kind != 5 && kind != 6 && kind != 8 &&
      kind != 11 && kind != 18)
    fail(line, "no bay-window form of this kind");
  switch (kind) {
    case 3:  // column: position, optional direction (cosine, sine) x 10000
      if (v.size() != 2 && v.size() != 4) fail(line, "column takes x y [cos sin]");
      // Without a direction, the second pair is stored as 0 0.
      add(v[0], v[1], v.size() == 4 ? v[2] : 0, v.size() == 4 ? v[3] : 0, kind + bay, 0);
      return;
    case 9:
    case 10:
      if (v.size() != 2) fail(line, "half column takes x y");
      add(v[0], v[1], 0, 0, kind, 0);
      return;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:  // sized column: position and size in mm
      if (v.size() != 3) fail(line, "sized column takes x y size");
      if (v[2] < 10 || v[2] > 999) fail(line, "column size outside 10-999 mm");
      // The position is written twice, and the size in mm goes into the code field.
      add(v[0], v[1], v[0], v[1], kind, v[2]);
      return;
    default:
      if (v.size() != 4 && v.size() != 5) fail(line, "element takes x1 y1 x2 y2 [code]");
      // Only elements of this default form are checked for zero length. Columns are points by
      // design.
      if (v[0] == v[2] && v[1] == v[3]) fail(line, "element of length 0");
      add(v[0], v[1], v[2], v[3], kind + bay, v.size() == 5 ? v[4] : 0);
  }
}

QByteArray muhFile(const std::vector<Symbol>& syms) {
  QByteArray out;
  for (const Symbol& s : syms) {
    QByteArray rec(RecLen, '\0');
    // Row r starts at byte 12r of the symbol's record, with field f at 2f beyond it. The bytes
    // after the last row stay zero.
    for (std::size_t r = 0; r < s.rows.size(); ++r)
      for (int f = 0; f < 6; ++f) put16(rec, 12 * static_cast<int>(r) + 2 * f, s.rows[r].f[static_cast<std::size_t>(f)]);
    out.append(rec);
  }
  return out;
}

// ---- CG symbols: millimetres in the source, 2 mm units in the file ----

int twoMm(int line, int mm) {
  // An odd millimetre value stops the build rather than being rounded. For example, 600 is stored
  // as 300, but 601 fails.
  if (mm % 2) fail(line, QStringLiteral("%1 mm is not a whole number of 2 mm units").arg(mm));
  return mm / 2;
}

int tenMm(int line, int mm) {
  // For example, 700 mm is stored as 70.
  if (mm % 10) fail(line, QStringLiteral("height %1 mm is not a whole number of 10 mm").arg(mm));
  return mm / 10;
}

void mulpRow(int line, const QStringList& w, Symbol& s) {
  const QString& word = w[0];
  const std::vector<int> v = numbers(line, w, 1);
  auto add = [&](std::vector<int> f) { s.rows.push_back({std::move(f)}); };
  if (word == "frame") {
    if (v.size() != 4) fail(line, "frame takes x1 y1 x2 y2");
    if (!s.rows.empty()) fail(line, "the frame comes first");
    if (v[0] > v[2] || v[1] > v[3]) fail(line, "frame corners out of order");
    // The seventh field is the row's kind. The frame is written with kind 3, the same kind as a
    // mark.
    add({twoMm(line, v[0]), twoMm(line, v[1]), 0, twoMm(line, v[2]), twoMm(line, v[3]), 0, 3});
    return;
  }
  if (s.rows.empty()) fail(line, "a frame row must come first");
  // Two-ended rows: x1 y1 x2 y2 and the heights at the two ends.
  const std::map<QString, int> ends = {{"plank", 1}, {"box", 2}, {"mark", 3}, {"sheet", 4}};
  if (const auto e = ends.find(word); e != ends.end()) {
    const bool marked = e->second == 3;
    // A mark carries no heights, so it takes four numbers. The other two-ended rows take six.
    if (v.size() != (marked ? 4u : 6u)) fail(line, marked ? "mark takes x1 y1 x2 y2" : "row takes x1 y1 x2 y2 h1 h2");
    if (v[0] == v[2] && v[1] == v[3]) fail(line, "row of length 0");
    const int h1 = marked ? 0 : tenMm(line, v[4]), h2 = marked ? 0 : tenMm(line, v[5]);
    // Such a row would be a drawing line, which the line and rect forms below are for.
    if (!marked && h1 == 0 && h2 == 0) fail(line, "a row with both heights 0 is not built");
    add({twoMm(line, v[0]), twoMm(line, v[1]), h1, twoMm(line, v[2]), twoMm(line, v[3]), h2, e->second});
    return;
  }
  // Drawing-only lines: planks with both heights 0 are drawn on the plan and
  // left out of the 3D furniture.
  if (word == "line" || word == "rect") {
    std::vector<int> p = v;
    if (word == "rect") {
      if (v.size() != 4) fail(line, "rect takes x1 y1 x2 y2");
      p = {v[0], v[1], v[2], v[1], v[2], v[3], v[0], v[3], v[0], v[1]};
    }
    if (p.size() < 4 || p.size() % 2) fail(line, "line takes pairs of points");
    // Each segment is checked and converted on its own. A zero-length side anywhere stops the
    // whole row.
    for (std::size_t i = 0; i + 3 < p.size(); i += 2) {
      if (p[i] == p[i + 2] && p[i + 1] == p[i + 3]) fail(line, "line of length 0");
      add({twoMm(line, p[i]), twoMm(line, p[i + 1]), 0, twoMm(line, p[i + 2]), twoMm(line, p[i + 3]), 0, 1});
    }
    return;
  }
  if (word == "legs") {  // four square legs inside a rectangle: x1 y1 x2 y2 size height
    if (v.size() != 6) fail(line, "legs takes x1 y1 x2 y2 size height");
    // The size d is in mm and the height is in the source's millimetres. With x1 0, x2 600 and d
    // 40, the legs stand at x 0-40 and 560-600.
    const int x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], d = v[4], h = tenMm(line, v[5]);
    for (const auto& [lx, ly] : {std::pair{x1, y1}, std::pair{x2 - d, y1}, std::pair{x1, y2 - d}, std::pair{x2 - d, y2 - d}})
      add({twoMm(line, lx), twoMm(line, ly), 0, twoMm(line, lx + d), twoMm(line, ly + d), h, 2});
    return;
  }
  if (word == "circle") {
    if (v.size() != 3 || v[2] <= 0) fail(line, "circle takes cx cy r");
    // The fifth field packs 1000 + 10 × end + 4, with end in the hundredths of a radian that arc
    // uses. 628 is a full turn, so the field is 7284.
    add({twoMm(line, v[0]), twoMm(line, v[1]), twoMm(line, v[2]), 0, 1000 + 10 * 628 + 4, 0, 5});
    return;
  }
  if (word == "arc") {  // centre, radius, start and end in degrees counter-clockwise
    if (v.size() != 5 || v[2] <= 0) fail(line, "arc takes cx cy r start end");
    if (v[3] < 0 || v[3] >= 360 || v[4] < 0 || v[4] > 360) fail(line, "arc angles outside 0-360");
    // The start is in thousandths of a radian and the end in hundredths. For example, start 90
    // gives 1571, and end 180 gives 314, stored as 1000 + 3140 + 5 = 4145.
    const int start = static_cast<int>(std::lround(v[3] * 3.14159265358979 / 180 * 1000));
    const int end = static_cast<int>(std::lround(v[4] * 3.14159265358979 / 180 * 100));
    add({twoMm(line, v[0]), twoMm(line, v[1]), twoMm(line, v[2]), start, 1000 + 10 * end + 5, 0, 6});
    return;
  }
  fail(line, QStringLiteral("unknown row: %1").arg(word));
}

QByteArray mulpFile(const std::vector<Symbol>& syms) {
  QByteArray out;
  for (const Symbol& s : syms) {
    QByteArray block(10 * RecLen, '\0');
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
      // Row r goes to record r / 18, slot r % 18. For example, row 20 lands in record 1, slot 2,
      // at byte 256 + 28 = 284 of the block.
      const int rec = static_cast<int>(r) / 18, slot = static_cast<int>(r) % 18;
      for (int f = 0; f < 7; ++f)
        put16(block, rec * RecLen + 14 * slot + 2 * f, s.rows[r].f[static_cast<std::size_t>(f)]);
    }
    out.append(block);
  }
  return out;
}

// ---- common ----

std::vector<Symbol> parse(const QString& path, bool cg) {
  QByteArray bytes;
  try {
    // The read is capped so that a wrong path or huge file fails instead of loading.
    bytes = hx::readFileBytes(path, SourceMaxBytes);
  } catch (const hx::VbError&) {
    throw Fail(("cannot read " + path).toStdString());
  }
  QTextStream ts(bytes);
  ts.setEncoding(QStringConverter::Utf8);
  // Symbols are filed by number - 1, whatever order the source gives them in.
  std::vector<Symbol> syms(Symbols);
  Symbol* cur = nullptr;
  // These limits match the file layouts: 21 rows fill one record, and 180 rows fill ten records of
  // 18.
  const std::size_t maxRows = cg ? 180 : 21;
  for (int line = 1; !ts.atEnd(); ++line) {
    QString text = ts.readLine();
    if (const int hash = text.indexOf(u'#'); hash >= 0) text.truncate(hash);
    // Only spaces separate words. A tab stays inside a word and then fails as a number or an
    // unknown row.
    const QStringList w = text.split(u' ', Qt::SkipEmptyParts);
    if (w.isEmpty()) continue;
    if (w[0] == "symbol") {
      if (cur) fail(line, "symbol without end before it");
      if (w.size() != 3) fail(line, "symbol takes a number and a name without blanks");
      const int n = number(line, w[1]);
      if (n < 1 || n > Symbols) fail(line, "symbol number outside 1-60");
      cur = &syms[static_cast<std::size_t>(n - 1)];
      if (cur->number) fail(line, QStringLiteral("symbol %1 given twice").arg(n));
      cur->number = n;
      cur->name = nameField(line, w[2]);
      continue;
    }
    if (!cur) fail(line, "row outside a symbol");
    if (w[0] == "end") {
      // Two rows are the least count: the frame and one element.
      if (cur->rows.size() < 2) fail(line, "a symbol needs its frame and at least one row");
      cur = nullptr;
      continue;
    }
    if (cg)
      mulpRow(line, w, *cur);
    else
      muhRow(line, w, *cur);
    // The count is checked after the row is added. A legs row adds four rows at once, so the
    // overflow is reported on the line that caused it.
    if (cur->rows.size() > maxRows) fail(line, QStringLiteral("more than %1 rows").arg(maxRows));
  }
  if (cur) throw Fail("missing end of the last symbol");
  for (const Symbol& s : syms)
    if (!s.number) throw Fail(QStringLiteral("symbol %1 missing").arg(&s - syms.data() + 1).toStdString());
  return syms;
}

QByteArray nameRecords(const std::vector<Symbol>& syms) {
  // The block starts as blanks. The gaps between names and the last byte of each record stay
  // blank.
  QByteArray out(4 * RecLen, ' ');
  for (int i = 0; i < Symbols; ++i)
    out.replace((i / 15) * RecLen + 17 * (i % 15), 8, syms[static_cast<std::size_t>(i)].name);
  return out;
}

}  // namespace

// Exit code 2 means a wrong command line, 1 means a bad source or a failed write, and 0 means the
// output was written.
int main(int argc, char** argv) {
  hx::ignoreFileSizeSignal();
  if (argc != 4 || (QByteArray(argv[1]) != "muh" && QByteArray(argv[1]) != "mulp")) {
    std::fprintf(stderr, "usage: halvex_symgen muh|mulp <source> <output>\n");
    return 2;
  }
  const bool cg = QByteArray(argv[1]) == "mulp";
  try {
    const std::vector<Symbol> syms = parse(QString::fromLocal8Bit(argv[2]), cg);
    // The output is the 4 name records followed by the symbols' bodies in number order.
    const QByteArray bytes = nameRecords(syms) + (cg ? mulpFile(syms) : muhFile(syms));
    try {
      // The old file stays whole when the new one cannot be written.
      hx::writeFileAtomic(hx::FollowedPath::chosen(QString::fromLocal8Bit(argv[3])), bytes);
    } catch (const hx::VbError& e) {
      // The error's code is printed with its text, so a failed write can be told apart from a bad
      // source.
      std::fprintf(stderr, "%s: cannot write (%d): %s\n", argv[3], int(e.code()), e.what());
      return 1;
    }
  } catch (const Fail& e) {
    std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
    return 1;
  }
  return 0;
}
