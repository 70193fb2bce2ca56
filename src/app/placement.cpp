#include "app/placement.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "base/vb.h"

namespace hx {

namespace {

double inRange(double v) { return std::clamp(v, -double(PlacementLimit), double(PlacementLimit)); }

}  // namespace

Placement readPlacement(const QString& path, UiPort& ui) {
  Placement p;
  // Without the file (a first start, a program folder that takes no file)
  // the window takes its designed place; the read creates nothing.
  if (!QFileInfo::exists(hostPath(path))) return p;
  std::optional<SeqReader> r;
  if (runStep(ui, [&] { r.emplace(path, PlacementMaxBytes); }) == Step::Leave || !r) return p;
  std::optional<int32_t>* fields[] = {&p.top, &p.left, &p.height, &p.width};
  for (int i = 0; i < 5 && !r->atEnd(); ++i) {
    double v = 0;
    const Step s = runStep(ui, [&] { r->read(v); });
    if (s == Step::Leave) return p;
    if (s == Step::Skipped || std::isnan(v)) continue;
    const int32_t n = clng(inRange(v));  // whole twips, half to even
    if (i == 0) {
      if (n >= 0 && n <= 2) p.state = static_cast<int16_t>(n);
    } else if (i < 3 || n > 0) {
      *fields[i - 1] = n;
    }
  }
  return p;
}

void writePlacement(const QString& path, int state, double top, double left, double height, double width) {
  SeqWriter w;
  w.printLine(printNum(state));
  for (double v : {top, left, height, width}) w.printLine(printNum(inRange(v), SingleDigits));
  w.save(FollowedPath::programSettings(path));
}

}  // namespace hx
