// libFuzzer target: arbitrary bytes as "DXFInfo.tmp".
#include "dxf_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::dxfInfo(data, size);
  return 0;
}
