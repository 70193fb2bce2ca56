// Writing the files of one save as a set.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace hx {

// Writes each file (stored path, bytes) through a temporary file in its own
// folder. No file is replaced until every temporary file is complete; then
// they replace the old files in the given order. Raises the mapped failure;
// a failure before the replacing leaves every old file as it was.
void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files);

}  // namespace hx
