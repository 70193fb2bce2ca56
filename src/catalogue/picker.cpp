/*
 * Ties the symbol picker to its stage. The stage chooses the data file, load fills List1 from that
 * file, and a list click reads the chosen symbol's rows and draws four previews. A turn button's
 * result is then written back into the stage's labels.
 */
#include "catalogue/picker.h"

#include "base/errbox.h"
#include "catalogue/preview.h"
#include "catalogue/symfile.h"

namespace hx {

QString symbolFileOf(int16_t stage, const QString& appDir) {
  if (stage == StageDrawing) return muhDatPath(appDir);
  if (stage == StageCgSymbols) return mulpDatPath(appDir);
  return {};
}

void writeBackSymbol(int16_t stage, const PickerResult& result, SymbolLabels& labels) {
  // Cleared first, so a stage without registered symbols ends with the option off while its labels
  // stay unchanged.
  labels.optionSelected = false;
  if (stage != StageDrawing && stage != StageCgSymbols) return;
  if (result.chosen) {
    labels.turn = result.turn;
    labels.entry = result.entry;
  }
  labels.optionSelected = !labels.entry.isEmpty();
}

void SymbolPicker::load() {
  List1.clear();
  const QString path = symbolFileOf(st_.CurStage, st_.AppDir);
  if (path.isEmpty()) return;
  QStringList entries;
  // List1 was cleared first, so a failed read leaves it empty.
  if (runStep(ui_, [&] { entries = readSymbolEntries(path); }) == Step::Leave) return;
  List1 = entries;
}

void SymbolPicker::listClick(int index, const std::array<PictureBox*, 4>& Picture1) {
  const int16_t stage = st_.CurStage;
  if (stage != StageDrawing && stage != StageCgSymbols) return;
  if (index < 0 || index >= List1.size()) return;
  Text1 = List1[index];
  // Cleared before the read, so a failed read leaves the previews blank.
  for (PictureBox* b : Picture1)
    if (b) b->cls();
  // The files number their symbols from 1.
  const int s = index + 1;
  const QString path = symbolFileOf(stage, st_.AppDir);
  std::vector<SymRow> rows;
  const Step read = runStep(ui_, [&] {
    rows = stage == StageDrawing ? readMuhRows(path, s) : readMulpRows(path, s);
  });
  if (read == Step::Leave) return;
  const int wallThick = st_.KihonSet.has(8) ? st_.KihonSet(8) : 0;
  drawPreviews(std::move(rows), stage == StageCgSymbols, st_.ModuleLen, wallThick, Picture1);
}

PickerResult SymbolPicker::turnButton(int i) const {
  PickerResult r;
  r.chosen = true;
  // Button 2 hands back "180".
  r.turn = QString::number(i * 90);
  r.entry = Text1;
  return r;
}

}  // namespace hx
