#include "plan/cgkfile.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "base/cp932.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "base/vb.h"

namespace hx {
namespace {

float readSingle(SeqReader& r) {
  float v = 0;
  if (!r.read(v)) raise(err::PastEnd);
  return v;
}

}  // namespace

std::optional<CgkLine> readCgkLine(const QByteArray& line) {
  try {
    QByteArray numbers = line;
    QString name;
    const qsizetype open = line.indexOf('"');
    if (open >= 0) {
      const qsizetype close = line.indexOf('"', open + 1);
      if (close < 0) return std::nullopt;
      if (!line.mid(close + 1).trimmed().isEmpty()) return std::nullopt;
      name = fromCp932(line.mid(open + 1, close - open - 1));
      numbers = line.left(open).trimmed();
      if (!numbers.endsWith(',')) return std::nullopt;
      numbers.chop(1);
    }
    SeqReader r = SeqReader::fromBytes(numbers);
    CgkLine p;
    if (!r.read(p.floor)) return std::nullopt;
    p.packed = readSingle(r);
    for (float& v : p.v) v = readSingle(r);
    if (open < 0 && !r.read(p.name)) return std::nullopt;
    if (open >= 0) p.name = name;
    if (!r.atEnd()) return std::nullopt;
    return p;
  } catch (const VbError&) {
    return std::nullopt;
  }
}

namespace {

// One number as the list writes it, [-]digits[.digits][E[+-]digits], read
// from `p` up to the first character that cannot continue it, and valued as
// val values it. False for any other form, and for a number past a double.
// Inlined into the line reader, which it dominates: a second caller once
// made the compiler keep it apart.
[[gnu::always_inline]] inline bool plainNumber(const char*& p, const char* e, double& out) {
  const char* const start = p;
  bool exponent = false;
  auto digits = [&] {
    const char* const from = p;
    while (p < e && *p >= '0' && *p <= '9') ++p;
    return p > from;
  };
  const bool negative = p < e && *p == '-';
  if (negative) ++p;
  const char* const unsignedStart = p;
  if (!digits()) return false;
  if (p < e && *p == '.') {
    ++p;
    if (!digits()) return false;
  }
  if (p < e && (*p == 'E' || *p == 'e')) {
    ++p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    if (!digits()) return false;
    exponent = true;
  }
  if (double v; !exponent && plainDecimal(unsignedStart, p, v)) {
    out = negative ? -v : v;
    return true;
  }
  bool whole = false;
  out = valBytes(std::string_view(start, size_t(p - start)), &whole);
  return whole;
}

// True when the packed kind, written as the list writes it (the text of a
// Single; Str$ gives the same digits after a blank), reads back as the same
// whole number. A field 10 of seven digits or more would not: the kind, its
// units digit, falls outside the text.
bool packedKindKept(double packed) {
  char text[StrCharsMax];
  const char* const end = text + strChars(text, single(packed), SingleDigits);
  const char* p = text + (text[0] == ' ' ? 1 : 0);
  double back = 0;
  return plainNumber(p, end, back) && p == end && back == packed;
}

// The packed kinds read (whole) that the save writes back as they load, by
// their low bits: lists repeat a few kinds many times, and each is worked
// out once.
class KeptKinds {
 public:
  bool kept(int64_t read, float kind, float field10) {
    int64_t& seen = seen_[static_cast<uint64_t>(read) % std::size(seen_)];
    if (seen == read) return true;
    if (!packedKindKept(cgkPackedKind(kind, field10))) return false;
    seen = read;
    return true;
  }

