// The main window's two shared dialog objects: the common dialog (open, save,
// colour, printer) and the picture file dialog. Each is one object for the
// whole program, so whatever a caller sets stays for the next caller. A cancel
// reaches the caller as a failure: 32755 from the common dialog (when
// CancelError is on), 20150 from the picture dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace hx {

constexpr int16_t CdlCancel = 32755;
constexpr int16_t LeadDlgCancel = 20150;

// One file dialog as the window system shows it.
struct FileDialogRequest {
  enum Kind { Open, Save } kind = Open;
  QString title;
  QString initDir;    // host form
  QString fileName;   // host form; may be a bare name or a full path
  QStringList filters;  // window-system form: "description (*.a *.b)"
  int filterIndex = 0;  // 0-based
};

struct PrinterChoice {
  QString printerName;
  int copies = 1;
  int orientation = 1;  // 1 portrait, 2 landscape
  QString outputFile;   // host path of a PDF file chosen instead of a printer
};

// What the window system does; the program serves it with Qt dialogs, tests
// with scripted answers. Every call returns nothing when the user cancelled.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual std::optional<QString> fileDialog(const FileDialogRequest& req) = 0;  // host path
  virtual std::optional<uint32_t> colorDialog(uint32_t rgb, bool fullOpen) = 0;  // 0xRRGGBB
  virtual std::optional<PrinterChoice> printerDialog(const PrinterChoice& current, bool setupForm) = 0;
};

// "desc|pattern|desc|pattern|" as the window system's filter list; patterns
// separated by ";" become blank-separated.
QStringList splitDialogFilter(const QString& filter);

// A file dialog shows the title its caller set for it, else the window
// system's own ("名前を付けて保存", "開く"): a title is never left over from
// an earlier caller.
class CommonDialog {
 public:
  bool CancelError = false;
  QString Filter;
  int FilterIndex = 0;  // 1-based; 0 takes the first
  QString FileName;     // stored form
  int Flags = 0;
  QString InitDir;      // stored form
  QString DialogTitle;
  QString DefaultExt;
  bool PrinterDefault = false;
  int Copies = 1;
  int Orientation = 1;
  int32_t Color = 0;    // &HBBGGRR, as the colour properties hold it
  QString PrinterName;  // the printer the last printer dialog chose
  QString PrinterFile;  // or the PDF file it chose instead (host form)

  void ShowOpen();
  void ShowSave();
  void ShowColor();
  void ShowPrinter();

  void setBackend(DialogBackend* b) { backend_ = b; }

 private:
  void showFile(FileDialogRequest::Kind kind);
  void cancelled();
  DialogBackend* backend_ = nullptr;
};

// Its title, like the common dialog's, serves one dialog.
class LeadDlg {
 public:
  QString InitialDir;  // stored form
  QString FileName;    // stored form; the chosen file after ShowOpen
  QString Filter;
  int FilterIndex = 0;
  QString DialogTitle;
  int UIFlags = 0;     // option values the callers set; kept, not interpreted
  int Flags = 0;

  // The open-file dialog; a cancel raises failure 20150.
  void ShowOpen();

  void setBackend(DialogBackend* b) { backend_ = b; }

 private:
  DialogBackend* backend_ = nullptr;
};

// The titles a file dialog shows when its caller set none.
QString defaultDialogTitle(FileDialogRequest::Kind kind);

// A print that cannot start (no printer, or one that refuses the job).
constexpr int16_t PrinterError = 482;
QString printerErrorText();  // "ｴﾗｰ: '482' - プリンタを使えません."
QString printErrorTitle();   // "ｴﾗｰ: 印刷"

// With no printer of the system and none chosen, a print goes to a PDF file
// the user names: the save dialog of `cd` for it, proposing `proposal`
// (stored form). The chosen file (host form), or empty when cancelled.
QString askPrintPdfFile(CommonDialog& cd, const QString& proposal);

}  // namespace hx
