// Writing the files of one save as a set.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace hx {

// Writes each file (stored path, bytes) as one set through writeFilesAtomic:
// a failure at any step, a rename too, leaves every old file as it was.
// Raises the mapped failure.
void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files);

}  // namespace hx
