// The roof stage's prompt line, shown by the executor and by the panel when
// the command changes.
#pragma once

#include <QString>

namespace hx {

struct RoofScope;
class MainFrame;

// The prompt for a command, its step and the point kind it waits for.
QString YaneMsgText(int cmd, int step, int ptKind);

// The prompt line for CurCmd and CurStep.
void YaneMsg(RoofScope& st, MainFrame& frame);

}  // namespace hx
