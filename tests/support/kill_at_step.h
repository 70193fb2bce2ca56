// A writer killed at any instant: the work runs in a forked child that sends
// itself SIGKILL just before its nth host step of the file layer (every
// create, write, sync, rename, removal and lock the writers ask the fault
// hook about).
#pragma once

#include <QString>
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

}  // namespace hx::test
