// The sample house built into a scene: its text X file read back by assimp,
// and its picture drawn offscreen, compared with the reference and at a few
// pixels chosen by hand (runs under xvfb-run).
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include "cgbuild/scene/scenebuild.h"
#include "samplehouse/samplehouse.h"
#include "scene_render_fixture.h"
#include "support/golden.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

// The house's own parts as the scene-build test counts them by hand: house
// (floors, foundation, walls) 888 vertices and 1046 faces, fittings 128 and
// 96, ground 4 and 1; the roof is the roof step's.
constexpr int kHouseFaces = 1046, kFittingFaces = 96, kGroundFaces = 1;

struct SampleHouseScene : test::SceneRenderFixture {
  test::TempDir dir;
  void SetUp() override {
    ASSERT_TRUE(sample::writeSampleHouse(st).isEmpty());
    // The outer walls of both floors carry one plain picture, so that a wall
    // texel shows its colour as the lights make it.
    QImage wall(8, 8, QImage::Format_RGB32);
    wall.fill(qRgb(200, 120, 60));
    ASSERT_TRUE(wall.save(dir.host("wall.bmp"), "BMP"));
    for (int slot : {0, 1}) {
      st.TexOn(slot) = 1;
      st.TexName(slot) = dir.stored() + "wall.bmp";
    }
  }
  std::shared_ptr<cg::BuildContext> build(cg::SceneDevice* dev) {
    cg::BuildInput in{st, ui, nullptr, dev, [](SceneScope&, UiPort&) { return true; }};
    return builder.CGbild(in);
  }
  cg::SceneBuilder builder;
};

TEST_F(SampleHouseScene, TextXFileReadByAssimp) {
  auto ctx = build(nullptr);
  ASSERT_TRUE(ctx);
  const rm::MeshBuilder& scene = *ctx->SceneMB;
  const int faces = kHouseFaces + kGroundFaces + ctx->RoofMB->GetFaceCount() + kFittingFaces;
  ASSERT_EQ(scene.GetFaceCount(), faces);
  int corners = 0;
  for (const rm::FaceData& f : scene.faces()) corners += int(f.corners.size());

  const QString file = dir.host("house.x");
  scene.Save(file, rm::xof::Text, rm::xof::All);
  Assimp::Importer imp;
  const aiScene* sc = imp.ReadFile(file.toStdString(), 0);
  ASSERT_TRUE(sc) << imp.GetErrorString();
  unsigned readFaces = 0, readCorners = 0;
  for (unsigned m = 0; m < sc->mNumMeshes; ++m) {
    readFaces += sc->mMeshes[m]->mNumFaces;
    for (unsigned k = 0; k < sc->mMeshes[m]->mNumFaces; ++k) readCorners += sc->mMeshes[m]->mFaces[k].mNumIndices;
  }
  EXPECT_EQ(readFaces, unsigned(faces));
  EXPECT_EQ(readCorners, unsigned(corners));
}

TEST_F(SampleHouseScene, PictureMatchesTheReference) {
  if (!rm::openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
  auto ctx = build(&device);
  ASSERT_TRUE(ctx);
  const QImage img = host.grabDisplayed();
  ASSERT_EQ(img.size(), QSize(320, 240));
  test::expectMatchesGoldenImage("render/samplehouse.png", img);

  // Pixels chosen on the reference, with the colours worked out by hand: a
  // face turned to the camera takes the ambient 0.4 and the sun from
  // (-1, -1, 1) at 1/sqrt(3).
  const double lit = 0.4 + 1 / std::sqrt(3.0);
  auto expectColour = [&](int x, int y, double r, double g, double b) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
    const QRgb p = img.pixel(x, y);
    EXPECT_NEAR(qRed(p), r * 255, 4);
    EXPECT_NEAR(qGreen(p), g * 255, 4);
    EXPECT_NEAR(qBlue(p), b * 255, 4);
  };
  // A texel of the south wall: the wall picture's colour, lit.
  expectColour(136, 110, 200 / 255.0 * lit, 120 / 255.0 * lit, 60 / 255.0 * lit);
  // The fixed window's pane: the lit glass at its alpha 0.6 over the far
  // wall of the room, which only the ambient light reaches.
  auto pane = [&](int k) { return 0.6 * st.CgColor(10, k) * lit + 0.4 * st.CgColor(3, k) * 0.4; };
  expectColour(178, 133, pane(0), pane(1), pane(2));
  // The sky above the roof.
  expectColour(160, 60, st.CgColor(7, 0), st.CgColor(7, 1), st.CgColor(7, 2));
}

}  // namespace
}  // namespace hx
