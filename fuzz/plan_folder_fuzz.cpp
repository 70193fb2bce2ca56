// libFuzzer target: a plan folder made from the bytes, restored, saved into
// and opened through the fittings list, the 3D settings and their scene, and
// the deletion; anything outside it that changes is a finding.
#include <cstdio>
#include <cstdlib>

#include "plan_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string changed = hx::fuzz::planFolderRun(data, size);
  if (!changed.empty()) {
    std::fprintf(stderr, "outside the plan folder:\n%s", changed.c_str());
    std::abort();
  }
  return 0;
}
