// The print window's reckoning: the printer's paper and unprintable margins
// in millimetres, the paper's name, the margins the user may type, the
// preview boxes and the rectangle the picture is printed at.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <array>

namespace hx {

struct PaperRow {
  const char16_t* name;
  int width, height;  // mm
};
const std::array<PaperRow, 13>& paperTable();

// What the printer tells: sizes in twips and the millimetres of one twip.
struct PrinterMetrics {
  QString deviceName;
  double width = 0, height = 0;                    // the paper (twips)
  double printableWidth = 0, printableHeight = 0;  // its printable area (twips)
  double mmPerTwip = 0;
  int paperSize = 0;    // the paper size code (9 A4, 256 user-defined, ...)
  int orientation = 1;  // 1 portrait
};

class PrintLayout {
 public:
  // PsizeSet: paper, unprintable margins, margins reset to them, the name.
  void setPrinter(const PrinterMetrics& p);
  // A typed margin (0 top, 1 left, 2 right; 3 is computed): true when it is
  // taken. A refused value leaves the stored margin.
  bool enterMargin(int index, double value);
  // The stored margin in mm (3 = bottom).
  int margin(int index) const;

  // The preview: the paper box inside a window of formW x formH twips whose
  // right strip is stripW wide, and the picture's box in it (twips, relative
  // to the paper box). Updates the bottom margin (PCHG).
  struct Preview {
    double paperW = 0, paperH = 0;
    double pictureLeft = 0, pictureTop = 0, pictureW = 0, pictureH = 0;
  };
  Preview layout(double formW, double formH, double stripW, QSize picture);
  // Where the picture is printed, in mm from the printable area's corner.
  QRectF printRect(QSize picture) const;

  QString deviceName, paperName;
  int PaperW = 0, PaperH = 0, PrnOffX = 0, PrnOffY = 0;
  int MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
  double MmPerTwip = 0;
};

}  // namespace hx
