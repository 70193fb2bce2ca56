// Menu states of the shell that do not depend on a window.
#pragma once

#include <cstdint>

#include "app/mainframe.h"
#include "base/uiport.h"

namespace hx {

// The state for no open plan, at the end of start-up; with hideSceneItems the
// 3D output items are hidden too (no plan on the command line).
void applyNoPlanMenus(MainFrame& frame, bool hideSceneItems);

// The question a window asks when the user closes it while `UnloadOk` is 0:
// Yes sets `UnloadOk` to 1 and answers true; No leaves it 0 and answers false.
// With `UnloadOk` at 1 nothing is asked.
bool confirmClose(UiPort& ui, int16_t& unloadOk);

// The About box texts.
QString aboutCaption();
QString aboutVersion(int major, int minor);

}  // namespace hx
