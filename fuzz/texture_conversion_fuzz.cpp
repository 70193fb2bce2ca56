// libFuzzer target: arbitrary bytes as the picture the texture conversion loads.
#include "texture_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::textureConversion(data, size);
  return 0;
}
