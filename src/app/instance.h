// Keeps the program to one running copy per program folder.
#pragma once

#include <QString>

#include "base/uiport.h"

namespace hx {

// The lock of this copy: an flock held for as long as the object lives (the
// kernel lets go of it when the process ends, however it ends).
class InstanceLock {
 public:
  enum class State {
    Held,       // this copy holds it
    OtherCopy,  // another copy of the program in the same program folder holds it
    Failed,     // it could not be made (told; the program runs all the same)
  };
  // What made it fail.
  enum class Cause {
    Host,          // the host's error, `code`
    FolderAtName,  // a folder stands at the lock's name
    OthersFile,    // a file of another user's stands at the lock's name
    OthersFolder,  // the folder of the lock is no folder of this user's alone
    NoLocks,       // the file system takes no lock there (ENOLCK, EOPNOTSUPP, ...)
    NoRight,       // this user may not open it (EACCES, EPERM)
  };
  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  State state = State::Failed;
  QString path;  // host form: the program folder, or the lock's file
  Cause cause = Cause::Host;
  // The failure code of the file layer's boxes, for a host's error.
  int16_t code = 0;
  // OtherCopy: the copy that holds it is no copy of this user's (another
  // user's, or one this user cannot see), so not one the user can bring
  // forward: the start says why it ends.
  bool othersCopy = false;

 private:
  friend class InstanceLockMaker;
  int fd_ = -1;
};

// The program folder `appDir` (stored form) as the host resolves it, links
// and all: the one name every copy on it finds.
QString instanceProgramFolder(const QString& appDir);

// The folder of this user's locks for program folders that cannot hold one
// (host form): halvex-<uid> in $TMPDIR, else in /tmp.
QString instanceUserFolder();

// Takes the lock of the program folder `appDir` (stored form). A program
// folder this user may write holds it itself: the flock is on the folder,
// which every copy on it, of any user, from any environment or path, opens
// alike, and nothing stands in for it. One that cannot be written (nothing
// is written there) has one lock per user, a file in instanceUserFolder(),
// made 0700 and checked to be this user's alone.
InstanceLock acquireInstanceLock(const QString& appDir);

// The lock file of the program folder `appDir` in `folder`, a folder of
// this user's (host form). What is found at its name never makes it wait
// nor read: a regular file of this user's is locked as it is, unread; a
// link, a FIFO, a socket or a device is replaced by a file of its own; a
// folder or another user's file stays, and the lock fails.
InstanceLock acquireInstanceLock(const QString& appDir, const QString& folder);

// Tells once that the lock could not be made, naming it and why, and that
// the program runs without it. Nothing for a lock that was taken.
void tellInstanceLockFailure(const InstanceLock& lock, UiPort& ui);

// Tells why the start ends when the lock is held by a copy this user cannot
// bring forward (`othersCopy`); nothing for one of this user's own.
void tellInstanceHeldByOthers(const InstanceLock& lock, UiPort& ui);

}  // namespace hx
