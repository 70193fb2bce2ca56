// The step-count box of a straight flight: a small modal box without a close
// button that takes only a count from 1 to 19.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace hx {

class QtUiPort;
class UiPort;

class FormDansu : public QDialog {
  Q_OBJECT
 public:
  FormDansu(UiPort& ui, const QString& proposal, QWidget* parent = nullptr);
  // The accepted count as " 7".
  QString answer() const { return answer_; }
  QLineEdit* text1() const { return text1_; }
  void command1Click();

 protected:
  void reject() override {}  // no way out but a valid count
  void showEvent(QShowEvent* e) override;

 private:
  UiPort& ui_;
  QLineEdit* text1_;
  QString answer_;
};

// Serves the "FormDansu" key of the port with this box.
void registerFormDansu(QtUiPort& port);

}  // namespace hx
