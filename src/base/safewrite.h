// The one way the program and its tools write a file. Every writer goes
// through here: a temporary file beside the target takes the bytes, every
// write, the sync and the close are checked, and only then does it replace
// the old file by renaming. A failure leaves the old file whole and raises the
// code of the host's error (70 no permission, 61 disk full or past the
// file-size limit, 76 folder missing, 57 other I/O).
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/vb.h"

namespace hx {

// The lock of the file sets of one folder: whoever replaces a set there holds
// it from its first write to its last rename, so that two processes never
// move one set at once, and a note of a set (see writeFilesAtomic) is known to
// be left by a writer that is gone. It is a lock file beside the sets, locked
// with flock and removed when the lock is let go; a holder that is killed
// lets go with its process. A folder whose file system has no locks is
// written without one, as before.
class FolderLock {
 public:
  // Waits up to `wait` for the lock of `folder` (a stored path). Raises the
  // mapped failure when the lock file cannot be made (70 a read-only folder,
  // 76 no folder).
  FolderLock(const QString& folder, std::chrono::milliseconds wait);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // False when another process held the lock for the whole wait.
  bool held() const { return held_; }
  // The folder, as a clean host path.
  const QString& folder() const { return folder_; }

 private:
  QString folder_;
  QByteArray file_;
  int fd_ = -1;
  bool held_ = false;
};

// How long a writer waits for a folder's lock before it gives up.
inline constexpr std::chrono::milliseconds FolderLockWait{5000};

// Writes each file (stored path, bytes), all or none, across a failure and
// across the process being killed at any instant. No file is replaced until
// every new file is complete and on the disk. Before the first one, a note of
// the set (each target, its new file and the side name of its old one) is
// written and synced beside the first target; then each old file steps aside
// to its side name and the new one takes its place, in the given order; once
// all are in, the note is marked done, the old files are removed, and the
// note last. A failure on the way puts every old file back and removes the
// new files that had none, so the folder holds the whole old set or the whole
// new one; whatever was left half moved by a process that was killed is
// finished or undone by restoreFileSets, which the next writer of the folder
// runs first and which whoever opens the folder runs. Sets of two files or
// more hold the folder's lock: this form takes it (failure 70 when another
// process holds it past FolderLockWait), the second form is given it held.
// A target that exists and is not a regular file (folder, device, FIFO) is
// refused with 70 and left as it is; a target that is a link to a file keeps
// its link and replaces the file it names.
void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files);
void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files, const FolderLock& held);

// The failure of a set whose old files could not all be put back: each is
// kept under its side name (a host path, in `kept`), and the note of the set
// stays, so that the next opener of the folder puts it back.
class FileSetError : public VbError {
 public:
  FileSetError(int16_t code, const std::string& what, std::vector<QString> kept)
      : VbError(code, what), kept(std::move(kept)) {}
  std::vector<QString> kept;
};

// A set that restoreFileSets found left by a writer that is gone.
struct RestoredSet {
  std::vector<QString> targets;  // its files, host paths
  bool finished = false;         // every new file was in: the new set was kept
  bool changed = false;          // a target was put back or removed
  std::vector<QString> kept;     // old files it could not put back (side names)
  bool whole() const { return kept.empty(); }
};

// Finishes or undoes every set whose note is in the held lock's folder: a set
// marked done keeps its new files, any other gets its old files back (a new
// file that had no old one is removed); its side and new files and its note
// are removed. Returns each set that changed a target or could not be made
// whole (its note then stays).
std::vector<RestoredSet> restoreFileSets(const FolderLock& held);
// The same for the folder (a stored path) when a note or a lock file is
// there: takes the lock for it, waiting up to `wait`. A folder whose lock
// another process holds is left to it.
std::vector<RestoredSet> restoreFileSets(const QString& folder, std::chrono::milliseconds wait);

// One file, as above.
void writeFileAtomic(const QString& path, const QByteArray& bytes);

// One file written in pieces as they are made, for outputs too large to hold
// whole: the pieces gather in a buffer of ChunkBytes that goes to the
// temporary file whenever it is full. The target is checked and the
// temporary file made when the writer is made; commit() writes the rest,
// syncs and renames, with the same checks and failures as writeFileAtomic.
// A writer left without commit() (a failure, an exception) removes its
// temporary file and leaves the old file whole.
class StreamedFile {
 public:
  static constexpr size_t ChunkBytes = size_t{256} << 10;

  explicit StreamedFile(const QString& path);
  ~StreamedFile();
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;

  void append(const char* data, size_t n) {
    if (n <= ChunkBytes - used_) {
      std::memcpy(buf_.get() + used_, data, n);
      used_ += n;
    } else {
      appendLong(data, n);
    }
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  void append(const QByteArray& b) { append(b.constData(), size_t(b.size())); }
  // Room for `n` bytes (at most ChunkBytes) for a writer that formats in
  // place; wrote() then says how many it used, at most `n` (debug builds
  // raise 5 for more, or for a wrote() without room asked).
  char* room(size_t n) {
    if (n > ChunkBytes) raise(5, "more room than a chunk holds");  // an invalid call
    if (ChunkBytes - used_ < n) flush();
#ifndef NDEBUG
    asked_ = n;
#endif
    return buf_.get() + used_;
  }
  void wrote(size_t n) {
#ifndef NDEBUG
    if (n > asked_) raise(5, "wrote more than the room asked for");
    asked_ = 0;
#endif
    used_ += n;
  }
  // Everything appended so far, written or still in the buffer.
  uint64_t size() const { return flushed_ + used_; }
  // Called after each chunk handed to the file: a long write lets its
  // progress window paint.
  void onChunkWritten(std::function<void()> f) { chunkWritten_ = std::move(f); }

  void commit();

 private:
  void flush();
  void appendLong(const char* data, size_t n);
  struct Temp;
  std::unique_ptr<Temp> temp_;
  std::unique_ptr<char[]> buf_;
  size_t used_ = 0;
  size_t asked_ = 0;  // the last room asked for, checked in debug builds
  uint64_t flushed_ = 0;
  std::function<void()> chunkWritten_;
};

// Creates an empty file when there is none, as opening for random access does;
// raises the mapped failure when it cannot.
void touchFile(const QString& path);

// Removes the file when there is one; raises the mapped failure (70 for a
// read-only folder) when it cannot.
void removeFile(const QString& path);

// False when the host refuses a new file in `folder` (a stored path) for
// want of permission or on a read-only file system: a file is made there and
// removed at once. Any other failure answers true and is left to the write
// that follows to report.
bool folderTakesNewFiles(const QString& folder);

// Past the process's file-size limit the host sends a signal that ends the
// process; ignored, the write fails and is reported like a full disk. Called
// at the start of the program and of each tool.
void ignoreFileSizeSignal();

// The host operations of the writers, for tests that make them fail.
// Lock: taking a folder's lock, and letting it go; SyncFolder: the sync of a
// folder after a rename (its failure undoes nothing).
enum class FileOp { Create, Write, Sync, Rename, Remove, Lock, SyncFolder };
// Asked before each operation: a non-zero errno makes it fail with that error
// as the host would. Empty: no faults (the program never sets one).
using FileFaultHook = std::function<int(FileOp op, const QString& host)>;
void setFileFaultHook(FileFaultHook hook);

}  // namespace hx
