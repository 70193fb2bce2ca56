// libFuzzer target: arbitrary bytes through placementFile.
#include "settings_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::placementFile(data, size);
  return 0;
}
