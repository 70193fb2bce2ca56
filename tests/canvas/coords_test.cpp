#include <gtest/gtest.h>

#include "canvas/coords.h"

namespace hx {
namespace {

TEST(CanvasSnap, PitchByListIndexAndZoomPick) {
  const struct {
    int16_t cmd, idx;
    int pitch;
  } cases[] = {{0, 0, 48}, {0, 1, 24}, {0, 2, 12}, {0, 3, 8}, {0, 4, 4},  {0, 5, 2},  {0, -1, 2},
               {0, 6, 0},  {0, 7, 0},  {5, 1, 24}, {88, 6, 48}, {88, 1, 48}, {88, 0, 48}};
  for (const auto& c : cases) EXPECT_EQ(snapPitch(c.cmd, c.idx), c.pitch) << c.cmd << " " << c.idx;
}

TEST(CanvasSnap, OffsetsFromTheViewEdge) {
  const struct {
    float v, base;
    int pitch;
    float want;
  } cases[] = {
      {-970.3f, -976, 48, -928},  // offset 5.7: 52.7 rounds to 53, quotient 1
      {-975.6f, -976, 48, -976},  // offset 0.4: 47.4 rounds to 47, quotient 0
      {-975.4f, -976, 48, -928},  // offset 0.6: 47.6 rounds to 48
      {-975.5f, -976, 48, -928},  // 47.5 rounds to the even 48
      {-976, -976, 48, -976},
      {-928, -976, 48, -928},
      {10.4f, 0, 24, 24},
      {0.4f, 0, 24, 0},
      {0.5f, 0, 24, 24},  // 23.5 rounds to the even 24
      {1.5f, 0, 2, 2},
      {0.25f, 0, 2, 0},
      {13.2f, 1.5f, 4, 13.5f},
      {123.456f, 0, 0, 123.456f},  // no snapping
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(snapCoord(c.v, c.base, c.pitch), c.want) << c.v << " p" << c.pitch;
}

TEST(CanvasSnap, StoredUnitsRoundHalfToEven) {
  EXPECT_EQ(storedUnits(12.25f), 122);
  EXPECT_EQ(storedUnits(12.75f), 128);
  EXPECT_EQ(storedUnits(-976), -9760);
  EXPECT_EQ(storedUnits(-0.05f), 0);
}

TEST(CanvasReadout, CursorOrDistancesInMillimetres) {
  CanvasState st;
  struct Case {
    int16_t step;
    float p1x, p1y, pickX, pickY;
    int module;
    const char *x, *y, *t;
  } cases[] = {
      {1, 0, 0, 48, 24, 1820, "910", "455", "1005"},  // T: 53.67 units cut to 53
      {0, 0, 0, -976, -489, 1820, "-18503", "-9271", "0"},
      {0, 0, 0, 96, 48, 1820, "1820", "910", "0"},
      {2, 100, 100, 4, 100, 1820, "1820", "0", "1820"},  // from the first point, also later
      {1, 10, 10, 10, 10, 1820, "0", "0", "0"},
      {1, 0, 0, 96, 0, 2000, "2000", "0", "2000"},
  };
  for (const Case& c : cases) {
    st.CurStep = c.step;
    st.PtX(1) = c.p1x, st.PtY(1) = c.p1y, st.PickX = c.pickX, st.PickY = c.pickY;
    const Readout r = readout(st, c.module);
    EXPECT_EQ(r.x, QString::fromLatin1(c.x));
    EXPECT_EQ(r.y, QString::fromLatin1(c.y));
    EXPECT_EQ(r.t, QString::fromLatin1(c.t));
  }
}

TEST(CanvasViews, PictureSizesForTheWindowWidth) {
  EXPECT_EQ(wholeViewSize(10000).width, 9696);
  EXPECT_EQ(wholeViewSize(10000).height, 6768);
  EXPECT_EQ(doubleViewSize(10000).width, 19392);
  EXPECT_EQ(doubleViewSize(10000).height, 13536);
  // Heights follow the width only; whole multiples of 48 twips.
  for (int w : {6000, 7205, 8888, 12345, 20000}) {
    const PictureSize s = wholeViewSize(w), d = doubleViewSize(w);
    EXPECT_EQ(s.width % 48, 0);
    EXPECT_EQ(s.height % 48, 0);
    EXPECT_EQ(d.width % 48, 0);
    EXPECT_LE(w - 300 - s.width, 47);
    EXPECT_GE(w - 300 - s.width, 0);
    EXPECT_LE(0.7 * (w - 300) - s.height, 48);
  }
  EXPECT_EQ(whole48(47.5), 48);  // rounds half to even first
  EXPECT_EQ(whole48(46.5), 0);
  EXPECT_EQ(whole48(95.9), 96);
}

TEST(CanvasZoom, WindowFromTwoCorners) {
  // Double view of a window 10000 twips wide: picture 19392 x 13536 twips.
  const float aspect = 19392.0f / 13536.0f;
  ZoomWindow z = zoomWindow(-16, -9, 80, 39, -976, -489, aspect);
  EXPECT_FLOAT_EQ(z.x1, -160);
  EXPECT_FLOAT_EQ(z.y1, -105);
  EXPECT_FLOAT_EQ(z.x2, 224);
  EXPECT_NEAR(z.y2, 163.04, 0.01);
  EXPECT_FALSE(z.wholePlan);
  // Corners in any order give the same window.
  const ZoomWindow r = zoomWindow(80, 39, -16, -9, -976, -489, aspect);
  EXPECT_EQ(r.x1, z.x1);
  EXPECT_EQ(r.y2, z.y2);
  EXPECT_EQ(r.cx1, -16);
  EXPECT_EQ(r.cy2, 39);

  // The whole plan area: its own view, zoom state 1.0.
  z = zoomWindow(-976, -489, 1616, 1335, -976, -489, aspect);
  EXPECT_TRUE(z.wholePlan);
  EXPECT_EQ(z.x1, -976);
  EXPECT_EQ(z.y1, -489);
  EXPECT_EQ(z.x2, 1616);
  EXPECT_EQ(z.y2, 1335);

  // A first corner on the view's left edge gets no margin to the left.
  z = zoomWindow(-976, 15, -784, 63, -976, -489, aspect);
  EXPECT_FLOAT_EQ(z.cx1, -976);
  // x1 = -976 (no margin), x2 = -736, w = 240: doubled to -1096 .. -616,
  // then pushed back inside the plan area.
  EXPECT_FLOAT_EQ(z.x1, -976);
  EXPECT_FLOAT_EQ(z.x2, -976 + 480);

  // Near the right edge: shifted left so that x2 = 1616.
  z = zoomWindow(1500, 15, 1600, 63, -976, -489, aspect);
  EXPECT_FLOAT_EQ(z.x2, 1616);
  EXPECT_LT(z.x1, 1500);

  // A tall window becomes a square to the right.
  z = zoomWindow(0, 15, 48, 303, -976, -489, aspect);
  EXPECT_FLOAT_EQ(z.cx2, 288);
  EXPECT_GE(z.x2 - z.x1, 288);

  // Every window stays within the plan area and keeps the picture's proportions.
  for (float x : {-900.f, -300.f, 0.f, 700.f, 1500.f})
    for (float y : {-450.f, 0.f, 900.f, 1300.f}) {
      const ZoomWindow w = zoomWindow(x, y, x + 96, y + 48, -976, -489, aspect);
      EXPECT_GE(w.x1, PlanLeft);
      EXPECT_LE(w.x2, PlanRight);
      EXPECT_GE(w.y1, PlanTop);
      EXPECT_LE(w.y2, PlanBottom);
      EXPECT_NEAR((w.x2 - w.x1) / (w.y2 - w.y1), aspect, 0.01);
    }
}

}  // namespace
}  // namespace hx
