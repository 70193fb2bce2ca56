// The roof panel FormYane "屋根伏図入力": a narrow tool panel at the left of
// the canvas. Its controls forward to the panel logic (yanepanel.h) and show
// the panel model the executor reads and the content display fills.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hx {

struct RoofScope;
class YanePanel;

class FormYane : public QWidget {
  Q_OBJECT
 public:
  FormYane(RoofScope& st, std::unique_ptr<YanePanel> panel, QWidget* parent = nullptr);
  ~FormYane() override;

  // Runs the panel's load and shows the controls' defaults.
  void formLoad();
  // Sets the controls from the panel model.
  void syncFromState();

  QLineEdit* text1(int i) const { return text1_[static_cast<std::size_t>(i)]; }
  QRadioButton* option1(int i) const { return option1_[static_cast<std::size_t>(i)]; }
  QLabel* label3(int i) const { return label3_[static_cast<std::size_t>(i)]; }
  QComboBox* combo1() const { return combo1_; }
  QComboBox* combo2() const { return combo2_; }
  QPushButton* command1() const { return command1_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  std::unique_ptr<YanePanel> panel_;
  RoofScope& st_;
  std::array<QLineEdit*, 4> text1_{};
  std::array<QRadioButton*, 6> option1_{};
  std::array<QLabel*, 6> label3_{};
  QLabel* heightCaption_ = nullptr;
  std::array<QWidget*, 3> pitchRow_{};
  QComboBox* combo1_ = nullptr;
  QComboBox* combo2_ = nullptr;
  QPushButton* command1_ = nullptr;
  bool syncing_ = false;
};

}  // namespace hx
