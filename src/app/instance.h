// Keeps the program to one running copy per program folder.
#pragma once

#include <QString>

#include "base/uiport.h"

namespace hx {

// The lock of this copy: an flock held on a file of its own for as long as
// the object lives (the kernel lets go of it when the process ends, however
// it ends).
class InstanceLock {
 public:
  enum class State {
    Held,       // this copy holds it
    OtherCopy,  // another copy of the program in the same program folder holds it
    Failed,     // it could not be made (told; the program runs all the same)
  };
  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  State state = State::Failed;
  QString path;  // host form
  // Why it failed: the failure code of the file layer's boxes.
  int16_t code = 0;

 private:
  friend InstanceLock acquireInstanceLock(const QString& appDir, const QString& folder);
  int fd_ = -1;
};

// The folder of the lock (host form): the user's runtime folder when
// XDG_RUNTIME_DIR names one only its owner, this user, may use (mode 0700),
// else the program folder `appDir` (stored form).
QString instanceLockFolder(const QString& appDir);

// Takes the lock of the program folder `appDir` in `folder` (host form).
// What is found at its name never makes it wait nor read: a regular file of
// this user's is locked as it is, unread; anything else (a link, a FIFO, a
// socket, another user's file) is put aside for a file of its own, and what
// cannot be is a failure.
InstanceLock acquireInstanceLock(const QString& appDir, const QString& folder);
inline InstanceLock acquireInstanceLock(const QString& appDir) {
  return acquireInstanceLock(appDir, instanceLockFolder(appDir));
}

// Tells once that the lock could not be made, naming it and why, and that
// the program runs without it. Nothing for a lock that was taken.
void tellInstanceLockFailure(const InstanceLock& lock, UiPort& ui);

}  // namespace hx
