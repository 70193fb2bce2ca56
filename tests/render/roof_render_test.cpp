// A gable roof built into the scene and drawn offscreen: its pixels show the
// roof colours (runs under xvfb-run).
#include <gtest/gtest.h>

#include "app/startup.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "plan/units.h"
#include "platform/rm/offscreen.h"
#include "scene_render_fixture.h"
#include "support/golden.h"
#include "support/scripted_ui.h"
#include "view3d/dx7support.h"
#include "view3d/scenedevice.h"

namespace hx {
namespace {

struct RoofRender : test::SceneRenderFixture {
  void SetUp() override {
    if (!rm::openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
    setUpPlan({0, 0, 4800, 4800, 2, 0, 0, 11});
    // Roof side, top and underside in pure red: nothing else in the scene is.
    for (int row = 0; row <= 2; ++row) {
      st.CgColor(row, 0) = 1;
      st.CgColor(row, 1) = 0;
      st.CgColor(row, 2) = 0;
    }
    st.CgSwitch(0) = 1;
    st.CgSwitch(23) = 1;
    st.RoofLineTbl.redim(Range{1, 10}, Range{1, MaxRoofLines});
  }
  void gable() {
    const int e = heightCode(3000, 1820), r = heightCode(4500, 1820);
    const int L[8][7] = {{0, 0, e, 4800, 0, e, 1},       {4800, 0, e, 4800, 2400, r, 2},
                         {0, 2400, r, 4800, 2400, r, 3}, {0, 0, e, 0, 2400, r, 2},
                         {0, 2400, r, 4800, 2400, r, 3}, {4800, 2400, r, 4800, 4800, e, 2},
                         {0, 4800, e, 4800, 4800, e, 1}, {0, 2400, r, 0, 4800, e, 2}};
    for (int n = 0; n < 8; ++n) {
      for (int k = 0; k < 6; ++k) st.RoofLineTbl(k + 1, n + 1) = int16_t(L[n][k]);
      st.RoofLineTbl(7, n + 1) = int16_t(100 + L[n][6]);
      st.RoofLineTbl(8, n + 1) = 1;
    }
    st.RoofCnt(1) = 9;
  }
  QImage picture;
  int redPixels() {
    cg::BuildInput in{st, ui, nullptr, &device, [](SceneScope&, UiPort&) { return true; }};
    cg::SceneBuilder builder;
    auto ctx = builder.CGbild(in);
    EXPECT_TRUE(ctx);
    const QImage img = host.grabDisplayed();
    picture = img;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        if (qRed(p) > 60 && qGreen(p) < 12 && qBlue(p) < 12) ++n;
      }
    return n;
  }
};

TEST_F(RoofRender, TheGableShowsItsColour) {
  EXPECT_EQ(redPixels(), 0);
  gable();
  EXPECT_GT(redPixels(), 500);
  // Where the roof lies on the picture, not only that it is there.
  test::expectMatchesGoldenImage(QStringLiteral("render/gable_roof_scene.png"), picture);
}

}  // namespace
}  // namespace hx
