// libFuzzer target: arbitrary bytes through the plan records reader.
#include "plan_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::planRecords(data, size);
  return 0;
}
