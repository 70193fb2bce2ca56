// The texture conversion window "テクスチャ変換" (FormTsaku) over its logic.
#pragma once

#include <QDialog>
#include <array>

#include "cgsettings/formtsaku.h"

class QComboBox;
class QLabel;

namespace hx {

class FormTsakuDialog : public QDialog {
 public:
  FormTsakuDialog(CgSettingsScope& st, UiPort& ui, MainFrame& frame, FormTsaku::Decode decodeError,
                  QWidget* parent = nullptr);
  FormTsaku& form() { return form_; }

 private:
  void showTexture();
  FormTsaku form_;
  QComboBox* shape_;
  std::array<QComboBox*, 3> sizes_{};
  QLabel* texture_;
};

// Shows the window modally in the mode CurStage gives (0 walls etc., 1 fittings).
void runFormTsaku(CgSettingsScope& st, UiPort& ui, MainFrame& frame, FormTsaku::Decode decodeError, QWidget* parent);

}  // namespace hx
