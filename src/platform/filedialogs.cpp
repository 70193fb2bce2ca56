/*
 * Turns the settings of the shared dialog objects into requests for a DialogBackend, and writes
 * the answers back into those same settings. The file dialogs build a FileDialogRequest from the
 * title (cleared once it has been used), the start folder and name in host form, the filters
 * converted by splitDialogFilter, and a 0-based index; the chosen host path is stored back in
 * stored form. A missing backend counts as a cancel. askPrintPdfFile drives the save dialog for a
 * PDF name and then puts the default extension back.
 */
#include "platform/filedialogs.h"

#include <QRegularExpression>

#include "base/paths.h"
#include "base/vb.h"

namespace hx {

QStringList splitDialogFilter(const QString& filter) {
  QStringList parts = filter.split(u'|');
  QStringList out;
  // Parts are taken in pairs, and an odd last part is dropped: "PDFファイル|*.pdf|" splits into three
  // parts and makes one entry.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // A caption that shows its patterns already, "BMPファイル (*.bmp)", shows
    // them once: the window system's list stands in their place.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\*[^()]*\\)\\s*$"));
    // Only a trailing bracketed group that contains a "*" is removed, so "BMPファイル|*.bmp" becomes
    // "BMPファイル (*.bmp *.BMP)".
    const QString desc = QString(parts[i]).remove(shownPatterns).trimmed();
    QStringList pats = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    // A pair is dropped only when both its caption and its patterns are empty.
    if (desc.isEmpty() && pats.isEmpty()) continue;
    // Stored files come from a system whose names ignore case: offer both.
    QStringList both;
    for (const QString& p : pats) {
      const QString t = p.trimmed();
      if (t.isEmpty()) continue;
      // "*.Bmp" gives "*.Bmp *.bmp *.BMP"; the duplicate check makes "*.bmp" give just "*.bmp
      // *.BMP".
      for (const QString& v : {t, t.toLower(), t.toUpper()})
        if (!both.contains(v)) both << v;
    }
    out << desc + QStringLiteral(" (") + both.join(u' ') + u')';
  }
  return out;
}

namespace {

// The folder and name the dialog opens on, in host form.
void splitStart(const QString& storedDir, const QString& storedName, QString& dir, QString& name) {
  dir = hostPath(storedDir);
  name = hostPath(storedName);
}

}  // namespace

void CommonDialog::cancelled() {
  // With CancelError off, a cancel returns quietly and leaves every property unchanged.
  if (CancelError) raise(CdlCancel, "cancelled");
}

QString defaultDialogTitle(FileDialogRequest::Kind kind) {
  return kind == FileDialogRequest::Save ? QStringLiteral("名前を付けて保存") : QStringLiteral("開く");
}

void CommonDialog::showFile(FileDialogRequest::Kind kind) {
  FileDialogRequest req;
  req.kind = kind;
  req.title = DialogTitle.isEmpty() ? defaultDialogTitle(kind) : DialogTitle;
  // The title is cleared before the backend runs, so it is gone even after a cancel.
  DialogTitle.clear();
  splitStart(InitDir, FileName, req.initDir, req.fileName);
  req.filters = splitDialogFilter(Filter);
  // FilterIndex is 1-based; 0 or a negative value selects the first filter.
  req.filterIndex = FilterIndex > 0 ? FilterIndex - 1 : 0;
  std::optional<QString> r = backend_ ? backend_->fileDialog(req) : std::nullopt;
  if (!r) {
    cancelled();
    return;
  }
  QString chosen = *r;
  // Only the last "/" component is checked for a dot, so "/a.b/plan" gets ".pdf" added but
  // "/x/plan.v1" does not.
  if (kind == FileDialogRequest::Save && !DefaultExt.isEmpty() && !chosen.section(u'/', -1).contains(u'.'))
    chosen += u'.' + DefaultExt;
  FileName = storedPath(chosen);
}

void CommonDialog::ShowOpen() { showFile(FileDialogRequest::Open); }
void CommonDialog::ShowSave() { showFile(FileDialogRequest::Save); }

void CommonDialog::ShowColor() {
  // The mask drops the top byte, and red and blue are swapped: &HBBGGRR 0x0000FF becomes 0xFF0000
  // for the backend.
  const uint32_t bgr = static_cast<uint32_t>(Color) & 0xFFFFFF;
  const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  // The Flags value 2 is passed on as fullOpen.
  std::optional<uint32_t> r = backend_ ? backend_->colorDialog(rgb, (Flags & 2) != 0) : std::nullopt;
  if (!r) {
    cancelled();
    return;
  }
  const uint32_t c = *r;
  // Swaps back to BGR order for Color.
  Color = static_cast<int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

void CommonDialog::ShowPrinter() {
  PrinterChoice cur{PrinterName, Copies, Orientation, PrinterFile};
  // The Flags value 64 is passed on as setupForm.
  std::optional<PrinterChoice> r = backend_ ? backend_->printerDialog(cur, (Flags & 64) != 0) : std::nullopt;
  if (!r) {
    cancelled();
    return;
  }
  // The printer settings change only when the dialog was confirmed.
  Copies = r->copies;
  Orientation = r->orientation;
  PrinterName = r->printerName;
  PrinterFile = r->outputFile;
}

void LeadDlg::ShowOpen() {
  FileDialogRequest req;
  req.kind = FileDialogRequest::Open;
  req.title = DialogTitle.isEmpty() ? defaultDialogTitle(req.kind) : DialogTitle;
  DialogTitle.clear();
  splitStart(InitialDir, FileName, req.initDir, req.fileName);
  req.filters = splitDialogFilter(Filter);
  req.filterIndex = FilterIndex > 0 ? FilterIndex - 1 : 0;
  std::optional<QString> r = backend_ ? backend_->fileDialog(req) : std::nullopt;
  // This dialog raises on every cancel, because it has no CancelError switch.
  if (!r) raise(LeadDlgCancel, "cancelled");
  FileName = storedPath(*r);
}

QString printerErrorText() {
  return QStringLiteral("ｴﾗｰ: '") + QString::number(PrinterError) + QStringLiteral("' - プリンタを使えません.");
}

QString printErrorTitle() { return QStringLiteral("ｴﾗｰ: 印刷"); }

QString askPrintPdfFile(CommonDialog& cd, const QString& proposal) {
  // Only DefaultExt is restored below; the CancelError, title, filter and name set here stay on
  // the shared object.
  cd.CancelError = true;
  cd.DialogTitle = QStringLiteral("PDFファイルに印刷");
  cd.Filter = QStringLiteral("PDFファイル|*.pdf|");
  cd.FilterIndex = 1;
  cd.FileName = proposal;
  const QString ext = cd.DefaultExt;
  cd.DefaultExt = QStringLiteral("pdf");
  try {
    cd.ShowSave();
  } catch (const VbError&) {
    cd.DefaultExt = ext;
    return {};
  }
  cd.DefaultExt = ext;
  // An empty stored name gives an empty result; any other name is returned in host form.
  return cd.FileName.isEmpty() ? QString() : hostPath(cd.FileName);
}

}  // namespace hx
