// The sample house built into a scene: its text X file read back by assimp,
// and its picture drawn offscreen, compared with the reference and at a few
// pixels chosen by hand (runs under xvfb-run).
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include "base/paths.h"
#include "cgbuild/scene/scenebuild.h"
#include "plan/planstore.h"
#include "platform/rm/xfile.h"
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
  const rm::MeshBuilderRef whole = rm::merged(ctx->SceneMB);
  const rm::MeshBuilder& scene = *whole;
  const int faces = kHouseFaces + kGroundFaces + ctx->RoofMB->GetFaceCount() + kFittingFaces;
  ASSERT_EQ(scene.GetFaceCount(), faces);
  int corners = 0;
  for (const rm::FaceData& f : scene.faces()) corners += int(f.corners.size());

  const QString file = dir.host("house.x");
  rm::saveXFile(scene, file, rm::xof::Text, rm::xof::All);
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

// The sample the program folder ships, loaded from there with its own scene
// settings, as the 3D view opens it.
struct ShippedSampleHouse : testing::Test {
  test::ScriptedUi ui;
  Dx7D3drmSupport dx{ui};
  rm::OffscreenHost host{QSize(640, 480)};
  Dx7SceneDevice device{dx, &host};
  AppState st;
  void SetUp() override {
    st.AppDir = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\';
    initPlanTables(st);
    initCgState(st, st.AppDir);
    st.DataDir[1] = st.AppDir + QStringLiteral("DATA3\\");
    st.PlanName = sample::ShippedName;
    st.ReqMode = 100;
    ASSERT_TRUE(PlanLoad(st, ui));
    ASSERT_TRUE(readSceneSettings(st, ui));
  }
};

TEST_F(ShippedSampleHouse, PictureMatchesTheReference) {
  if (!rm::openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
  cg::SceneBuilder builder;
  cg::BuildInput in{st, ui, nullptr, &device, [](SceneScope&, UiPort&) { return true; }};
  auto ctx = builder.CGbild(in);
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->skipped.total(), 0);
  const QImage img = host.grabDisplayed();
  ASSERT_EQ(img.size(), QSize(640, 480));
  test::expectMatchesGoldenImage("render/samplehouse_shipped.png", img);

  // Pixels chosen on the reference. A face turned to the camera takes the
  // ambient 0.4 and the sun at 1/sqrt(3), a level face looking up the same;
  // from this far a textured face shows its picture's mean colour.
  const double lit = 0.4 + 1 / std::sqrt(3.0);
  auto expectColour = [&](const char* what, int x, int y, std::array<double, 3> rgb, int tolerance = 4) {
    SCOPED_TRACE(testing::Message() << what << " at " << x << "," << y);
    const QRgb p = img.pixel(x, y);
    EXPECT_NEAR(qRed(p), rgb[0] * 255, tolerance);
    EXPECT_NEAR(qGreen(p), rgb[1] * 255, tolerance);
    EXPECT_NEAR(qBlue(p), rgb[2] * 255, tolerance);
  };
  // A textured face: the mean of a patch of 7 by 7 pixels around (x, y)
  // spans several repeats of its picture.
  auto expectPatch = [&](const char* what, int x, int y, std::array<double, 3> rgb) {
    SCOPED_TRACE(testing::Message() << what << " around " << x << "," << y);
    double m[3] = {};
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const QRgb p = img.pixel(x + dx, y + dy);
        m[0] += qRed(p) / 49.0, m[1] += qGreen(p) / 49.0, m[2] += qBlue(p) / 49.0;
      }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[k], rgb[size_t(k)] * 255, 5) << "channel " << k;
  };
  auto mean = [&](const char* picture) {
    const QImage pic(hostPath(st.AppDir + QStringLiteral("CG部品\\") + QString::fromUtf8(picture)));
    std::array<double, 3> m{};
    for (int y = 0; y < pic.height(); ++y)
      for (int x = 0; x < pic.width(); ++x) {
        const QRgb c = pic.pixel(x, y);
        m[0] += qRed(c), m[1] += qGreen(c), m[2] += qBlue(c);
      }
    for (double& v : m) v /= 255.0 * pic.width() * pic.height();
    return m;
  };
  auto times = [](std::array<double, 3> c, double f) {
    for (double& v : c) v *= f;
    return c;
  };
  auto colour = [&](int slot) { return std::array<double, 3>{st.CgColor(slot, 0), st.CgColor(slot, 1), st.CgColor(slot, 2)}; };

  expectColour("sky", 100, 100, colour(7));
  expectPatch("siding of the south wall", 280, 240, times(mean("外壁\\壁01-3.bmp"), lit));
  // The ground is a thin strip from here; its fine gravel shows its mean.
  expectColour("gravel of the ground", 366, 300, times(mean("GL・FL\\D614.bmp"), lit), 6);
  expectPatch("brick of the garden wall panel", 256, 294, times(mean("外壁\\壁08-1.bmp"), lit));
  // The upper sash's glass at its alpha 0.6 over the lit far wall.
  const std::array<double, 3> glass = colour(10), inner = colour(3);
  expectColour("upper sash", 306, 225,
               {0.6 * glass[0] * lit + 0.4 * inner[0] * lit, 0.6 * glass[1] * lit + 0.4 * inner[1] * lit,
                0.6 * glass[2] * lit + 0.4 * inner[2] * lit});
  expectColour("porch column, colour 250 250 245", 269, 267, times({250 / 255.0, 250 / 255.0, 245 / 255.0}, lit));
  expectColour("garden chair", 330, 290, times(colour(5), lit));
  // Through the see-through part of the tree panel: the siding behind it.
  expectColour("wall behind the tree", 358, 249, times(mean("外壁\\壁01-3.bmp"), lit), 16);
  const QRgb leaf = img.pixel(373, 260);
  EXPECT_GT(qGreen(leaf), qRed(leaf) + 30);
  EXPECT_GT(qGreen(leaf), qBlue(leaf) + 30);
  // The roof faces the sun more than the walls: the tile picture's colour,
  // the same brightening on each channel.
  const std::array<double, 3> tile = mean("屋根\\best192.bmp");
  const QRgb roof = img.pixel(320, 195);
  const double f[3] = {qRed(roof) / (255 * tile[0]), qGreen(roof) / (255 * tile[1]), qBlue(roof) / (255 * tile[2])};
  for (double k : f) {
    EXPECT_GT(k, 0.9);
    EXPECT_LT(k, 1.25);
    EXPECT_NEAR(k, f[0], 0.05);
  }
}

}  // namespace
}  // namespace hx
