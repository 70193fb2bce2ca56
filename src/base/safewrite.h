// The one way the program and its tools write a file. Every writer goes
// through here: a temporary file beside the target takes the bytes, every
// write, the sync and the close are checked, and only then does it replace
// the old file by renaming. A failure leaves the old file whole and raises the
// code of the host's error (70 no permission, 61 disk full or past the
// file-size limit, 76 folder missing, 57 other I/O).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace hx {

// Writes each file (stored path, bytes). No file is replaced until every
// temporary file is complete and on the disk; then they replace the old files
// by renaming, in the given order. A target that exists and is not a regular
// file (folder, device, FIFO) is refused with 70 and left as it is; a target
// that is a link to a file keeps its link and replaces the file it names.
void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files);
// One file, as above.
void writeFileAtomic(const QString& path, const QByteArray& bytes);

// Creates an empty file when there is none, as opening for random access does;
// raises the mapped failure when it cannot.
void touchFile(const QString& path);

// Removes the file when there is one; raises the mapped failure (70 for a
// read-only folder) when it cannot.
void removeFile(const QString& path);

// Past the process's file-size limit the host sends a signal that ends the
// process; ignored, the write fails and is reported like a full disk. Called
// at the start of the program and of each tool.
void ignoreFileSizeSignal();

// The host operations of the writers, for tests that make them fail.
enum class FileOp { Create, Write, Sync, Rename, Remove };
// Asked before each operation: a non-zero errno makes it fail with that error
// as the host would. Empty: no faults (the program never sets one).
using FileFaultHook = std::function<int(FileOp op, const QString& host)>;
void setFileFaultHook(FileFaultHook hook);

}  // namespace hx
