// The plan selection dialog FormFile ("ファイル選択").
#pragma once

#include <QDialog>
#include <array>

#include "plan/planlist.h"

class QLabel;
class QLineEdit;

namespace hx {

class FolderTree;

class PlanFileDialog : public QDialog {
  Q_OBJECT
 public:
  PlanFileDialog(PlanDialogScope& st, MainFrame& frame, UiPort& ui, QWidget* parent = nullptr);
  ~PlanFileDialog() override;
  PlanFileForm& form() { return form_; }
  // True when the dialog was left with 新規: the caller shows the basic settings.
  bool startNew() const { return startNew_; }
  void reject() override;
  // Shows the model's rows, Label18 and the selection.
  void refresh();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Lists the folder typed in the folder box, unless it is chosen already.
  void takeTypedFolder();
  PlanFileForm form_;
  QLabel* label18_;
  std::array<std::array<QLabel*, 8>, 12> cells_{};  // Label20, 2, 3, 5, 6, 7, 8, 9 per row
  QLineEdit* text1_ = nullptr;  // the filter sees the cells' events before it is made
  FolderTree* tree_;
  bool startNew_ = false;
};

}  // namespace hx
