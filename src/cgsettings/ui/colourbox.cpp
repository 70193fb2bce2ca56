/*
 * Keeps one colour, cut to its low 24 bits, and paints the button face with it through a style
 * sheet; a new box is flat, takes no focus and starts black.
 */
#include "cgsettings/ui/colourbox.h"

namespace hx {

ColourBox::ColourBox(QWidget* parent) : QPushButton(parent) {
  setFlat(true);
  setFocusPolicy(Qt::NoFocus);
  setColour(0);
}

void ColourBox::setColour(uint32_t rgb) {
  // Bits above the low 24 are dropped, so 0x12FF8000 is kept as 0xFF8000.
  rgb_ = rgb & 0xFFFFFF;
  // Six hex digits padded with zeros: 0xFF gives "#0000ff".
  setStyleSheet(QStringLiteral("QPushButton { background-color: #%1; border: 1px solid #000000; }")
                    .arg(rgb_, 6, 16, QLatin1Char('0')));
}

}  // namespace hx
