// libFuzzer target: arbitrary bytes as a 3D-DXF part file.
#include "dxf_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hx::fuzz::dxfPart(data, size);
  return 0;
}
