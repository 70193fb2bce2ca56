// The target-floor picker of the floor copy: one button per floor and 中止.
// It answers the "FormKai" input dialog of the UI port.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <array>

namespace hx {

struct DrawingScope;
class QtUiPort;

class FormKai : public QDialog {
  Q_OBJECT

 public:
  FormKai(const DrawingScope& st, QWidget* parent);
  // The chosen floor as its digit, or empty for 中止.
  QString answer() const { return answer_; }
  QPushButton* floorButton(int floor) const { return command1_[static_cast<size_t>(floor - 1)]; }
  QPushButton* cancelButton() const { return command2_; }

 private:
  std::array<QPushButton*, 5> command1_{};
  QPushButton* command2_ = nullptr;
  QString answer_;
};

// Serves the "FormKai" input dialog of the UI port with this window.
void registerFormKai(QtUiPort& ui, const DrawingScope& st);

}  // namespace hx
