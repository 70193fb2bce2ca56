// The one check of a plan name. Every way a name comes in (the dialogs, the
// command line, the index read from disk, load and save) goes through it
// before a path is built from the name.
#pragma once

#include <QString>

#include "base/uiport.h"

namespace hx {

constexpr int PlanNameMax = 6;  // bytes in CP932; every admitted character is one byte

enum class PlanNameFault {
  None,
  Empty,    // no character (blanks only count as empty)
  TooLong,  // more than six characters
  BadChar,  // a character other than A-Z, a-z, 0-9 or half-width katakana
};

// Half-width letters, digits and half-width katakana (U+FF61 to U+FF9F), one
// to six of them. Blanks, separators, dots and everything else are refused, so
// a valid name can never leave the data folder.
PlanNameFault checkPlanName(const QString& name);
inline bool isValidPlanName(const QString& name) { return checkPlanName(name) == PlanNameFault::None; }

// The message that tells the user why a name is refused.
QString planNameMessage(PlanNameFault fault);

// Checks the name; when it fails, beeps and shows the reason (exclamation
// icon, OK) with the given title. True when the name is accepted.
bool acceptPlanName(UiPort& ui, const QString& name, const QString& title);

}  // namespace hx
