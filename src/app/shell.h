// Menu states of the shell that do not depend on a window.
#pragma once

#include "app/mainframe.h"

namespace hx {

// The state for no open plan, at the end of start-up; with hideSceneItems the
// 3D output items are hidden too (no plan on the command line).
void applyNoPlanMenus(MainFrame& frame, bool hideSceneItems);

// The About box texts.
QString aboutCaption();
QString aboutVersion(int major, int minor);

}  // namespace hx
