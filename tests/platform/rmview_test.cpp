// The 3D window on the offscreen platform the test programs run on: it can
// make GL contexts (through the X server when there is one) but cannot show a
// GL widget, so the window must say it has no GL and the 3D set-up must fail
// with its message instead of drawing into a window that crashes when shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/rm/ui/rmview.h"
#include "support/scripted_ui.h"
#include "view3d/dx7support.h"

using namespace hx;
using namespace hx::rm;
using hx::test::ScriptedUi;

namespace {

bool offscreenPlatform() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

}  // namespace

TEST(RmViewOffscreen, HasNoGlEvenWithAContext) {
  if (!offscreenPlatform()) GTEST_SKIP() << "not the offscreen platform";
  RmView view;
  view.resize(320, 240);
  EXPECT_FALSE(view.glAvailable());
  // Grabbing makes the widget's context, valid when an X server lends GL; the
  // widget still cannot be shown.
  (void)view.grabFramebuffer();
  EXPECT_FALSE(view.glAvailable());
}

TEST(RmViewOffscreen, SetUpFailsWithItsMessageAndNeverShowsTheWindow) {
  if (!offscreenPlatform()) GTEST_SKIP() << "not the offscreen platform";
  ScriptedUi ui;
  Dx7D3drmSupport dx(ui);
  RmView view;
  view.resize(320, 240);
  view.closing = [&](Host* h) { dx.HostClosing(h); };

  EXPECT_FALSE(dx.Init(&view));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("DirectXﾗﾝﾀｲﾑがｲﾝｽﾄｰﾙされていない可能性があります。"));
  EXPECT_FALSE(dx.Initialized());
  EXPECT_FALSE(dx.Device());
  dx.Render(1);
  EXPECT_FALSE(dx.ResizeDevice());
  EXPECT_FALSE(dx.SwitchToFull(640, 480, 16));
  EXPECT_FALSE(dx.InitFull(&view, 640, 480, 16));
  EXPECT_EQ(ui.boxes.back().text, QStringLiteral("Direct3Dを初期化できません。"));
  // A shown GL widget would crash here, on the next pass of the event loop.
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(view.paints(), 0);
}
