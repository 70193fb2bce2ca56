// The CG symbol panel FormKigo: a narrow tool panel at the left of the
// canvas. Its controls forward to the panel logic (kigopanel.h) and show the
// model the executor reads.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace hx {

struct KigoScope;
class KigoPanel;

class FormKigo : public QWidget {
  Q_OBJECT
 public:
  FormKigo(KigoScope& st, std::unique_ptr<KigoPanel> panel, QWidget* parent = nullptr);
  ~FormKigo() override;

  // Runs the panel's load and shows the controls.
  void formLoad();
  // Sets the controls from the model.
  void syncFromState();
  // Ends an edit open in one of the boxes, as a change of focus would.
  void commitEdit();
  KigoPanel& panel() { return *panel_; }

  QRadioButton* option1(int i) const { return option1_[size_t(i)]; }
  QRadioButton* option2(int i) const { return option2_[size_t(i)]; }
  QRadioButton* option3(int i) const { return option3_[size_t(i)]; }
  QCheckBox* check1() const { return check1_; }
  QCheckBox* check2(int i) const { return check2_[size_t(i)]; }
  QLineEdit* text1(int i) const { return text1_[size_t(i)]; }
  QLabel* label3() const { return label3_; }
  QLabel* label4() const { return label4_; }
  QLabel* lead1() const { return lead1_; }
  QLabel* picture1() const { return picture1_; }
  QLabel* picture2() const { return picture2_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void lostFocus(int i);

  KigoScope& st_;
  std::unique_ptr<KigoPanel> panel_;
  std::array<QRadioButton*, 9> option1_{};  // index 4 unused
  std::array<QRadioButton*, 2> option2_{};
  std::array<QRadioButton*, 6> option3_{};
  QCheckBox* check1_ = nullptr;
  std::array<QCheckBox*, 5> check2_{};
  std::array<QLineEdit*, 7> text1_{};
  std::array<QLabel*, 5> label11_{};
  QLabel *label2_ = nullptr, *label6_ = nullptr, *label7_ = nullptr, *label8_ = nullptr, *label9_ = nullptr,
         *label10_ = nullptr;
  QLabel *label3_ = nullptr, *label4_ = nullptr;
  QLabel *lead1_ = nullptr, *picture1_ = nullptr, *picture2_ = nullptr;
  int editing_ = -1;  // the box holding the focus
  bool syncing_ = false;
};

}  // namespace hx
