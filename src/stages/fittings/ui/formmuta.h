// The registered fitting picker window FormMuTa: the list of the fittings of
// the kind, the outline of the clicked one, 決定 and キャンセル.
#pragma once

#include <QDialog>

#include "stages/fittings/tgpicker.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace hx {

class PreviewBox;

class FormMuTa : public QDialog {
  Q_OBJECT
 public:
  // Loads the window: centred, the caption and the list for CurCmd.
  FormMuTa(FittingsScope& st, UiPort& ui, QWidget* parent = nullptr);

  // The entry box Text1, which the caller fills with its label before showing.
  void setEntryText(const QString& text);

  QListWidget* list() const { return List1_; }
  QLineEdit* entryBox() const { return Text1_; }
  QPushButton* decideButton() const { return Command1_; }
  QPushButton* cancelButton() const { return Command2_; }
  PreviewBox* preview() const { return Picture1_; }

 private:
  void listClick(int row);

  TateguPicker picker_;
  QLineEdit* Text1_;
  QListWidget* List1_;
  PreviewBox* Picture1_;
  QPushButton* Command1_;
  QPushButton* Command2_;
};

// The picker as the fittings panel's label opens it: loaded for CurCmd, the
// entry box given the label's text, shown modal.
void pickRegisteredFitting(QWidget* parent, FittingsScope& st, UiPort& ui);

}  // namespace hx
