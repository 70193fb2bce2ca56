/*
 * Counts the two kinds of self-made fault in process-wide atomic counters that the getters read at
 * any time; each note also calls report, which prints only in debug builds: the kind and text to
 * stderr, then the call stack where execinfo.h exists.
 */
#include "base/diag.h"

#include <atomic>
#include <cstdio>

#ifndef NDEBUG
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define HX_HAVE_BACKTRACE 1
#endif
#endif

namespace hx::diag {

namespace {

std::atomic<int64_t> slipCount{0};
std::atomic<int64_t> hookCount{0};

void report([[maybe_unused]] const char* kind, [[maybe_unused]] const char* what) {
#ifndef NDEBUG
  std::fprintf(stderr, "halvex: %s: %s\n", kind, what);
#ifdef HX_HAVE_BACKTRACE
  void* frames[32];
  const int n = backtrace(frames, 32);
  // Frame 0 is report itself and is left out; descriptor 2 is stderr.
  backtrace_symbols_fd(frames + 1, n > 1 ? n - 1 : 0, 2);
#endif
#endif
}

}  // namespace

int64_t slips() { return slipCount.load(); }

void noteSlip(const std::string& what) {
  ++slipCount;
  report("index slip (failure 9)", what.c_str());
}

int64_t missingHooks() { return hookCount.load(); }

void noteMissingHook(const char* which) {
  ++hookCount;
  report("unset hook", which);
}

}  // namespace hx::diag
