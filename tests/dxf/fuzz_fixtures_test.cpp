// Replays every kept fuzz input (seeds and findings) of the part reader and
// of the readings of "DXFInfo.tmp".
#include <gtest/gtest.h>

#include "../../fuzz/dxf_readers.h"
#include "support/fuzz_replay.h"

namespace hx {
namespace {

// A finding that fails again is a failure of this test naming the input
// (the replay traces its file) and what went wrong, not an end of the run.
void expectNoFault(const char* fault) {
  if (fault) ADD_FAILURE() << fault;
}

TEST(FuzzFindings, DxfPartReader) {
  test::replayFuzzInputs("dxf_part", [](const uint8_t* d, size_t n) { expectNoFault(fuzz::dxfPartFault(d, n)); });
}
TEST(FuzzFindings, DxfInfoReaders) {
  test::replayFuzzInputs("dxf_info", [](const uint8_t* d, size_t n) { expectNoFault(fuzz::dxfInfoFault(d, n)); });
}

}  // namespace
}  // namespace hx
