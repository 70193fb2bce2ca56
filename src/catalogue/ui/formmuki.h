// The registered symbol picker window FormMuKi "登録記号呼出".
#pragma once

#include <QDialog>
#include <array>

#include "catalogue/picker.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace hx {

class PreviewBox;

class FormMuKi : public QDialog {
  Q_OBJECT
 public:
  // Loads the window: centred, the list filled from the current stage's file.
  FormMuKi(PlanScope& st, UiPort& ui, QWidget* parent = nullptr);

  // The entry box Text1, which the caller fills with its label before showing.
  void setEntryText(const QString& text);
  // What the window handed back when it closed.
  const PickerResult& result() const { return result_; }

  QListWidget* list() const { return List1_; }
  QLineEdit* entryBox() const { return Text1_; }
  QPushButton* turnButton(int i) const { return Command1_[static_cast<std::size_t>(i)]; }
  QPushButton* cancelButton() const { return Command2_; }
  PreviewBox* preview(int i) const { return Picture1_[static_cast<std::size_t>(i)]; }

 private:
  void listClick(int row);
  void turnClicked(int i);

  SymbolPicker picker_;
  PickerResult result_;
  QLineEdit* Text1_;
  QListWidget* List1_;
  std::array<PreviewBox*, 4> Picture1_{};
  std::array<QPushButton*, 4> Command1_{};
  QPushButton* Command2_;
};

// Opens the picker for a stage as the stage's symbol label does: the option
// is unselected, the picker is loaded with the label's entry and shown modal,
// and its result is written back into the labels. Afterwards
// labels.optionSelected tells the stage to select its "登録記号入力" option.
void pickRegisteredSymbol(QWidget* parent, PlanScope& st, UiPort& ui, SymbolLabels& labels);

}  // namespace hx
