// The fittings panel FormTategu "建具設定": a narrow tool panel at the left
// of the canvas. Its controls forward to the panel logic (tategupanel.h) and
// show the panel model the executor reads.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hx {

struct FittingsScope;
class TateguPanel;

class FormTategu : public QWidget {
  Q_OBJECT
 public:
  FormTategu(FittingsScope& st, TateguPanel& panel, QWidget* parent = nullptr);
  // A panel that owns its logic.
  FormTategu(FittingsScope& st, std::unique_ptr<TateguPanel> panel, QWidget* parent = nullptr);
  ~FormTategu() override;

  // Runs the panel's load and shows the controls' defaults.
  void formLoad();
  // Sets the controls from the panel model.
  void syncFromState();

  QLineEdit* text1(int i) const { return text1_[static_cast<std::size_t>(i)]; }
  QLineEdit* text2(int i) const { return text2_[static_cast<std::size_t>(i)]; }
  QRadioButton* option1(int i) const { return option1_[static_cast<std::size_t>(i)]; }
  QCheckBox* check1(int i) const { return check1_[static_cast<std::size_t>(i)]; }
  QLabel* label5(int i) const { return label5_[static_cast<std::size_t>(i)]; }
  QPushButton* command1() const { return command1_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int indexOf(const std::array<QLineEdit*, 2>& boxes, QObject* o) const;

  std::unique_ptr<TateguPanel> owned_;
  FittingsScope& st_;
  TateguPanel& panel_;
  std::array<QLineEdit*, 2> text1_{}, text2_{};
  std::array<QRadioButton*, 4> option1_{};
  std::array<QCheckBox*, 7> check1_{};
  std::array<QLabel*, 2> label5_{};
  QPushButton* command1_ = nullptr;
  bool syncing_ = false;
};

}  // namespace hx
