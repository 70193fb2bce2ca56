// The executor of the fittings stage: one completed click sets the fitting
// of the opening under it from the tool panel.
#pragma once

#include <functional>

#include "base/uiport.h"

namespace hx {

struct FittingsScope;

// How the executor shows the opening it works on; each draws element CurStep
// of CurFloor: highlighted (and shown at once), painted out in the ground
// colour (and shown at once), in the colour of its setting. Any may be empty.
struct TateguView {
  std::function<void()> dspH, dspE, dspS;
};

// Texts the executor shows.
namespace tategumsg {
extern const char* const Title;           // "建具設定"
extern const char* const CheckAccessory;  // accessories the code table cannot hold
extern const char* const BadInternal;     // internal fitting number outside 1-80
extern const char* const BadDoor;         // entrance door number outside 81-99
extern const char* const BadLowering;     // the lowered inner height is no height
extern const char* const OutOfRange;      // a value that a field cannot hold
}  // namespace tategumsg

// The opening of CurFloor under the point (plan units), or 0.
int TateguPick(const FittingsScope& st, int X, int Y);

// One click of CurCmd 0-3 at (PickX, PickY).
void TateguInput(FittingsScope& st, UiPort& ui, const TateguView& view);

}  // namespace hx
