// The host operations shared by the writers of src/base (safewrite.cpp, the
// file sets, the folder lock): each asks the fault hook first, so tests can
// make any of them fail or kill the process just before it. Internal to
// src/base.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <atomic>
#include <cstddef>

#include "base/filefault.h"

namespace hx::hostops {

// The injected error of an operation, or 0.
int fault(FileOp op, const QString& host);

[[noreturn]] void raiseHost(int error, const QString& host);
// The same, a refusal (70) raised as one that names its file in the box.
[[noreturn]] void raiseNamed(int error, const QString& host);

// The name of a single-file write's temporary file, `.hxtmp-XXXXXX` in its
// target's folder's NotesDir (beside its target when that is no folder it
// may make a file in): its writer holds a lock on it (flock) from its
// creation until it is renamed or removed, so that the folder's restore
// knows one whose writer was killed (removeStrayTemps).
inline constexpr char TempMark[] = ".hxtmp-";
// Exactly the names the program gives one: the mark and six of [A-Za-z0-9].
bool isTempName(QByteArrayView name);

// One temporary file of a single-file write, in its target's folder's
// NotesDir (or beside its target, see TempMark); removed unless it
// replaced it.
struct TempFile {
  QString host;     // the file it replaces (a followed link's target)
  QByteArray name;  // the temporary file's host name, encoded
  int fd = -1;
  int lockFd = -1;  // holds the lock on it past the close, until its rename
  QByteArray notes;  // the NotesDir it was made in, tried for removal with it
  bool done = false;
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();
};

// Makes a folder's NotesDir (`notes`, in `folder`; host names, encoded)
// with the folder's own permissions, whatever the umask; -1 and errno as
// mkdir's when it was not made (EEXIST: it is there).
int makeNotesFolder(const QByteArray& notes, const QByteArray& folder);

void writeAll(TempFile& t, const char* p, size_t left);
// The temporary file of a write to `host`, with the old file's permissions (a new
// one is readable by all).
void createTemp(TempFile& t, const QString& host);
void syncAndClose(TempFile& t);
// The sync of a folder after its names changed: the host's error, or 0
// (a file system that has no sync of a folder, EINVAL, counts as synced;
// the fault hook's error is judged the same way). The caller decides what
// a failed one means (base/filesets.h).
[[nodiscard]] int syncFolder(const QString& folder);
// How many folder syncs the host took (folderSyncCount in filefault.h).
std::atomic<long long>& folderSyncs();
// The same, a failure raised as a write's.
void syncFolderOrRaise(const QString& folder);
// The temporary file takes its target's place, and the folder (and the
// NotesDir it was made in) is synced.
void replaceTarget(TempFile& t);
// How a write treats a target that is a link (base/folderrules.h).
enum class Link {
  OwnName,  // replaced by its own name; what it names is left as it is
  Follow,   // followed: the file it names is replaced and the link stays
};
// The file a write replaces. Raises for a target that cannot be written
// (folder, device, FIFO, a file we may not write), before anything is made.
QString checkedTarget(const QString& path, Link link);
// A temporary file written, synced and renamed over `host`.
void writeOne(const QString& host, const QByteArray& bytes);

// A folder (a host path) as the kernel resolves it, its links and "..", in
// order: the lock, the reads and the writes of a folder all use this one
// name, never the path cleaned as text ("lnk/.." is not the folder the
// path names). A folder that does not exist keeps its clean path.
QString resolvedFolder(const QString& host);

// Removes every temporary file of a single-file write to a folder (a host
// path) whose writer is gone (no lock held on it); none is followed. It
// looks where a write makes one: in the NotesDir, and in the folder itself
// only when that is no folder a write may make a file in. A folder without
// a NotesDir has none.
void removeStrayTemps(const QString& folder);

// Whether anything (a link too) has the name.
bool present(const QString& host);
// Renames one file; the host's error or 0. `host` is what the fault hook is
// asked about.
int renameFile(const QString& from, const QString& to, const QString& host);
// The same, never over a file that is there (EEXIST): a file put back goes
// only where nothing took its place since. A file system without such a
// rename is served by a link and an unlink; one without links either by a
// plain rename into a name seen free just before (EEXIST when it is not),
// which only a writer outside the folder's lock (another host's) can race
// (base/filesets.h, "What holds").
int renameNoReplace(const QString& from, const QString& to, const QString& host);
// Removes one file (none there is no error); the host's error or 0.
int unlinkFile(const QString& path, const QString& host);
// The same, ENOENT told: whether this call removed it.
int unlinkName(const QString& path, const QString& host);

}  // namespace hx::hostops
