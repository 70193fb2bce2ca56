// The rules for a folder the program does not own, stated once. A plan
// folder comes from a colleague, an archive, a stick or a share: what it
// holds is input. The program folder is the user's install, written only
// where its own settings are kept.
//
// 1. Only regular files are opened. A folder, FIFO or device under a name the
//    program uses is refused and told, never read, written or waited on
//    (the readers: fileio.h; the writers: safewrite.h, filesets.h;
//    touchFile; the lock file: folderlock.h).
// 2. A link is never followed to write. A file the program names in a folder
//    is written by its own name: a link there is replaced as a link, and what
//    it names is left as it is (writeFileAtomic, StreamedFile,
//    SeqWriter::save, writeFilesAtomic's setTarget; touchFile never creates
//    through a dangling link). A name read from a file never reaches outside
//    its folder (the notes of a set: filesets.cpp plainName).
// 3. A read never creates, removes or rewrites anything: a missing file reads
//    as empty, and a folder that takes no new files is told once and used
//    unwritten (folderTakesNewFiles in safewrite.h; the plan load in
//    src/plan/planstore.cpp, the settings in src/cgsettings/cgfiles.cpp and
//    src/app/startup.cpp).
// 4. What is read is bounded by what the open file gives, never by the size
//    it reports: every reader goes through the one bounded read
//    (readFileBytes, FileSource in fileio.h), which opens the name once
//    without waiting, takes only a regular file and reads it to its end
//    (short reads are no end) or to its bound, never further, whatever chunk
//    its caller asks for. A file longer than its tables can hold is refused
//    with one box naming it and the bound (each bound from its file's layout:
//    seqFileBytes in seqfile.h, CgkMaxBytes, IdxMaxBytes, M1MaxBytes,
//    TgFileMaxBytes, ...); a read that fails names its file too.
// 5. One resolved folder: the lock, the reads and the writes of a plan
//    folder use the folder as the host resolves it once (usePlanFolder in
//    src/plan/fileset.h): the lock resolves it (folderlock.cpp), and the
//    set (filesets.cpp) and the plan's reads (planstore.cpp) take each file
//    by its name in the lock's folder.
//
// Two exceptions may follow a link to write, and each says so at the call
// with a FollowedPath: a path the user picked in a file dialog (or gave a
// tool on its command line), and the program folder's own settings.
// tests/plan/writer_census_test.cpp lists every place that creates,
// replaces or removes a file in a plan folder or the program folder and
// runs each over hostile forms of its file; a writer not in its table
// fails it.
#pragma once

#include <QString>
#include <utility>

namespace hx {

// A path whose link a write follows: the file the link names takes the new
// bytes and the link stays a link. Made only by the two exceptions above;
// every other path a writer takes is written by its own name.
class FollowedPath {
 public:
  // A path the user picked in a file dialog, or gave a tool.
  static FollowedPath chosen(QString path) { return FollowedPath(std::move(path)); }
  // One of the program folder's own settings files.
  static FollowedPath programSettings(QString path) { return FollowedPath(std::move(path)); }
  const QString& path() const { return path_; }

 private:
  explicit FollowedPath(QString path) : path_(std::move(path)) {}
  QString path_;
};

}  // namespace hx
