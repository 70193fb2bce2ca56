// Menu states of the shell that do not depend on a window.
#pragma once

#include <cstdint>

#include "base/uiport.h"
#include "platform/mainframe.h"

namespace hx {

// The state for no open plan, at the end of start-up; with hideSceneItems the
// 3D output items are hidden too (no plan on the command line).
void applyNoPlanMenus(MainFrame& frame, bool hideSceneItems);

// Main window caption: "Korvane　　 Ver " with the version.
QString mainCaption(int major, int minor);

// The About box texts.
QString aboutCaption();
QString aboutVersion(int major, int minor);

}  // namespace hx
