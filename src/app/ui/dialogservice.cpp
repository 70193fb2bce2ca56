#include "app/ui/dialogservice.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/printers.h"

namespace hx {

QWidget* QtDialogBackend::owner() const {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return owner_;
}

std::optional<QString> QtDialogBackend::fileDialog(const FileDialogRequest& req) {
  QFileDialog dlg(owner(), req.title);
  dlg.setAcceptMode(req.kind == FileDialogRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(req.kind == FileDialogRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The callers ask no overwrite question of their own and expect none.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  QString dir = req.initDir;
  QString name = req.fileName;
  const QFileInfo fi(name);
  if (!name.isEmpty() && fi.isAbsolute()) {
    dir = fi.absolutePath();
    name = fi.fileName();
  }
  if (!dir.isEmpty() && QFileInfo(dir).isDir()) dlg.setDirectory(dir);
  if (!req.filters.isEmpty()) {
    dlg.setNameFilters(req.filters);
    if (req.filterIndex >= 0 && req.filterIndex < req.filters.size()) dlg.selectNameFilter(req.filters[req.filterIndex]);
  }
  if (!name.isEmpty()) dlg.selectFile(name);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().first();
}

std::optional<uint32_t> QtDialogBackend::colorDialog(uint32_t rgb, bool fullOpen) {
  (void)fullOpen;
  const QColor c = QColorDialog::getColor(QColor::fromRgb(rgb), owner());
  if (!c.isValid()) return std::nullopt;
  return static_cast<uint32_t>(c.rgb() & 0xFFFFFF);
}

std::optional<PrinterChoice> QtDialogBackend::printerDialog(const PrinterChoice& current, bool setupForm) {
  // Qt's print dialog for both forms: it lists the system's printers and a
  // PDF file, where its page set-up dialog takes native printers only.
  (void)setupForm;
  QPrinter printer;
  applyPrinterChoice(printer, current);
  QPrintDialog dlg(&printer, owner());
  // The programs print every page; a range would be ignored.
  dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  PrinterChoice out;
  if (printer.outputFormat() == QPrinter::PdfFormat) out.outputFile = printer.outputFileName();
  else out.printerName = printer.printerName();
  out.copies = printer.copyCount();
  out.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  return out;
}

}  // namespace hx
