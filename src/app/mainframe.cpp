/*
 * Setters for the main frame's label, message and stage fields, each followed by notify, plus the
 * main caption text built from the version numbers.
 */
#include "app/mainframe.h"

#include "base/vb.h"

namespace hx {

// Text equal to the current one returns early, so a repeat call sends no notify. `i` is cast to
// size_t unchecked, so it must be a valid Label2 index.
void MainFrame::setLabel2(int i, const QString& text) {
  if (Label2[static_cast<size_t>(i)].text == text) return;
  Label2[static_cast<size_t>(i)].text = text;
  notify();
}

void MainFrame::setMsg(const QString& text) {
  if (Msg == text) return;
  Msg = text;
  notify();
}

void MainFrame::showStageFields(bool on) {
  // Only indexes 1-5 of Label2 and 1-9 of Label1 are switched; index 0 of each keeps its
  // visibility.
  for (int i = 1; i <= 5; ++i) Label2[static_cast<size_t>(i)].visible = on;
  for (int i = 1; i <= 9; ++i) Label1[static_cast<size_t>(i)].visible = on;
  comboVisible = on;
  notify();
}

QString mainCaption(int major, int minor) {
  return QStringLiteral("Korvane　　 Ver ") + format(major, QStringLiteral("#0")) + u'.' +
         format(minor, QStringLiteral("00"));
}

}  // namespace hx
