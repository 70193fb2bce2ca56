// Replays every kept fuzz input (seeds and findings) of the texture
// conversion.
#include <gtest/gtest.h>

#include "../../fuzz/texture_readers.h"
#include "support/fuzz_replay.h"

namespace hx {
namespace {

TEST(FuzzFindings, TextureConversion) { test::replayFuzzInputs("texture_conversion", fuzz::textureConversion); }

// A BMP Qt took whole though its pixels lay past its bytes was scaled from
// whatever the memory held, and failed under AddressSanitizer only now and
// then: replayed some thousand times (refused, each costs next to nothing).
TEST(FuzzFindings, TextureConversionOfPixelsPastTheEnd) {
  test::replayFuzzInput("texture_conversion", QStringLiteral("pixels-past-end.bmp"), fuzz::textureConversion, 5000);
}

}  // namespace
}  // namespace hx
