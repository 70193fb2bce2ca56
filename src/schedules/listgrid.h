// The grid control as the fittings list uses it: a fixed header row and data
// rows of texts, with the column widths (twips) and alignments the window
// shows. The list's window, its printing and its CSV output read the cells.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace hx {

class ListGrid {
 public:
  // Alignment codes of the grid control.
  static constexpr int LeftTop = 0, CenterCenter = 4, RightCenter = 7;

  ListGrid(int rows, int cols);

  // Header texts and the column count from "a|b|c".
  void setFormatString(const QString& def);
  // Row count, the header row included; new rows are empty.
  int rows() const { return static_cast<int>(cells_.size()); }
  void setRows(int n);
  int cols() const { return cols_; }

  const QString& text(int row, int col) const;
  void setText(int row, int col, const QString& v);

  int colWidth(int col) const { return widths_.at(static_cast<size_t>(col)); }
  void setColWidth(int col, int twips) { widths_.at(static_cast<size_t>(col)) = twips; }
  int colAlignment(int col) const { return aligns_.at(static_cast<size_t>(col)); }
  void setColAlignment(int col, int code) { aligns_.at(static_cast<size_t>(col)) = code; }

 private:
  int cols_;
  std::vector<QStringList> cells_;
  std::vector<int> widths_;
  std::vector<int> aligns_;
};

}  // namespace hx
