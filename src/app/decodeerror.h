// The texts of the imaging layer's failure codes (20000 and up), shown by the
// picture dialogs in their own boxes.
#pragma once

#include <QString>
#include <cstdint>

namespace hx {

// The text of an imaging failure code; empty for a code it does not know.
QString DecodeError(int16_t nError);

}  // namespace hx
