#include "app/placement.h"

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/safewrite.h"
#include "base/seqfile.h"

namespace hx {

Placement readPlacement(const QString& path, UiPort& ui) {
  Placement p;
  if (runStep(ui, [&] { touchFile(path); }) == Step::Leave) return p;
  std::optional<SeqReader> r;
  if (runStep(ui, [&] { r.emplace(path); }) == Step::Leave || !r) return p;
  std::optional<int16_t>* fields[] = {&p.state, &p.top, &p.left, &p.height, &p.width};
  for (int i = 0; i < 5 && !r->atEnd(); ++i) {
    int16_t v = 0;
    const Step s = runStep(ui, [&] { r->read(v); });
    if (s == Step::Leave) return p;
    if (s == Step::Skipped) continue;
    const bool usable = i == 0 ? (v >= 0 && v <= 2) : i >= 3 ? v > 0 : true;
    if (usable) *fields[i] = v;
  }
  return p;
}

void writePlacement(const QString& path, int state, double top, double left, double height, double width) {
  SeqWriter w;
  w.printLine(printNum(state));
  for (double v : {top, left, height, width}) w.printLine(printNum(v, SingleDigits));
  w.save(path);
}

}  // namespace hx
