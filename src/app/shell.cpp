#include "app/shell.h"

#include "base/vb.h"

namespace hx {

void applyNoPlanMenus(MainFrame& frame, bool hideSceneItems) {
  MenuModel& m = frame.menus;
  for (const char* name : {"Fmenu2", "Fmenu3", "Emenu1", "Emenu2", "Emenu3", "Vmenu2", "Vmenu3", "Vmenu6", "Vmenu7"})
    m.setEnabled(QString::fromLatin1(name), false);
  for (const char* name : {"AA", "Fmenu12", "Fmenu13"}) m.setVisible(QString::fromLatin1(name), false);
  if (hideSceneItems)
    for (const char* name : {"Fmenu4", "Fmenu5", "Fmenu6", "Fmenu8", "Fmenu7"}) m.setVisible(QString::fromLatin1(name), false);
}

bool confirmClose(UiPort& ui, int16_t& unloadOk) {
  if (unloadOk == 1) return true;
  ui.beep();
  const int a = ui.msgBox(QStringLiteral("終了してよろしいですか？"), mb::YesNo + mb::Question + mb::DefaultButton2,
                          QStringLiteral("Korvane の終了"));
  unloadOk = a == mb::Yes ? 1 : 0;
  return a == mb::Yes;
}

QString aboutCaption() { return QStringLiteral("Korvaneのﾊﾞｰｼﾞｮﾝ情報"); }

QString aboutVersion(int major, int minor) {
  return QStringLiteral("ﾊﾞｰｼﾞｮﾝ ") + QString::number(major) + u'.' + format(minor, QStringLiteral("00"));
}

}  // namespace hx
