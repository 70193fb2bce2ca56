/*
 * Implements the status-field setters of the main-window model, the floor and area status text,
 * and the close confirmation. The setters call notify only when a value really changes.
 */
#include "platform/mainframe.h"

#include "base/vb.h"

namespace hx {

void MainFrame::setLabel2(int i, const QString& text) {
  // The index must lie in 0 to 5. Equal text returns early, so a redraw is not triggered for a
  // non-change.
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
  for (int i = 1; i <= 5; ++i) Label2[static_cast<size_t>(i)].visible = on;
  for (int i = 1; i <= 9; ++i) Label1[static_cast<size_t>(i)].visible = on;
  comboVisible = on;
  notify();
}

QString floorStatusText(int16_t floor, float area) {
  return u' ' + QString::number(floor) + QStringLiteral("階 ") + format(area, QStringLiteral("###0.00")) +
         QStringLiteral("㎡");
}

bool confirmClose(UiPort& ui, int16_t& unloadOk) {
  if (unloadOk == 1) return true;
  ui.beep();
  // DefaultButton2 makes No the preselected answer.
  const int a = ui.msgBox(QStringLiteral("終了してよろしいですか？"), mb::YesNo + mb::Question + mb::DefaultButton2,
                          QStringLiteral("Korvane の終了"));
  unloadOk = a == mb::Yes ? 1 : 0;
  return a == mb::Yes;
}

}  // namespace hx
