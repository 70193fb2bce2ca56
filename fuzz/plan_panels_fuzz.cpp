// libFuzzer target: arbitrary bytes through the plan panels reader and
// writer; a line left out untold, or a list that does not load as it was
// written, is a finding.
#include <cstdio>
#include <cstdlib>

#include "plan_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failed = hx::fuzz::planPanels(data, size);
  if (!failed.empty()) {
    std::fprintf(stderr, "panel list:\n%s", failed.c_str());
    std::abort();
  }
  return 0;
}
