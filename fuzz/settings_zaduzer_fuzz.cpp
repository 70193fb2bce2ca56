// libFuzzer target: arbitrary bytes through zaduzerFile.
#include "settings_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::zaduzerFile(data, size);
  return 0;
}
