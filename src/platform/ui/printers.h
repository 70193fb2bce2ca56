// The program's printers as Qt holds them: the choice of the printer dialog
// applied to one, and whether a print on it needs a file named first.
#pragma once

#include "platform/filedialogs.h"

class QPrinter;

namespace hx {

// True when the printer has nowhere to print: no printer of the system and
// no PDF file chosen (Qt then makes it a PDF writer without a file).
bool printerNeedsFile(const QPrinter& printer);
// The printer or the PDF file, the copies and the orientation of a choice.
void applyPrinterChoice(QPrinter& printer, const PrinterChoice& choice);
// A print on `printer` into `pdfFile` for one job; the printer is left as
// it was when the object goes.
class PrintToFileOnce {
 public:
  PrintToFileOnce(QPrinter& printer, const QString& pdfFile);
  ~PrintToFileOnce();
  PrintToFileOnce(const PrintToFileOnce&) = delete;
  PrintToFileOnce& operator=(const PrintToFileOnce&) = delete;

 private:
  QPrinter& printer_;
  bool set_ = false;
};

}  // namespace hx
