// Writing the files of one save as a set.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace hx {

// Writes each file (stored path, bytes) through a temporary file in its own
// folder. No file is replaced until every temporary file is complete and on
// the disk; then they replace the old files by renaming, in the given order.
// Raises the mapped failure. A failure before the renaming leaves every old
// file as it was; only a failing rename (which the checks before writing make
// unlikely) leaves the files before it replaced.
void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files);

}  // namespace hx
