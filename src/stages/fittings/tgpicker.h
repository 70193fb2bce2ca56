// The registered fitting picker FormMuTa as logic: the list of the internal
// fittings (CurCmd 1) or entrance and back doors (otherwise), the outline
// preview of the clicked one, and what it hands back to the fittings panel.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "base/uiport.h"
#include "stages/fittings/tgfile.h"

namespace hx {

struct FittingsScope;
class PictureBox;

// Draws an outline into a preview box: the frame (the first line; all zero
// when there is none) in magenta with its first corner at the origin, the
// other lines in black, on a scale of the frame's larger side.
void drawTgPreview(PictureBox& pb, const std::vector<TgLine>& lines);

class TateguPicker {
 public:
  TateguPicker(FittingsScope& st, UiPort& ui) : st_(st), ui_(ui) {}

  QString Caption;
  QString Text1;      // the entry box; the caller puts the label's text in
  QStringList List1;  // the list rows

  // Fills the caption and the list from the catalogue; a read failure goes to
  // the error box.
  void load();
  // A click on row `row`: the entry box takes its text and the preview its outline.
  void listClick(int row, PictureBox& Picture1);
  // 決　　定: the panel's label of the kind takes the entry box.
  void decide();
  // The closing of the dialog, by either button: the option (1 or 2) the
  // panel selects, or -1.
  int unloadOption() const;

 private:
  FittingsScope& st_;
  UiPort& ui_;
};

}  // namespace hx
