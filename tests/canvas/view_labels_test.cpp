// What the user sees of the canvas at the main window's designed size: room
// labels in the whole view, and the picked area after 拡大.
#include <gtest/gtest.h>

#include <QImage>

#include "base/twips.h"
#include "canvas/coords.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "draw_fixture.h"
#include "platform/imagepicturebox.h"
#include "stages/rooms/roomstage.h"

namespace hx {
namespace {

constexpr int MainWidth = 599 * 15, MainHeight = 452 * 15;

struct ViewRig {
  AppState st;
  MainFrame frame;
  test::ScriptedUi ui;
  PlanCanvas canvas{st, frame, ui, std::make_unique<ImagePictureBox>()};
  PlanDraw draw{st, canvas.pic()};
  ViewRig() {
    test::sizePlan(st);
    draw.frame = &frame;
    draw.ui = &ui;
    attachPlanDraw(canvas, draw);
    attachRoomStageView(canvas.stages, st);
    canvas.SakuzOpen(MainWidth, MainHeight);
  }
  ImagePictureBox& pb() { return static_cast<ImagePictureBox&>(canvas.pic()); }
};

// Ink of one colour inside a pixel rectangle: how much, and how much of it
// lies inside the glyphs' own outlines. The glyphs are the runs of columns
// with ink; a missing glyph is drawn as an empty box, whose ink is all on its
// outline.
struct Ink {
  int all = 0, inner = 0;
};
Ink inkIn(const QImage& img, QRect r, QRgb c) {
  r = r.intersected(img.rect());
  auto inked = [&](int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF); };
  Ink ink;
  int x = r.left();
  while (x <= r.right()) {
    QRect glyph;
    for (; x <= r.right(); ++x) {
      bool any = false;
      for (int y = r.top(); y <= r.bottom(); ++y)
        if (inked(x, y)) {
          any = true;
          ++ink.all;
          glyph |= QRect(x, y, 1, 1);
        }
      if (!any && !glyph.isNull()) break;
    }
    ++x;
    for (int y = glyph.top() + 2; y < glyph.bottom() - 1; ++y)
      for (int gx = glyph.left() + 2; gx < glyph.right() - 1; ++gx)
        if (inked(gx, y)) ++ink.inner;
  }
  return ink;
}

TEST(CanvasViews, RoomNamesAreLegibleInTheWholeView) {
  ViewRig rig;
  test::addRoom(rig.st, 1, {0, 0, 3840, 2880, 2, 0, 0, 0});  // 和室, no number
  rig.st.CurStage = 1;
  rig.st.CurCmd = 27;
  rig.canvas.ZoomAll();
  rig.draw.HeimDsp();
  ASSERT_EQ(rig.st.ZoomState, 0.0f);
  // The label starts 18 units left of the room's centre (192, 144); its two
  // characters are about 9 points (12 pixels) each.
  const QPoint at = rig.pb().pixelOf(192 - 18, 144 - 4.5);
  const Ink ink = inkIn(rig.pb().surface(), QRect(at.x() - 2, at.y(), 30, 18), paletteColor(12));
  EXPECT_GE(ink.all, 40);
  EXPECT_GE(ink.inner, 16) << "the glyphs are more than empty boxes";
}

// The picked area is on screen after the zoom: below the picture's top in the
// whole view (the button bar hides the 50 twips above it in every view), above
// the window's bottom, left of the scroll bar strip.
TEST(CanvasViews, ZoomShowsTheWholePickedArea) {
  struct Case {
    bool fromDouble;
    float x1, y1, x2, y2;
  };
  const Case cases[] = {
      {false, 0, 39, 384, 231},      // wide
      {false, 0, 39, 384, 375},      // nearly square
      {false, -976, -489, -592, -105},  // the plan area's top left corner
      {false, 1232, 951, 1616, 1335},   // its bottom right corner
      {true, 0, 39, 480, 471},       // square, from the double view
      {true, 96, 87, 240, 471},      // taller than wide: squared to the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    ViewRig rig;
    if (c.fromDouble)
      rig.canvas.Zoom2();
    else
      rig.canvas.ZoomAll();
    rig.canvas.Command2Click();
    rig.st.PtX(1) = c.x1, rig.st.PtY(1) = c.y1;
    rig.st.PickX = c.x2, rig.st.PickY = c.y2;
    rig.canvas.ZoomWin();
    ASSERT_GT(rig.st.ZoomState, 0.0f);
    const CanvasLayout& l = rig.canvas.layout();
    // The visible part of the picture in its own pixels.
    const double left = -l.picLeft / TwipsPerPixel, top = (250 - l.picTop) / TwipsPerPixel;
    const double right = left + (l.formWidth - CanvasLayout::stripWidth) / double(TwipsPerPixel);
    const double bottom = top + (l.formHeight - CanvasLayout::barHeight) / double(TwipsPerPixel);
    const QPoint a = rig.pb().pixelOf(c.x1, c.y1), b = rig.pb().pixelOf(std::max(c.x2, c.x1 + (c.y2 - c.y1)), c.y2);
    EXPECT_GE(a.x(), left);
    EXPECT_GE(a.y(), top);
    // The pixel on the far edge shows at least in part.
    EXPECT_LT(b.x(), right + 1);
    EXPECT_LT(b.y(), bottom + 1);
  }
}

}  // namespace
}  // namespace hx
