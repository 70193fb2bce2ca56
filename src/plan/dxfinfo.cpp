/*
 * Reads and writes the part file: a path line followed by twenty numbers, one per line.
 * readDxfInfo does a bounded read and passes the bytes to dxfInfoOf. dxfInfoOf splits up to 22
 * lines, decodes the first from code page 932, and range-checks each number through dxfInfoNumber
 * before filling the struct. Any failed check yields nothing. dxfInfoHead is a looser parse of up
 * to seven comma- or line-separated items, and dxfInfoText writes the 21 lines back.
 */
#include "plan/dxfinfo.h"

#include <QList>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "base/cp932.h"
#include "base/fileio.h"
#include "base/seqfile.h"
#include "base/vb.h"

namespace hx {

namespace {

// Number line k of the file (1 the turn, PartBox(1), to 20 the face count):
// false when it is not one number the value it goes into can hold.
bool dxfInfoNumber(std::string_view line, int k, double& v) {
  bool whole = false;
  v = valBytes(line, &whole);
  // Every value goes into a single or a whole number: one beyond it would
  // not convert.
  if (!whole || !(std::fabs(v) <= double(std::numeric_limits<float>::max()))) return false;
  // The turn must be a whole number from 0 to 3, so 2.5 or 4 fails.
  if (k == 1) return v == std::trunc(v) && v >= 0 && v <= 3;
  // This bound lets the cast to int32_t in dxfInfoOf hold the count; for example, 3e9 fails here.
  if (k == 20) return v == std::trunc(v) && v >= 0 && v <= 2147483647.0;
  return true;
}

}  // namespace

std::optional<DxfInfo> readDxfInfo(const QString& path) {
  QByteArray bytes;
  try {
    bytes = readFileBytes(path, DxfInfoMaxBytes);
  } catch (const VbError&) {
    return std::nullopt;
  }
  if (bytes.isEmpty()) return std::nullopt;
  return dxfInfoOf(bytes);
}

std::optional<DxfInfo> dxfInfoOf(const QByteArray& bytes) {
  std::vector<std::string_view> lines;
  {
    const std::string_view all(bytes.constData(), size_t(bytes.size()));
    size_t pos = 0;
    // Reading stops after 22 lines, so anything past the 21 used lines is ignored.
    while (pos < all.size() && lines.size() < 22) {
      size_t end = all.find('\n', pos);
      if (end == std::string_view::npos) end = all.size();
      std::string_view l = all.substr(pos, end - pos);
      if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
      lines.push_back(l);
      pos = end + 1;
    }
  }
  // A path plus twenty numbers needs 21 lines; fewer make the file short.
  if (lines.size() < 21) return std::nullopt;
  DxfInfo info;
  info.DxfFile = fromCp932(QByteArray(lines[0].data(), qsizetype(lines[0].size())));
  if (info.DxfFile.isEmpty()) return std::nullopt;
  double v[21] = {};
  for (size_t k = 1; k < 21; ++k)
    if (!dxfInfoNumber(lines[k], int(k), v[k])) return std::nullopt;
  for (size_t k = 0; k < 7; ++k) info.PartBox[k] = single(v[k + 1]);
  for (size_t a = 0; a < 3; ++a) {
    // Min and max alternate per axis: axis 0 takes v[8] and v[9], and axis 2 takes v[12] and
    // v[13].
    info.PartMin[a] = single(v[8 + 2 * a]);
    info.PartMax[a] = single(v[9 + 2 * a]);
    info.PartSize[a] = single(v[14 + a]);
    info.PartExt[a] = single(v[17 + a]);
  }
  info.FaceCnt = int32_t(v[20]);
  return info;
}

std::optional<DxfInfoHead> dxfInfoHead(const QByteArray& bytes) {
  DxfInfoHead head;
  const qsizetype nl = bytes.indexOf('\n');
  QByteArray first = nl < 0 ? bytes : bytes.left(nl);
  if (first.endsWith('\r')) first.chop(1);
  if (nl >= 0) {
    QByteArray rest = bytes.mid(nl + 1);
    rest.replace('\r', '\n');
    rest.replace(',', '\n');
    for (const QByteArray& item : rest.split('\n')) {
      if (head.PartBox.size() == 7) break;
      const QByteArray t = item.trimmed();
      if (t.isEmpty()) continue;
      double v = 0;
      // The box index is count plus one, so only the first item gets the 0-to-3 turn check.
      if (!dxfInfoNumber(std::string_view(t.constData(), size_t(t.size())), int(head.PartBox.size()) + 1, v))
        return std::nullopt;
      head.PartBox.push_back(v);
    }
  }
  head.DxfFile = fromCp932(first);
  return head;
}

QByteArray dxfInfoText(const DxfInfo& info) {
  SeqWriter w;
  w.printLine(info.DxfFile);
  auto num = [&w](double v) { w.printLine(printNum(v, SingleDigits)); };
  for (double b : info.PartBox) num(b);
  for (size_t a = 0; a < 3; ++a) num(info.PartMin[a]), num(info.PartMax[a]);
  for (float v : info.PartSize) num(v);
  for (float v : info.PartExt) num(v);
  w.printLine(printNum(info.FaceCnt, DoubleDigits));
  return w.bytes();
}

}  // namespace hx
