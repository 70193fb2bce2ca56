#include "platform/ui/printers.h"

#include <QPrinter>

namespace hx {

bool printerNeedsFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

void applyPrinterChoice(QPrinter& printer, const PrinterChoice& choice) {
  if (!choice.outputFile.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(choice.outputFile);
  } else if (!choice.printerName.isEmpty()) {
    printer.setOutputFileName(QString());
    printer.setPrinterName(choice.printerName);
  }
  printer.setCopyCount(choice.copies);
  printer.setPageOrientation(choice.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrintToFileOnce::PrintToFileOnce(QPrinter& printer, const QString& pdfFile) : printer_(printer) {
  if (pdfFile.isEmpty()) return;
  printer_.setOutputFileName(pdfFile);
  set_ = true;
}

PrintToFileOnce::~PrintToFileOnce() {
  if (set_) printer_.setOutputFileName(QString());
}

}  // namespace hx
