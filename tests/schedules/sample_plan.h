// The small plan whose ".S3" and ".S4" were worked out by hand (golden
// files schedules/sample.S3 and sample.S4), 1820 mm module, two floors.
//
// Floor 1: a 和室 A1 of 4 × 3 half-modules with walls on three sides and, on
// the fourth, half a wall and a two-panel sash of one module (1800 mm, 網戸);
// two unnumbered closets beside it, walled, sharing one wall; a porch of one
// module by half a module with an entrance door (registered fitting 85) on
// its far edge, and a column that adds no wall.
// Floor 2: a void and a stair room, each one module square; on the stair
// room's edges an internal door (registered fitting 12) and a single sliding
// door without heights.
#pragma once

#include "schedules_fixture.h"

namespace hx::test {

class SamplePlan : public SchedulePlan {
 protected:
  void build() {
    elem(0, 0, 1920, 0, 1);
    elem(0, 0, 0, 1440, 1);
    elem(1920, 0, 1920, 1440, 1);
    elem(0, 1440, 960, 1440, 1);
    elem(960, 1440, 1920, 1440, 2, 2002, 1800, 1800);
    elem(1920, 0, 2400, 0, 1);
    elem(1920, 960, 2400, 960, 1);
    elem(1920, 1440, 2400, 1440, 1);
    elem(2400, 0, 2400, 1440, 1);
    elem(1920, 0, 1920, 0, 3);
    elem(0, 1920, 480, 1920, 4, 85, 2000, 2000);
    rect(1920, 0, 2400, 960, 1);
    rect(0, 0, 1920, 1440, 2, 11);
    rect(1920, 960, 2400, 1440, 1);
    rect(0, 1440, 960, 1920, 6);

    elem(960, 960, 1440, 960, 4, 12, -2000, -1800, 2);
    elem(1920, 0, 1920, 480, 5, 0, 0, 0, 2);
    rect(0, 0, 960, 960, 15, 0, 2);
    rect(960, 0, 1920, 960, 12, 0, 2);

    catalogue({{12, sjis(u"和室襖")}, {85, sjis(u"玄関ドアＡ")}});
  }
};

}  // namespace hx::test
