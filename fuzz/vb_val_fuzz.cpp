// libFuzzer target: arbitrary bytes through valText.
#include "settings_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::valText(data, size);
  return 0;
}
