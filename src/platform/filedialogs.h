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

}  // namespace hx
