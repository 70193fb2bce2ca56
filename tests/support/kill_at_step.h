// A writer killed at any instant: the work runs in a forked child that sends
// itself SIGKILL just before its nth host step of the file layer (every
// create, write, sync, rename, removal and lock the writers ask the fault
// hook about).
#pragma once

#include <QString>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/safewrite.h"
#include "base/vb.h"

namespace hx::test {

enum class ChildEnd { Killed, Finished, Failed };

// How the child ended: killed before step `n`, or the work ended before it
// (Failed when it threw or the child died otherwise).
inline ChildEnd runKilledBeforeStep(int n, const std::function<void()>& work) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return ChildEnd::Failed;
  if (child == 0) {
    int seen = 0;
    setFileFaultHook([&seen, n](FileOp, const QString&) {
      if (++seen == n) ::raise(SIGKILL);
      return 0;
    });
    try {
      work();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return ChildEnd::Failed;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ChildEnd::Killed;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Finished : ChildEnd::Failed;
}

// Another process holding a folder's lock (stored path) until it is let go;
// with `dies`, it is killed while holding it instead of letting go.
class OtherLockHolder {
 public:
  explicit OtherLockHolder(const QString& folder, bool dies = false) {
    int up[2];
    if (::pipe(up) != 0) return;
    if (::pipe(down_) != 0) {
      ::close(up[0]);
      ::close(up[1]);
      return;
    }
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down_[1]);
      {
        const FolderLock lock(folder, std::chrono::milliseconds(0));
        const char ok = lock.held() ? '1' : '0';
        [[maybe_unused]] ssize_t w = ::write(up[1], &ok, 1);
        char c;
        [[maybe_unused]] ssize_t r = ::read(down_[0], &c, 1);  // until the parent closes its end
        if (dies) ::raise(SIGKILL);
      }
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down_[0]);
    char ok = 0;
    held_ = pid_ > 0 && ::read(up[0], &ok, 1) == 1 && ok == '1';
    ::close(up[0]);
  }
  ~OtherLockHolder() { letGo(); }
  OtherLockHolder(const OtherLockHolder&) = delete;
  OtherLockHolder& operator=(const OtherLockHolder&) = delete;

  bool held() const { return held_; }
  void letGo() {
    if (pid_ <= 0) return;
    ::close(down_[1]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  int down_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace hx::test