 private:
  // 0 is never a packed kind the load takes.
  int64_t seen_[16] = {};
};

// A name the list writes back as it read it; no name at all is one.
bool writableName(const QString& name) { return name.isEmpty() || isStorablePanelName(name); }

// The quick reader, kept within the loader's reach to be inlined there.
bool plainLine(const char* b, const char* e, CgkLine& p, const char** nameBegin, const char** nameEnd) {
  if (e - b < 2 || e[-1] != '"') return false;
  const char* q = b;
  for (int k = 0; k < 10; ++k) {
    double d = 0;
    if (!plainNumber(q, e, d) || q == e || *q != ',') return false;
    ++q;
    if (k == 0) {
      const double w = roundEven(d);
      if (!(w >= -32768.0 && w <= 32767.0)) return false;
      p.floor = static_cast<int16_t>(w);
    } else {
      if (!std::isfinite(d) || std::fabs(d) > 3.402823466e38) return false;
      (k == 1 ? p.packed : p.v[k - 2]) = static_cast<float>(d);
    }
  }
  const char* const close = e - 1;
  if (q >= close || *q != '"') return false;
  if (std::memchr(q + 1, '"', static_cast<size_t>(close - q - 1))) return false;
  *nameBegin = q + 1;
  *nameEnd = close;
  return true;
}

}  // namespace

bool readPlainCgkLine(const char* b, const char* e, CgkLine& p, const char** nameBegin, const char** nameEnd) {
  return plainLine(b, e, p, nameBegin, nameEnd);
}

bool isStorablePanelName(const QString& name) {
  if (name.isEmpty() || name.contains(u'"') || name.contains(u'\r') || name.contains(u'\n')) return false;
  bool ok = true;
  toCp932(name, &ok);
  return ok;
}

QString CgkRelPath(const QString& name, const QString& appDir) {
  if (name.size() < appDir.size()) return name;
  // Exactly the program folder: on a file system that tells case apart a
  // folder differing only in case is another folder.
  if (!name.startsWith(appDir)) return name;
  return u'\\' + name.mid(appDir.size());
}

double cgkPackedKind(float kind, float field10) {
  const double t = roundEven(static_cast<double>(field10));
  return t >= 0 ? t * 10 + kind : t * 10 - kind;
}

QByteArray buildCgk(const PlanTables& t, const QString& appDir) {
  SeqWriter w;
  int panels = 0;
  for (int f = 1; f <= Floors; ++f)
    if (t.CgPanelCnt.has(f)) panels += std::max<int>(0, t.CgPanelCnt(f));
  w.reserve(static_cast<qsizetype>(panels) * 128);
  // Lists repeat a few names many times: each is made once per form (column
  // panels keep their full names).
  QHash<QString, QByteArray> written[2];
  for (int f = 1; f <= Floors; ++f) {
    if (!t.CgPanelCnt.has(f) || t.CgPanelCnt(f) <= 0) continue;
    for (int i = 1; i <= MaxCgPanels; ++i) {
      if (!t.CgPanelTbl.has(9, f, i)) break;
      const float kind = t.CgPanelTbl(9, f, i);
      if (kind <= 0) continue;
      const QString full = t.CgPanelFile.has(f, i) ? t.CgPanelFile(f, i) : QString();
      const bool column = kind >= 5 && kind <= 6;
      QHash<QString, QByteArray>& cache = written[column ? 1 : 0];
      auto it = cache.constFind(full);
      if (it == cache.constEnd()) {
        QString name = !column && !full.isEmpty() ? CgkRelPath(full, appDir) : full;
        // A full path of this system begins with "\" too, which the list
        // reserves for names under the program folder: it is written in its
        // host form ("/") and read back into the stored form.
        if (name == full && name.startsWith(u'\\')) name = hostPath(full);
        // A quote or a line break would break the line and every line after
        // it; a character code page 932 lacks is written as "?", as in every
        // text file of the program.
        if (name.contains(u'"') || name.contains(u'\r') || name.contains(u'\n'))
          raise(err::BadFileName, "panel file name cannot be stored: " + name.toStdString());
        it = cache.insert(full, toCp932(name));
      }
      for (int k = 1; k <= 10; ++k)
        if (!std::isfinite(t.CgPanelTbl(k, f, i))) raise(err::Overflow, "panel value is not a number");
      w.integer(f);
      w.number(single(cgkPackedKind(kind, t.CgPanelTbl(10, f, i))), SingleDigits);
      for (int k = 1; k <= 8; ++k) w.number(t.CgPanelTbl(k, f, i), SingleDigits);
      w.textBytes(it.value());
      w.endLine();
    }
  }
  return w.bytes();
}

void resetPanelTables(PlanTables& t) {
  t.CgPanelCnt.redim(shape::Floor);
  t.CgPanelTbl.redim(shape::CgPanelField, shape::Floor, shape::CgPanelEntry);
  t.CgPanelFile.redim(shape::Floor, shape::CgPanelEntry);
}

void loadPanelBytes(PlanTables& t, const QByteArray& file, const QString& appDir, LoadReport& report) {
  // Lists repeat a few names many times: each is decoded once, and made
  // full once, so that a panel costs no allocation of its own.
  struct NameForms {
    QString name;
    QString full;  // a host path made stored, or a name under the program folder made full
    bool hasFull = false;
    bool storable = true;
  };
  QHash<QByteArray, NameForms> names;
  const QString appBase = appDir.left(appDir.size() - 1);
  KeptKinds keptKinds;
  const char* const data = file.constData();
  const qsizetype size = file.size();
  qsizetype pos = 0;
  while (pos < size) {
    const char* b = data + pos;
    const char* nl = static_cast<const char*>(std::memchr(b, '\n', static_cast<size_t>(size - pos)));
    const char* e = nl ? nl : data + size;
    pos = (e - data) + 1;
    if (e > b && e[-1] == '\r') --e;
    CgkLine p;
    NameForms* forms = nullptr;
    const char* nameB = nullptr;
    const char* nameE = nullptr;
    if (plainLine(b, e, p, &nameB, &nameE)) {
      const QByteArray raw = QByteArray::fromRawData(nameB, nameE - nameB);
      auto it = names.find(raw);
      if (it == names.end()) {
        QString name = fromCp932(raw);
        const bool storable = writableName(name);
        it = names.insert(QByteArray(nameB, nameE - nameB), {std::move(name), {}, false, storable});
      }
      forms = &it.value();
    } else {
      const QByteArray line(b, e - b);
      // Blank lines and the end-of-file mark hold no panel.
      QByteArray bare = line.trimmed();
      while (bare.endsWith('\x1a')) bare.chop(1);
      if (bare.isEmpty()) continue;
      std::optional<CgkLine> parsed = readCgkLine(line);
      // A line left out, whatever is wrong with it, is that line alone: the
      // lines after it are read, and the user is told.
      if (!parsed) {
        report.leftOut = true;
        continue;
      }
      p = std::move(*parsed);
    }
    // A name the save could not write back as it stands (a lone CR, a
    // character outside code page 932) would fail or change every later save.
    if (forms ? !forms->storable : !writableName(p.name)) {
      if (p.packed != 0 && p.floor != 0) report.leftOut = true;
      continue;
    }
    if (p.packed == 0 || p.floor == 0) continue;
    int64_t w = 0;
    try {
      w = clng(p.packed);
    } catch (const VbError&) {
      report.leftOut = true;
      continue;
    }
    // The units digit without its sign is the kind.
    const int64_t m = w < 0 ? -(w % 10) : w % 10;
    const int64_t q = w / 10;
    // Kind 0 is no panel, which the save would not write again; a floor the
    // plan has not, and a full floor, have no entry for it.
    if (m == 0 || p.floor < 1 || p.floor > Floors) {
      report.leftOut = true;
      continue;
    }
    const int e2 = t.CgPanelCnt(p.floor) + 1;
    if (!t.CgPanelTbl.has(1, p.floor, e2)) {
      report.leftOut = true;
      continue;
    }
    float v[10];
    std::copy(std::begin(p.v), std::end(p.v), v);
    // Field 6 is the thickness of flat panels only; a triangle keeps its
    // third corner's height, ground level included.
    if ((m == 2 || m == 4) && v[5] == 0) v[5] = 25;
    v[8] = static_cast<float>(m);
    v[9] = static_cast<float>(m == 7 ? q : (q == 0 ? 25 : q));
    // Only what the save writes again is taken.
    if (!keptKinds.kept(w, v[8], v[9])) {
      report.leftOut = true;
      continue;
    }
    t.CgPanelTbl.storeRun(1, std::span<const float>(v), p.floor, e2);
    const QString& name = forms ? forms->name : p.name;
    const bool host = name.startsWith(u'/');
    const bool underProgram = !host && m != 5 && m != 6 && !name.isEmpty() && name.startsWith(u'\\');
    if (!host && !underProgram) {
      t.CgPanelFile(p.floor, e2) = name;
    } else if (!forms) {
      t.CgPanelFile(p.floor, e2) = host ? storedPath(name) : appBase + name;
    } else {
      if (!forms->hasFull) {
        forms->full = host ? storedPath(name) : appBase + name;
        forms->hasFull = true;
      }
      t.CgPanelFile(p.floor, e2) = forms->full;
    }
    t.CgPanelCnt(p.floor) = static_cast<int16_t>(e2);
  }
}

void loadPanelBytes(PlanTables& t, const QByteArray& file, const QString& appDir) {
  LoadReport report;
  loadPanelBytes(t, file, appDir, report);
}

}  // namespace hx
