// The default texture table: the picture of every texture slot in the
// library under "CG部品" in the program folder.
#pragma once

#include <QString>

#include "cgsettings/cgstate.h"

namespace hx {

constexpr int TexSlots = 173;

// The path of slot i relative to the texture folder, beginning with "\".
QString texDefaultPath(int slot);

// Every TexName slot becomes the program folder's library picture of its slot,
// or the texture folder itself when that picture cannot be read. TexOn is left
// as it is.
void TexDefault(CgState& cg, const QString& appDir);

}  // namespace hx
