// The room panel FormHeya: a narrow tool panel at the left of the canvas.
// Its controls forward to the panel logic (heyapanel.h) and hold the options
// the executor reads from the state.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace hx {

struct RoomScope;
class HeyaPanel;

class FormHeya : public QWidget {
  Q_OBJECT
 public:
  FormHeya(RoomScope& st, HeyaPanel& panel, QWidget* parent = nullptr);
  // A panel that owns its logic.
  FormHeya(RoomScope& st, std::unique_ptr<HeyaPanel> panel, QWidget* parent = nullptr);
  ~FormHeya() override;

  // Runs the panel's load and shows the controls' defaults.
  void formLoad();
  // Sets the controls from the state.
  void syncFromState();

  QComboBox* combo1() const { return combo1_; }
  QComboBox* combo2() const { return combo2_; }
  QComboBox* combo3() const { return combo3_; }
  QLineEdit* text1() const { return text1_; }
  QRadioButton* option1(int i) const { return option1_[static_cast<size_t>(i)]; }
  QRadioButton* option2(int i) const { return option2_[static_cast<size_t>(i)]; }
  QRadioButton* option3(int i) const { return option3_[static_cast<size_t>(i)]; }
  QRadioButton* option4(int i) const { return option4_[static_cast<size_t>(i)]; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  std::unique_ptr<HeyaPanel> owned_;
  RoomScope& st_;
  HeyaPanel& panel_;
  QComboBox *combo1_, *combo2_, *combo3_;
  QLineEdit* text1_;
  std::array<QRadioButton*, 4> option1_{};
  std::array<QRadioButton*, 2> option2_{}, option3_{};
  std::array<QRadioButton*, 6> option4_{};
  bool syncing_ = false;
};

}  // namespace hx
