#include "plan/fileset.h"

#include "base/fileio.h"
#include "base/safewrite.h"

namespace hx {

void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files) { writeFilesAtomic(files); }

}  // namespace hx
