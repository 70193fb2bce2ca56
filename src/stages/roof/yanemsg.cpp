/*
 * Builds the roof stage's prompt from the command, the step and the point kind, and YaneMsg writes
 * it to the main frame's message line. The eave range, line and face commands change the wording
 * with the step; display and deletion use fixed prompts.
 */
#include "stages/roof/yanemsg.h"

#include "platform/mainframe.h"
#include "stages/roof/roofwork.h"

namespace hx {

QString YaneMsgText(int cmd, int step, int ptKind) {
  auto startEnd = [step] { return step == 0 ? QStringLiteral("始点") : QStringLiteral("終点"); };
  QString p;
  switch (cmd) {
    case 0: p = QStringLiteral("軒の対角の") + startEnd(); break;
    case 1:
    case 2: p = QStringLiteral("線の") + startEnd(); break;
    case 7: p = QStringLiteral("設定内容を表示する線"); break;
    case 8: p = QStringLiteral("削除する屋根面の線"); break;
    default:
      // After a sloped outline, command 4 asks for its ridge line and the other face commands ask
      // for the eave-edge line. Later steps count from 1, so step 2 asks for the 3rd point.
      if (ptKind == 7)
        p = cmd == 4 ? QStringLiteral("棟の線") : QStringLiteral("軒先の線");
      else if (step == 0)
        p = QStringLiteral("屋根の線の始点");
      else if (step == 1)
        p = QStringLiteral("屋根の線の２点目");
      else
        p = QStringLiteral("屋根の線の ") + QString::number(step + 1) + QStringLiteral("点目");
      break;
  }
  return QStringLiteral("◎") + p + QStringLiteral("を指示して下さい｡");
}

void YaneMsg(RoofScope& st, MainFrame& frame) { frame.setMsg(YaneMsgText(st.CurCmd, st.CurStep, st.CurPtKind)); }

}  // namespace hx
