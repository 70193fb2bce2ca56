// The one way the program and its tools write a file. Every writer goes
// through here: a temporary file beside the target takes the bytes, every
// write, the sync and the close are checked, and only then does it replace
// the old file by renaming. A failure leaves the old file whole and raises the
// code of the host's error (70 no permission, 61 disk full or past the
// file-size limit, 76 folder missing, 57 other I/O).
//
// A path is written by its own name: a link there is replaced as a link and
// what it names is left as it is, so a file the program names in a folder it
// does not own never reaches outside it. Only a FollowedPath (a path picked
// in a file dialog, the program folder's settings) follows a link, and the
// link stays. The rules for such folders are in base/folderrules.h.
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

#include "base/filefault.h"  // IWYU pragma: export
#include "base/folderrules.h"  // IWYU pragma: export
#include "base/vb.h"

namespace hx {

// One file, replaced whole by one rename (no note, no lock).
void writeFileAtomic(const QString& path, const QByteArray& bytes);
void writeFileAtomic(const FollowedPath& path, const QByteArray& bytes);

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
  explicit StreamedFile(const FollowedPath& path);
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
  void start(const QString& host);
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
// raises the mapped failure when it cannot. A name that is already a regular
// file, or a link to one, is left as it is; a dangling link is never followed
// to make a file where it points, and a folder, FIFO or device is never
// opened: each is refused with 70, naming the file.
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


}  // namespace hx

// Sets of files written all or none, and their folder's lock.
#include "base/filesets.h"  // IWYU pragma: export
