// The write of settings files under the error box, one way for every
// settings dialog: what failed is named, and a failure no retry can help is
// told with OK alone.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "base/errbox.h"
#include "base/uiport.h"

namespace hx {

// Runs `write` of settings files (`files`, host paths) into `folder` (a
// stored path) under the error box, which names what failed: the file the
// failure names, else the files written. A file that is no regular file (a
// folder, a FIFO, a socket) is told as what it is, and a folder that takes no
// new file as such, naming the files and the folder, with OK alone: trying
// again cannot help (Leave). Given `usedUnkept`, such a folder is no
// failure: the box adds that the settings are used all the same and not
// kept, `*usedUnkept` is set and the step is done.
Step runSettingsWrite(UiPort& ui, const QString& folder, const QStringList& files, const std::function<void()>& write,
                      bool* usedUnkept = nullptr);

}  // namespace hx
