// Replays every kept fuzz input (seeds and findings) of the texture
// conversion.
#include <gtest/gtest.h>

#include "../../fuzz/texture_readers.h"
#include "support/fuzz_replay.h"

namespace hx {
namespace {

TEST(FuzzFindings, TextureConversion) { test::replayFuzzInputs("texture_conversion", fuzz::textureConversion); }

}  // namespace
}  // namespace hx
