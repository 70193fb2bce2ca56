// The window-system side of the shared dialog objects: Qt file, colour and
// printer dialogs over the main window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/filedialogs.h"

namespace hx {

class QtDialogBackend : public DialogBackend {
 public:
  explicit QtDialogBackend(QWidget* owner) : owner_(owner) {}
  std::optional<QString> fileDialog(const FileDialogRequest& req) override;
  std::optional<uint32_t> colorDialog(uint32_t rgb, bool fullOpen) override;
  std::optional<PrinterChoice> printerDialog(const PrinterChoice& current, bool setupForm) override;

 private:
  QWidget* owner() const;
  QPointer<QWidget> owner_;
};

}  // namespace hx
