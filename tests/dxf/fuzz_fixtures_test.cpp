// Replays every kept fuzz input (seeds and findings) of the part reader.
#include <gtest/gtest.h>

#include "../../fuzz/dxf_readers.h"
#include "support/fuzz_replay.h"

namespace hx {
namespace {

TEST(FuzzFindings, DxfPartReader) { test::replayFuzzInputs("dxf_part", fuzz::dxfPart); }

}  // namespace
}  // namespace hx
