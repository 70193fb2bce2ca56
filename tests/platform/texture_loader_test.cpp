// A build's textures are decoded only from what their files hold.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "base/vb.h"
#include "platform/rm/objects.h"
#include "support/fuzz_replay.h"
#include "support/temp_dir.h"

namespace hx {
namespace {


// A picture whose pixels lie past its bytes is no texture; ImageMagick's
// run-length picture is the texture its stored copy is.
TEST(TextureLoader, DecodesOnlyWhatThePictureFileHolds) {
  test::TempDir dir;
  dir.write(QStringLiteral("past.bmp"), test::fuzzInput("texture_conversion", QStringLiteral("pixels-past-end.bmp")));
  dir.write(QStringLiteral("rle.bmp"), test::fuzzInput("texture_conversion", QStringLiteral("seed-im-rle8-v5.bmp")));
  dir.write(QStringLiteral("stored.bmp"), test::fuzzInput("texture_conversion", QStringLiteral("seed-im-8bit.bmp")));
  rm::TextureLoader loader;
  loader.AddSearchPath(dir.stored());
  try {
    loader.LoadTexture(QStringLiteral("past.bmp"));
    ADD_FAILURE() << "a texture of pixels the file never gave";
  } catch (const VbError& e) {
    EXPECT_EQ(e.code(), 481);
  }
  const rm::TextureRef rle = loader.LoadTexture(QStringLiteral("rle.bmp"));
  const rm::TextureRef stored = loader.LoadTexture(QStringLiteral("stored.bmp"));
  ASSERT_EQ(rle->image().size(), QSize(7, 24));
  EXPECT_EQ(rle->image(), stored->image());
}

}  // namespace
}  // namespace hx
