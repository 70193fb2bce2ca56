// The 3D-DXF part picker window "3DDXF選択": shows the picker's model (its
// labels, size boxes and seven previews) and forwards clicks and edits.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "dxf/partpicker.h"
#include "stages/cgsymbols/kigostate.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace hx {
class LeadDlg;
class UiPort;
}  // namespace hx

namespace hx::dxf {

class FormDXFWindow : public QDialog {
  Q_OBJECT
 public:
  FormDXFWindow(KigoScope& st, DxfPickerState& s, UiPort& ui, LeadDlg& dialog, QWidget* parent);
  bool committed() const { return form_.committed; }

 protected:
  void reject() override;  // Esc: as 中止

 private:
  void show();
  void endEdits();
  FormDXF form_;
  QLabel *Label1_, *Label7_, *Label8_, *Label9_, *Label10_;
  std::array<QLineEdit*, 3> Text1_{};
  std::array<QPushButton*, 4> Command3_{};
  std::array<QWidget*, PreviewCount> boxes_{};
};

// The picker for the CG symbol stage: shows the window modally over the
// main window on the stage's state; true when a part was committed.
KigoDxfHooks makeDxfHooks(KigoScope& st, UiPort& ui, LeadDlg& dialog, std::function<QWidget*()> parent);

}  // namespace hx::dxf
