// libFuzzer target: arbitrary bytes through the plan index reader.
#include "plan_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::planIndex(data, size);
  return 0;
}
