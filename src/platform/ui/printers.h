// The program's printers as Qt holds them: the choice of the printer dialog
// applied to one, whether a print on it needs a file named first, and a
// print into a PDF file.
#pragma once

#include <QBuffer>
#include <QPdfWriter>
#include <QString>

#include "platform/filedialogs.h"

class QPrinter;

namespace hx {

// The PDF file a print on `printer` goes to: `named` for this print, else
// `chosen` in the printer dialog, else the printer's own output file; empty
// for a printer of the system.
QString pdfFileOf(const QPrinter& printer, const QString& named, const QString& chosen = {});
// True when a print has nowhere to go: no printer of the system and no PDF
// file (Qt then makes the printer a PDF writer without a file).
bool printerNeedsFile(const QPrinter& printer, const QString& chosen = {});
// The printer, the copies and the orientation of a choice; a PDF file
// chosen instead of a printer is the caller's to keep.
void applyPrinterChoice(QPrinter& printer, const PrinterChoice& choice);

// A print into a PDF file, with the printer's paper, margins and
// resolution. The pages are made in memory and written through the one
// write path when the job is saved.
class PdfJob {
 public:
  PdfJob(const QPrinter& like, const QString& hostFile);
  QPdfWriter& device() { return writer_; }
  // Writes the file (call after the painter ended); raises the host's
  // error (61, 70, 76, ...) and leaves an old file whole.
  void save();

 private:
  QString file_;
  QByteArray bytes_;
  QBuffer buffer_;
  QPdfWriter writer_;
};

}  // namespace hx
