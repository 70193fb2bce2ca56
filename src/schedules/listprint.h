// The printed fittings list: pages with a header, rows placed by print
// columns and a ruling, on the program's printer as a surface that measures
// and draws text and lines. The painter surface serves any paged device (the
// printer, a PDF file).
#pragma once

#include <QDate>
#include <QFont>
#include <QPainter>
#include <QString>
#include <memory>

#include "schedules/listgrid.h"

class QPagedPaintDevice;

namespace hx {

// Measures of a print job in the surface's units.
struct PrintMetrics {
  double lineHeight = 0;  // h: the height of "あ"
  double charWidth = 0;   // w: the width of "あ"
  double column = 0;      // one print column: the font's average character width
  double pageHeight = 0;  // H: the printable height
};

// The program's printer during one job; positions from the top left corner
// of the printable area.
class PrintSurface {
 public:
  virtual ~PrintSurface() = default;
  virtual PrintMetrics metrics() = 0;
  // Width and line height of a text in the font, or at twice its size.
  virtual double textWidth(const QString& text, bool doubled) = 0;
  virtual double lineHeight(bool doubled) = 0;
  // A text whose line starts at height y.
  virtual void text(double x, double y, const QString& s, bool doubled) = 0;
  virtual void line(double x1, double y1, double x2, double y2) = 0;
  virtual void newPage() = 0;
};

// Rows of a page: the lines of height h the page holds, less 9; a page
// too small for that still takes one row.
int rowsPerPage(const PrintMetrics& m);
// Prints the grid's data rows as the grid shows them, page by page.
void printFittingsList(const ListGrid& grid, const QString& planName, const QDate& today, PrintSurface& out);

// A surface on a paged device through QPainter. The device must outlive it;
// begun() is false when the device cannot be printed on.
class PainterPrintSurface : public PrintSurface {
 public:
  PainterPrintSurface(QPagedPaintDevice& device, const QFont& font);
  ~PainterPrintSurface() override;
  bool begun() const { return painter_.isActive(); }
  // Ends the job; false when the device failed. A job into a file may
  // raise the host's error of writing it.
  virtual bool finish();

  PrintMetrics metrics() override;
  double textWidth(const QString& text, bool doubled) override;
  double lineHeight(bool doubled) override;
  void text(double x, double y, const QString& s, bool doubled) override;
  void line(double x1, double y1, double x2, double y2) override;
  void newPage() override;

  // The printer font of the list.
  static QFont listFont();

 private:
  QFont fontOf(bool doubled) const;
  QPagedPaintDevice& device_;
  QFont font_;
  QPainter painter_;
};

struct PrinterChoice;

// The program's printer: one for the whole run, so that the copies and the
// orientation chosen stay for every later print.
class ProgramPrinter {
 public:
  virtual ~ProgramPrinter() = default;
  // True when it has nowhere to print without a file named first: no
  // printer of the system and no PDF file chosen.
  virtual bool needsFile() = 0;
  // A job on the printer, or into the PDF file `toFile` (host form) when one
  // is given; none, or one not begun, when it cannot print.
  virtual std::unique_ptr<PainterPrintSurface> begin(const QString& toFile = {}) = 0;
  // Takes the printer (or PDF file), copies and orientation (1 portrait, 2
  // landscape) of the printer dialog; a value it cannot take is failure 380.
  virtual void apply(const PrinterChoice& choice) = 0;
};

}  // namespace hx
