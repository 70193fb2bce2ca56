// The window placement file "QZCG.siz": state, top, left, height and width.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "base/seqfile.h"
#include "base/uiport.h"

namespace hx {

// The places and sizes are written as Singles, which hold whole twips exactly
// up to 2^24: far beyond any screen, and the range both ways of the file.
constexpr int32_t PlacementLimit = int32_t{1} << 24;

struct Placement {
  std::optional<int16_t> state;  // 0 normal, 1 minimised, 2 maximised
  std::optional<int32_t> top, left, height, width;  // twips
};

// Reads the file; a missing one gives no value and is not created. Each value is used only
// under its condition (state 0-2, height and width above 0). A place or size
// beyond the file's range is brought into it quietly (the file is the
// program's own, and a large screen makes such values); text that is no
// number shows the data-error box and stays unset. Failures to open go to the
// error box; returns what was read up to a failure.
// "QZCG.siz" holds the window's state and four numbers; the read takes five
// items at most.
constexpr int64_t PlacementMaxBytes = seqFileBytes(5, 0);
Placement readPlacement(const QString& path, UiPort& ui);

// Writes the five values, the state as an integer, the others as numbers
// within the file's range, each on a line of its own in the print form.
// `path` is a program folder's settings file: a link there is followed.
void writePlacement(const QString& path, int state, double top, double left, double height, double width);

}  // namespace hx
