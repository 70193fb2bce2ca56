/*
 * Sets the main frame's menus for the state with no open plan and builds the main caption and the
 * About box texts from the version numbers.
 */
#include "app/shell.h"

#include "base/vb.h"

namespace hx {

void applyNoPlanMenus(MainFrame& frame, bool hideSceneItems) {
  MenuModel& m = frame.menus;
  for (const char* name : {"Fmenu2", "Fmenu3", "Emenu1", "Emenu2", "Emenu3", "Vmenu2", "Vmenu3", "Vmenu6", "Vmenu7"})
    m.setEnabled(QString::fromLatin1(name), false);
  for (const char* name : {"AA", "Fmenu12", "Fmenu13"}) m.setVisible(QString::fromLatin1(name), false);
  // Only with hideSceneItems are these five items hidden; otherwise they keep the visibility they
  // already had.
  if (hideSceneItems)
    for (const char* name : {"Fmenu4", "Fmenu5", "Fmenu6", "Fmenu8", "Fmenu7"}) m.setVisible(QString::fromLatin1(name), false);
}

QString aboutCaption() { return QStringLiteral("Korvaneのﾊﾞｰｼﾞｮﾝ情報"); }

// The major number is printed plainly and the minor one through the "00" pattern, so 2 and 5 give
// "2.05".
QString aboutVersion(int major, int minor) {
  return QStringLiteral("ﾊﾞｰｼﾞｮﾝ ") + QString::number(major) + u'.' + format(minor, QStringLiteral("00"));
}

QString mainCaption(int major, int minor) {
  return QStringLiteral("Korvane　　 Ver ") + format(major, QStringLiteral("#0")) + u'.' +
         format(minor, QStringLiteral("00"));
}

}  // namespace hx
