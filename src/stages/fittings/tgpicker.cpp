/*
 * Holds the logic of the registered fitting picker. load fills the list of one kind from the
 * catalogue's slots. listClick maps a row back to a fitting number and previews its outline.
 * decide writes the entry text into the panel label of the kind, and unloadOption tells the panel
 * which option to select. Each call reads the catalogue afresh.
 */
#include "stages/fittings/tgpicker.h"

#include "base/errbox.h"
#include "base/vb.h"
#include "platform/picturebox.h"
#include "stages/fittings/fitstate.h"

namespace hx {

void drawTgPreview(PictureBox& pb, const std::vector<TgLine>& lines) {
  const TgLine frame = lines.empty() ? TgLine{} : lines.front();
  const int x0 = frame.x1, y0 = frame.y1;
  // The frame's width and height, turned from tenths into preview units.
  const int w = static_cast<int>(roundEven((frame.x2 - x0) / 10.0));
  const int h = static_cast<int>(roundEven((frame.y2 - y0) / 10.0));
  const int m = w > h ? w : h;
  // A frame whose corners run backwards leaves no scale to draw on.
  if (m + 30 <= 0) return;
  // The margins are 20 units left and right and 15 units top and bottom, around a square of the
  // larger side.
  pb.setScale(-20, -15, m + 20, m + 15);
  pb.drawMode = DrawMode::Copy;
  // Places each point relative to the frame's first corner, in preview units.
  auto at = [](int v, int o) { return (v - o) / 10.0; };
  pb.box(at(frame.x1, x0), at(frame.y1, y0), at(frame.x2, x0), at(frame.y2, y0), paletteColor(5), false);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const TgLine& l = lines[k];
    pb.line(at(l.x1, x0), at(l.y1, y0), at(l.x2, x0), at(l.y2, y0), paletteColor(0));
  }
}

void TateguPicker::load() {
  const bool internal = st_.CurCmd == 1;
  Caption = internal ? QStringLiteral("内部建具選択") : QStringLiteral("玄関戸勝手口選択");
  List1.clear();
  std::vector<QByteArray> slotBytes;
  // On Leave the list stays empty.
  if (runStep(ui_, [&] { slotBytes = readTgSlots(mutgDatPath(st_.AppDir)); }) == Step::Leave) return;
  for (int n = 1; n < static_cast<int>(slotBytes.size()); ++n)
    if (internal == (n <= TgInternalLast)) List1 << tgEntryText(n, slotBytes[static_cast<std::size_t>(n)]);
}

void TateguPicker::listClick(int row, PictureBox& Picture1) {
  if (row < 0 || row >= List1.size()) return;
  // Example: row 4 of the door list is fitting 5 + TgInternalLast.
  const int n = row + 1 + (st_.CurCmd == 2 ? TgInternalLast : 0);
  Text1 = List1[row];
  std::vector<TgLine> lines;
  if (runStep(ui_, [&] { lines = readTgOutline(mutgDatPath(st_.AppDir), n); }) == Step::Leave) return;
  Picture1.cls();
  drawTgPreview(Picture1, lines);
}

void TateguPicker::decide() {
  TateguPanelModel& p = st_.FormTategu;
  p.Label5[st_.CurCmd == 1 ? 0 : 1] = Text1;
  p.changed();
}

int TateguPicker::unloadOption() const {
  const TateguPanelModel& p = st_.FormTategu;
  // Matches the label that decide writes; an empty label selects no option.
  if (st_.CurCmd == 1) return p.Label5[0].isEmpty() ? -1 : 1;
  return p.Label5[1].isEmpty() ? -1 : 2;
}

}  // namespace hx
