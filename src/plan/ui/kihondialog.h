// The basic settings dialog FormKihon ("基本設定").
#pragma once

#include <QDialog>
#include <array>

#include "plan/kihon.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hx {

class FolderTree;

// A view over form_: values and checks live in KihonForm, and the dialog only copies text in and
// out and routes events.
class KihonDialog : public QDialog {
  Q_OBJECT
 public:
  KihonDialog(PlanDialogScope& st, MainFrame& frame, UiPort& ui, QWidget* parent = nullptr);
  ~KihonDialog() override;
  KihonForm& form() { return form_; }
  void reject() override;

 public:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void show_();
  void leave(QObject* o);
  // Marks a refusal and returns the focus to box.
  void refuse(QLineEdit* box);
  KihonForm form_;
  QLineEdit* text1_;
  QLineEdit* text2_;
  QLineEdit* text3_;
  QLineEdit* text4_;
  std::array<QLineEdit*, 5> text5_{};
  std::array<QLabel*, 10> label2_{};
  QLineEdit* text6_;
  QComboBox* combo1_;
  QPushButton* command1_;
  FolderTree* tree_;
  // Set when a leave failed; the next 決定 click is then ignored once.
  bool refused_ = false;
};

}  // namespace hx
