// The prompt line of the fittings stage and the drawing of one fitting:
// highlighted while the executor asks, painted out, and in the colour of its
// setting.
#pragma once

#include <QString>

namespace hx {

struct FittingsScope;
class MainFrame;
class PictureBox;

QString TateguPromptText(int cmd);
void TateguPrompt(const FittingsScope& st, MainFrame& frame);

// The palette colour of a fitting by field 7: 0 not set (0 or 1), 12 an
// exterior setting or entrance door, 9 an internal fitting.
int tateguStateColour(int f7);

// Draws element CurStep of CurFloor with the glyph of its kind in `colour`
// with the copy pen; kinds that take no fitting draw nothing.
void TateguDsp(const FittingsScope& st, PictureBox& pb, int colour);

}  // namespace hx
