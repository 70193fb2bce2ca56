// A build's textures are decoded only from what their files hold.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "base/vb.h"
#include "platform/rm/objects.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

QByteArray fuzzSeed(const char* name) {
  QFile f(QStringLiteral(HALVEX_FIXTURES "/fuzz/texture_conversion/") + QString::fromLatin1(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

// A picture whose pixels lie past its bytes is no texture; ImageMagick's
// run-length picture is the texture its stored copy is.
TEST(TextureLoader, DecodesOnlyWhatThePictureFileHolds) {
  test::TempDir dir;
  dir.write(QStringLiteral("past.bmp"), fuzzSeed("pixels-past-end.bmp"));
  dir.write(QStringLiteral("rle.bmp"), fuzzSeed("seed-im-rle8-v5.bmp"));
  dir.write(QStringLiteral("stored.bmp"), fuzzSeed("seed-im-8bit.bmp"));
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
