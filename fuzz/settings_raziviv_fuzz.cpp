// libFuzzer target: arbitrary bytes through razivivFile.
#include "settings_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::razivivFile(data, size);
  return 0;
}
