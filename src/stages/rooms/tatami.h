// The mat layouts of a Japanese-style room by its size in half modules.
#pragma once

#include <vector>

namespace hx {

struct Frac {
  int n = 0, d = 1;
};

// A dividing line: horizontal at fraction `pos` of the depth from fraction
// `from` to `to` of the width, or vertical the other way round.
struct TatamiLine {
  bool horizontal = true;
  Frac pos, from, to;
};

struct TatamiLayout {
  int nx = 0, ny = 0;
  std::vector<TatamiLine> lines;  // in the order they are added
};

// Half modules of a clear run in plan units: k counts up to 480 k + 2.
int tatamiCount(int run);
// The layout for nx by ny half modules, or none.
const TatamiLayout* tatamiLayout(int nx, int ny);

}  // namespace hx
