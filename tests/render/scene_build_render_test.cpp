// The built scene of a small plan drawn offscreen: the floor and the ground
// show their colours as the scene's lights make them (runs under xvfb-run).
#include <gtest/gtest.h>

#include <cmath>

#include "app/startup.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "platform/rm/offscreen.h"
#include "scene_render_fixture.h"
#include "support/golden.h"
#include "support/scripted_ui.h"
#include "view3d/dx7support.h"
#include "view3d/scenedevice.h"

namespace hx {
namespace {

struct SceneRender : test::SceneRenderFixture {
  void SetUp() override {
    if (!rm::openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
    // One three-point washitsu with sides of 4800 plan units (48 scene units)
    // on floor 1: its double-sided faces keep their own normals, so the floor
    // is lit evenly.
    setUpPlan({0, 0, 4800, 0, 2, 0, 4800, 10011});
  }

  // A colour lit by the scene's ambient 0.4 and its sun from (-1, -1, 1), on a face looking up.
  static QColor lit(float r, float g, float b) {
    const double light = std::min(0.4 + 1 / std::sqrt(3.0), 1.0);
    return QColor::fromRgbF(float(r * light), float(g * light), float(b * light));
  }
  static void expectColour(QRgb got, QColor want, int tol = 4) {
    EXPECT_NEAR(qRed(got), want.red(), tol) << "red";
    EXPECT_NEAR(qGreen(got), want.green(), tol) << "green";
    EXPECT_NEAR(qBlue(got), want.blue(), tol) << "blue";
  }
};

TEST_F(SceneRender, FloorAndGroundShowTheirLitColours) {
  cg::BuildInput in{st, ui, nullptr, &device, [](SceneScope&, UiPort&) { return true; }};
  cg::SceneBuilder builder;
  auto ctx = builder.CGbild(in);
  ASSERT_TRUE(ctx);
  const QImage img = host.grabDisplayed();
  ASSERT_EQ(img.size(), QSize(320, 240));

  // Where the pixels lie is the renderer's business; what they show is ours:
  // the floor's and the ground's colours under the scene's two lights.
  auto count = [&](QColor want) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        if (std::abs(qRed(p) - want.red()) <= 3 && std::abs(qGreen(p) - want.green()) <= 3 &&
            std::abs(qBlue(p) - want.blue()) <= 3)
          ++n;
      }
    return n;
  };
  const QColor floor = lit(204 / 255.f, 1, 153 / 255.f);
  const QColor ground = lit(st.CgColor(6, 0), st.CgColor(6, 1), st.CgColor(6, 2));
  EXPECT_GT(count(floor), 150);
  EXPECT_GT(count(ground), 200);
  // The sky is the background colour.
  expectColour(img.pixel(160, 2), QColor::fromRgbF(st.CgColor(7, 0), st.CgColor(7, 1), st.CgColor(7, 2)));
  // And where they lie: a scene moved, turned or scaled as a whole keeps its
  // colours but not its picture.
  test::expectMatchesGoldenImage(QStringLiteral("render/one_room_scene.png"), img);
}

}  // namespace
}  // namespace hx
