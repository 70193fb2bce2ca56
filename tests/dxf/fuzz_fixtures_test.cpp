// Replays every kept fuzz input (seeds and findings) of the part reader and
// of the readings of "DXFInfo.tmp".
#include <gtest/gtest.h>

#include "../../fuzz/dxf_readers.h"
#include "support/fuzz_replay.h"

namespace hx {
namespace {

TEST(FuzzFindings, DxfPartReader) { test::replayFuzzInputs("dxf_part", fuzz::dxfPart); }
TEST(FuzzFindings, DxfInfoReaders) { test::replayFuzzInputs("dxf_info", fuzz::dxfInfo); }

}  // namespace
}  // namespace hx
