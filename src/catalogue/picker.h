// The registered symbol picker FormMuKi as logic: the list of the 60 symbols
// of the current stage's file, the four previews of the clicked entry, and
// what a turn button hands back to the stage that opened it.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "base/uiport.h"
#include "plan/planscope.h"
#include "platform/picturebox.h"

namespace hx {

// Stages that have registered symbols.
constexpr int16_t StageDrawing = 0;
constexpr int16_t StageCgSymbols = 3;

// The data file of a stage in the program folder; empty for any other stage.
QString symbolFileOf(int16_t stage, const QString& appDir);

// What the picker hands back when it closes.
struct PickerResult {
  bool chosen = false;  // a turn button was pressed
  QString turn;         // "0", "90", "180" or "270"
  QString entry;        // the text of the entry box
};

// The symbol labels of the calling stage and its "登録記号入力" option: the
// drawing stage's Label6 / Label7 / Option1(5), the CG symbol stage's
// Label3 / Label4 / Option1(8).
struct SymbolLabels {
  QString entry;
  QString turn;
  bool optionSelected = false;
};

// Writes a result back into the labels of `stage` and applies the closing
// rule: the option is selected when the stage has registered symbols and its
// entry label names one. Other stages keep their labels.
void writeBackSymbol(int16_t stage, const PickerResult& result, SymbolLabels& labels);

class SymbolPicker {
 public:
  SymbolPicker(PlanScope& st, UiPort& ui) : st_(st), ui_(ui) {}

  QString Text1;      // the entry box
  QStringList List1;  // the list entries

  // Fills the list from the stage's file; read failures go to the error box.
  void load();
  // A click on list entry `index`: copies it into the entry box and draws the
  // four previews into boxes 0-3.
  void listClick(int index, const std::array<PictureBox*, 4>& Picture1);
  // Turn button i (0-3).
  PickerResult turnButton(int i) const;

 private:
  PlanScope& st_;
  UiPort& ui_;
};

}  // namespace hx
