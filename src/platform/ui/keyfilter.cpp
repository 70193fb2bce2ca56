/*
 * Reduces a key press to the single printable character it types, else a null QChar.
 */
#include "platform/ui/keyfilter.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace hx {

QChar typedChar(const QKeyEvent& key) {
  if (key.matches(QKeySequence::Paste)) return QChar(0x16);
  // Ctrl, Alt or Meta chords type nothing.
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString t = key.text();
  if (t.isEmpty() || !t.at(0).isPrint()) return {};
  return t.at(0);
}

}  // namespace hx
