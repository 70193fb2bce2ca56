// The one mapping between user points and whole pixels: every pixel's corner
// reads back as that pixel, and a point a hair before the corner as the
// pixel before, however the user scale divides and whichever way it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/picturebox.h"

namespace hx {
namespace {

TEST(PictureBoxPixels, EachCornerIsItsPixelAndAHairBeforeItThePixelBefore) {
  const struct Scale {
    const char* name;
    int w, h;
    double x1, y1, x2, y2;
  } scales[] = {
      {"pixels", 64, 48, 0, 0, 64, 48},
      {"a canvas in plan units, y up", 911, 577, -16.25, 331.7, 487.9, -9.3},
      {"thirds that no binary fraction holds", 300, 210, 0, 0, 100, 70},
      {"twips, both axes reversed", 640, 480, 9600, 7200, 0, 0},
      {"x reversed only", 733, 95, 12.1, -3.3, -1.7, 0.1},
      {"sevenths off the origin", 701, 701, 1e4 / 7, -2e4 / 7, 3e4 / 7, 1e4 / 7},
  };
  for (const Scale& s : scales) {
    SCOPED_TRACE(s.name);
    RecordingPictureBox pb(s.w, s.h);
    pb.setScale(s.x1, s.y1, s.x2, s.y2);
    // A hair before a corner is a hair towards the pixel before it, which
    // on a reversed axis is the larger value.
    const double backX = s.x2 > s.x1 ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    const double backY = s.y2 > s.y1 ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    int wrong = 0;
    // Along the diagonal and along both edges: each axis is mapped alone.
    for (int k = 0; k <= std::max(s.w, s.h); ++k) {
      const QPoint p{std::min(k, s.w), std::min(k, s.h)};
      const QPointF c = pb.cornerOf(p);
      const QPoint at = pb.pixelOf(c.x(), c.y());
      const QPoint before = pb.pixelOf(std::nextafter(c.x(), backX), std::nextafter(c.y(), backY));
      if (at != p || before != p - QPoint(1, 1)) {
        if (++wrong <= 5)
          ADD_FAILURE() << "pixel " << p.x() << ", " << p.y() << ": corner reads " << at.x() << ", " << at.y()
                        << ", a hair before it " << before.x() << ", " << before.y();
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace hx
