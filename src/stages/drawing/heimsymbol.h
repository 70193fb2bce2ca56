// Registered symbols as the drawing stage reads and turns them. The picker's
// previews turn the rows with the same routine.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace hx {

// One row of a symbol record: two points (canvas units × 10), kind and code.
struct SymRow {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, kind = 0, code = 0;
};

struct Symbol {
  std::vector<SymRow> rows;  // the frame row first; empty when none
  int16_t W = 0, H = 0;      // frame size in canvas units
};

// The symbol number of the panel's Label6 ("05name" gives 5), 0 when none.
int symbolNumber(const QString& label6);
// The turn of the panel's Label7: 0, 90, 180 or 270; anything else counts 0.
int symbolTurn(const QString& label7);
// The used rows (kind 1 or more) of a 256-byte record, in record order.
std::vector<SymRow> symRows(const QByteArray& record);
// Moves the rows so that the frame's corner is (0, 0), turns them by `turn`
// degrees and moves them to the turned frame's least corner.
Symbol symbolShape(std::vector<SymRow> rows, int turn);
// The cursor outline of a turned symbol: PtX(1), PtY(1), PtX(2), PtY(2).
void symbolOutline(const Symbol& sym, int turn, float out[4]);

}  // namespace hx
