// Key filters of the number and name boxes judge typed characters only.
#pragma once

#include <QChar>

class QKeyEvent;

namespace hx {

// The character a key press types into a box, or a null QChar for a key that
// types none: navigation (Home, End, arrows), editing shortcuts with Ctrl or
// Alt (Ctrl+A, Ctrl+C, ...), backspace, focus and dialog keys. Filters drop
// only typed characters they do not accept and let every other key work.
// Paste counts as the typed control character Ctrl+V, which no filter
// accepts: it would bring text past the filter.
QChar typedChar(const QKeyEvent& key);

}  // namespace hx
