#include "plan/cgkfile.h"

#include <cmath>
#include <optional>

#include "base/cp932.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "base/vb.h"

namespace hx {
namespace {

QString upperAZ(const QString& s) {
  QString u = s;
  for (QChar& c : u)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return u;
}

struct PanelLine {
  int16_t floor = 0;
  float packed = 0;
  float v[8] = {};
  QString name;
};

float readSingle(SeqReader& r) {
  float v = 0;
  if (!r.read(v)) raise(err::PastEnd);
  return v;
}

// One line of the list; nothing when it is broken: not eleven items, a
// number that is none, or a name whose quotes do not close the line.
std::optional<PanelLine> parseLine(const QByteArray& line) {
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
    PanelLine p;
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

}  // namespace

bool isStorablePanelName(const QString& name) {
  if (name.isEmpty() || name.contains(u'"') || name.contains(u'\r') || name.contains(u'\n')) return false;
  bool ok = true;
  toCp932(name, &ok);
  return ok;
}

QString CgkRelPath(const QString& name, const QString& appDir) {
  if (name.size() < appDir.size()) return name;
  if (upperAZ(name.left(appDir.size())) != upperAZ(appDir)) return name;
  return u'\\' + name.mid(appDir.size());
}

double cgkPackedKind(float kind, float field10) {
  const double t = roundEven(static_cast<double>(field10));
  return t >= 0 ? t * 10 + kind : t * 10 - kind;
}

QByteArray buildCgk(const PlanTables& t, const QString& appDir) {
  SeqWriter w;
  for (int f = 1; f <= Floors; ++f) {
    if (!t.CgPanelCnt.has(f) || t.CgPanelCnt(f) <= 0) continue;
    for (int i = 1; i <= MaxCgPanels; ++i) {
      if (!t.CgPanelTbl.has(9, f, i)) break;
      const float kind = t.CgPanelTbl(9, f, i);
      if (kind == 0) continue;
      const QString full = t.CgPanelFile.has(f, i) ? t.CgPanelFile(f, i) : QString();
      // Column panels keep their full names.
      QString name = !(kind >= 5 && kind <= 6) && !full.isEmpty() ? CgkRelPath(full, appDir) : full;
      // A full path of this system begins with "" too, which the list
      // reserves for names under the program folder: it is written in its
      // host form ("/") and read back into the stored form.
      if (name == full && name.startsWith(u'\\')) name = hostPath(full);
      if (kind <= 0) continue;
      // A quote or a line break would break the line and every line after
      // it; a character code page 932 lacks is written as "?", as in every
      // text file of the program.
      if (name.contains(u'"') || name.contains(u'\r') || name.contains(u'\n'))
        raise(err::BadFileName, "panel file name cannot be stored: " + name.toStdString());
      for (int k = 1; k <= 10; ++k)
        if (!std::isfinite(t.CgPanelTbl(k, f, i))) raise(err::Overflow, "panel value is not a number");
      w.integer(f);
      w.number(single(cgkPackedKind(kind, t.CgPanelTbl(10, f, i))), SingleDigits);
      for (int k = 1; k <= 8; ++k) w.number(t.CgPanelTbl(k, f, i), SingleDigits);
      w.text(name);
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

void loadPanelBytes(PlanTables& t, const QByteArray& file, const QString& appDir) {
  qsizetype pos = 0;
  while (pos < file.size()) {
    qsizetype nl = file.indexOf('\n', pos);
    if (nl < 0) nl = file.size();
    QByteArray line = file.mid(pos, nl - pos);
    pos = nl + 1;
    if (line.endsWith('\r')) line.chop(1);
    // Blank lines and the end-of-file mark hold no panel.
    QByteArray bare = line.trimmed();
    while (bare.endsWith('\x1a')) bare.chop(1);
    if (bare.isEmpty()) continue;
    const std::optional<PanelLine> p = parseLine(line);
    if (!p) return;
    if (p->packed == 0 || p->floor == 0) continue;
    int64_t w = 0;
    try {
      w = clng(p->packed);
    } catch (const VbError&) {
      return;
    }
    const int64_t m = w % 10;
    const int64_t q = w / 10;
    if (p->floor < 1 || p->floor > Floors) return;
    const int e = t.CgPanelCnt(p->floor) + 1;
    if (!t.CgPanelTbl.has(1, p->floor, e)) return;
    float v[8];
    std::copy(std::begin(p->v), std::end(p->v), v);
    if ((m == 2 || m == 4 || m == 8) && v[5] == 0) v[5] = 25;
    for (int k = 1; k <= 8; ++k) t.CgPanelTbl(k, p->floor, e) = v[k - 1];
    t.CgPanelTbl(9, p->floor, e) = static_cast<float>(m < 0 ? -m : m);
    t.CgPanelTbl(10, p->floor, e) = static_cast<float>(m == 7 ? q : (q == 0 ? 25 : q));
    QString name = p->name;
    if (name.startsWith(u'/')) name = storedPath(name);
    else if (m != 5 && m != 6 && !name.isEmpty() && name.startsWith(u'\\')) name = appDir.left(appDir.size() - 1) + name;
    t.CgPanelFile(p->floor, e) = name;
    t.CgPanelCnt(p->floor) = static_cast<int16_t>(e);
  }
}

}  // namespace hx
