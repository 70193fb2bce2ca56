// The 3D-CG settings dialog "３Ｄ－ＣＧ設定" (Form3Ddef) over its logic.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "cgsettings/form3ddef.h"

class QCheckBox;
class QRadioButton;
class QSlider;

namespace hx {

class ColourBox;

class Form3DdefDialog : public QDialog {
 public:
  Form3DdefDialog(CgSettingsScope& st, UiPort& ui, MainFrame& frame, QWidget* parent = nullptr);
  Form3Ddef& form() { return form_; }
  void reject() override;  // Esc: as 中止

 private:
  void show_();
  void take_();
  Form3Ddef form_;
  std::array<QCheckBox*, 28> checks_{};
  std::array<ColourBox*, 13> colours_{};
  QRadioButton *wallView_, *columnView_, *toBeam_, *toRoof_;
  QSlider *slider1_, *slider2_;
  QCheckBox* keepView_;
};

// Shows the dialog modally; afterwards CurStage is 9 (build) or 7 (no build).
void runForm3Ddef(CgSettingsScope& st, UiPort& ui, MainFrame& frame, QWidget* parent);

}  // namespace hx
