// Registered symbols as the drawing stage places them: the panel's labels,
// and a symbol's rows moved to its frame corner and turned.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "catalogue/symfile.h"

namespace hx {

struct HeimSymbol {
  std::vector<SymRow> rows;  // fields 1-6; the frame row first; empty when none
  int16_t W = 0, H = 0;      // frame size in canvas units
};

// The symbol number of the panel's Label6 ("05name" gives 5), 0 when none.
int heimSymbolNumber(const QString& label6);
// The turn of the panel's Label7: 0 to 270; anything else counts 0.
int heimSymbolTurn(const QString& label7);
// Moves the rows so that the frame's corner is (0, 0), turns them by `turn`
// degrees and moves them to the turned frame's least corner. A value that
// would leave the 16-bit range is an overflow failure.
HeimSymbol heimSymbolShape(std::vector<SymRow> rows, int turn);
// The cursor outline of a turned symbol: PtX(1), PtY(1), PtX(2), PtY(2).
void heimSymbolOutline(const HeimSymbol& sym, int turn, float out[4]);

}  // namespace hx
