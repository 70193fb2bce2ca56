// The texture settings dialog "テクスチャ設定" (FormTXset) over its logic.
#pragma once

#include <QDialog>
#include <array>

#include "cgsettings/formtxset.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;

namespace hx {

class FormTXsetDialog : public QDialog {
 public:
  FormTXsetDialog(CgSettingsScope& st, UiPort& ui, MainFrame& frame, QWidget* parent = nullptr);
  FormTXset& form() { return form_; }
  void reject() override;  // Esc: as 中止

 private:
  void showPage(int page);
  void showText(int box);
  void showOutline(int list);
  FormTXset form_;
  QTabBar* tabs_;
  std::array<QWidget*, 8> pages_{};
  std::array<QRadioButton*, 36> options_{};
  std::array<QLineEdit*, FormTXset::Boxes> boxes_{};
  int editing_ = -1;  // the path box being typed in
  std::array<QLabel*, 20> previews_{};
  std::array<QComboBox*, FormTXset::Lists> lists_{};
  std::array<QLabel*, 2> outlines_{};
};

// Shows the dialog modally.
void runFormTXset(CgSettingsScope& st, UiPort& ui, MainFrame& frame, QWidget* parent);

}  // namespace hx
