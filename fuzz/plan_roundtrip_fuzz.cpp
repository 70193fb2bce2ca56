// libFuzzer target: a plan's three files loaded, saved, loaded and saved
// again; a difference between the two is a finding.
#include <cstdio>
#include <cstdlib>

#include "plan_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string differs = hx::fuzz::planRoundTrip(data, size);
  if (!differs.empty()) {
    std::fprintf(stderr, "load and save disagree:\n%s", differs.c_str());
    std::abort();
  }
  return 0;
}
