// The lock of the file sets of one folder (see writeFilesAtomic in
// base/filesets.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <string>
#include <utility>

#include "base/vb.h"

namespace hx {

// Whoever replaces a set in a folder holds its lock from its first write to
// its last rename, so that two processes never move one set at once, and a
// note of a set is known to be left by a writer that is gone. It is a lock
// file beside the sets, locked with flock and removed when the lock is let
// go; a holder that is killed lets go with its process. A folder whose file
// system has no locks is written without one, as before: the lock then
// counts as held but is not real (realLock() false), and notes there are
// judged by their writer alone.
class FolderLock {
 public:
  // Waits up to `wait` for the lock of `folder` (a stored path). Raises the
  // mapped failure when the lock file cannot be made (70 a folder we may not
  // write, 76 no folder), and LockFileError when it is there but is not a
  // regular file, or cannot be opened by this user. One it makes is
  // readable by every user (0644) whatever the umask: a lock needs no more.
  FolderLock(const QString& folder, std::chrono::milliseconds wait);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // False when another process held the lock for the whole wait.
  bool held() const { return held_; }
  // Held, and by the host's lock: no other process of this program moves
  // files of the folder's sets while this one holds it.
  bool realLock() const { return held_ && real_; }
  // The folder as the kernel resolves it (links and ".."), a host path: the
  // one folder its sets are written in.
  const QString& folder() const { return folder_; }

 private:
  QString folder_;
  QByteArray file_;
  int fd_ = -1;
  bool held_ = false;
  bool real_ = false;
};

// The lock file of a folder is a link, a folder, a FIFO or a device (a
// copied or unpacked folder may hold one): it is neither followed, opened
// nor replaced, nothing is made anywhere, and the folder's sets cannot be
// written until it is removed. Or it is a regular file this user may not
// even open for reading (made by another user's older copy under a strict
// umask): its lock cannot be taken here until its owner lets others read
// it or removes it. Its code is 70, as for a folder we may not write;
// callers that can tell the user why catch this type.
class LockFileError : public VbError {
 public:
  enum class Why { NotRegular, Refused };
  LockFileError(QString file, const std::string& what, Why why = Why::NotRegular)
      : VbError(err::PermissionDenied, what), file(std::move(file)), why(why) {}
  QString file;  // the lock file, a host path
  Why why;
};

// How long a writer waits for a folder's lock before it gives up.
inline constexpr std::chrono::milliseconds FolderLockWait{5000};

// The lock file's name in its folder.
inline constexpr char FolderLockName[] = ".halvex.lock";

}  // namespace hx
