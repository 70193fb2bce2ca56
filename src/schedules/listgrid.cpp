/*
 * Keeps the grid as one QStringList per row, with row 0 as the header, plus per-column width and
 * alignment vectors. Every cell access checks its row and column and raises a subscript error when
 * either is out of range.
 */
#include "schedules/listgrid.h"

#include "base/vb.h"

namespace hx {

ListGrid::ListGrid(int rows, int cols) : cols_(cols) {
  widths_.assign(static_cast<size_t>(cols), 0);
  aligns_.assign(static_cast<size_t>(cols), LeftTop);
  setRows(rows);
}

void ListGrid::setFormatString(const QString& def) {
  const QStringList heads = def.split(u'|');
  // The format string resets the column count and pads or cuts every row to match it.
  cols_ = static_cast<int>(heads.size());
  widths_.resize(static_cast<size_t>(cols_), 0);
  aligns_.resize(static_cast<size_t>(cols_), LeftTop);
  for (QStringList& row : cells_) {
    while (row.size() < cols_) row.append(QString());
    while (row.size() > cols_) row.removeLast();
  }
  for (int c = 0; c < cols_; ++c) setText(0, c, heads.at(c));
}

void ListGrid::setRows(int n) {
  // Fewer than one row would lose the header row.
  if (n < 1) raise(err::Subscript, "grid rows");
  QStringList empty;
  for (int c = 0; c < cols_; ++c) empty.append(QString());
  // resize keeps the existing rows and either appends empty ones or drops rows from the end.
  cells_.resize(static_cast<size_t>(n), empty);
}

const QString& ListGrid::text(int row, int col) const {
  if (row < 0 || row >= rows() || col < 0 || col >= cols_) raise(err::Subscript, "grid cell");
  return cells_[static_cast<size_t>(row)].at(col);
}

void ListGrid::setText(int row, int col, const QString& v) {
  if (row < 0 || row >= rows() || col < 0 || col >= cols_) raise(err::Subscript, "grid cell");
  cells_[static_cast<size_t>(row)][col] = v;
}

}  // namespace hx
