/*
 * Applies the printer dialog's choice to a QPrinter, finds where a PDF print goes, and renders PDF
 * pages into memory that save() writes out at once.
 */
#include "platform/ui/printers.h"

#include <QPrinter>

#include "base/safewrite.h"

namespace hx {

QString pdfFileOf(const QPrinter& printer, const QString& named, const QString& chosen) {
  if (!named.isEmpty()) return named;
  if (!chosen.isEmpty()) return chosen;
  return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}

bool printerNeedsFile(const QPrinter& printer, const QString& chosen) {
  return printer.outputFormat() == QPrinter::PdfFormat && pdfFileOf(printer, {}, chosen).isEmpty();
}

void applyPrinterChoice(QPrinter& printer, const PrinterChoice& choice) {
  // With an output file chosen, the printer keeps its format; only a named system printer switches
  // it to native output.
  if (choice.outputFile.isEmpty() && !choice.printerName.isEmpty()) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(choice.printerName);
  }
  printer.setCopyCount(choice.copies);
  printer.setPageOrientation(choice.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PdfJob::PdfJob(const QPrinter& like, const QString& hostFile)
    : file_(hostFile), buffer_(&bytes_), writer_(&buffer_) {
  // The buffer must be open before the writer paints into it.
  buffer_.open(QIODevice::WriteOnly);
  writer_.setPageLayout(like.pageLayout());
  writer_.setResolution(like.resolution());
}

void PdfJob::save() { writeFileAtomic(FollowedPath::chosen(file_), bytes_); }

}  // namespace hx
