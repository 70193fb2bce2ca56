// Keeps the program to one running copy per program folder.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace hx {

// The lock of this copy, or null when another copy of the program in the same
// program folder runs. The lock lives in the temporary folder, so a second
// copy touches none of the program's own files.
std::unique_ptr<QLockFile> acquireInstanceLock(const QString& appDir);

}  // namespace hx
