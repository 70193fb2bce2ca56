// libFuzzer target: arbitrary bytes through rorevazaFile.
#include "settings_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::rorevazaFile(data, size);
  return 0;
}
