// The window placement file "QZCG.siz": state, top, left, height and width.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "base/uiport.h"

namespace hx {

struct Placement {
  std::optional<int16_t> state;  // 0 normal, 1 minimised, 2 maximised
  std::optional<int16_t> top, left, height, width;  // twips
};

// Reads the file, creating it empty when missing. Each value is used only
// under its condition (state 0-2, height and width above 0); a value that does
// not fit shows the data-error box and stays unset. Failures to open go to the
// error box; returns what was read up to a failure.
Placement readPlacement(const QString& path, UiPort& ui);

// Writes the five values, the state as an integer, the others as numbers, each
// on a line of its own in the print form.
void writePlacement(const QString& path, int state, double top, double left, double height, double width);

}  // namespace hx
