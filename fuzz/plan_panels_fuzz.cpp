// libFuzzer target: arbitrary bytes through the plan panels reader.
#include "plan_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::planPanels(data, size);
  return 0;
}
