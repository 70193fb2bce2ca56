// The roof line kind dialog FormYch "屋根線変更": the picked line's kind and
// the kinds of its group it may take instead.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace hx {

struct RoofScope;

class FormYch : public QDialog {
  Q_OBJECT
 public:
  FormYch(RoofScope& st, QWidget* parent = nullptr);

  QRadioButton* option1(int i) const { return option1_[static_cast<std::size_t>(i)]; }
  QLabel* label2() const { return label2_; }
  QPushButton* changeButton() const { return command1_; }
  QPushButton* cancelButton() const { return command2_; }

 private:
  void change();

  RoofScope& st_;
  std::array<QRadioButton*, 7> option1_{};
  QLabel* label2_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
};

}  // namespace hx
