// The pieces of a wall drawn whole past its openings, by what they must be
// for any wall and any openings: never over an opening, making the wall with
// the openings' spans, ending only at the wall's ends and the openings', and
// so leaving a wall side of the wall's length less its openings'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cgbuild/parts/parts.h"

namespace hx {
namespace {

using cg::PlanSegment;

std::string describe(const PlanSegment& s) {
  std::ostringstream o;
  o << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
  return o.str();
}

struct Span {
  int64_t lo, hi;
};

// What is wrong with `pieces` as the pieces of `wall` beside `openings`;
// empty when nothing is. Measures run along the wall from its first end,
// scaled by its length (whole numbers for whole-number points).
std::string faultOf(const PlanSegment& wall, const std::vector<PlanSegment>& openings,
                    const std::vector<PlanSegment>& pieces) {
  const int64_t dx = wall.x2 - wall.x1, dy = wall.y2 - wall.y1, length = dx * dx + dy * dy;
  auto onLine = [&](int x, int y) { return dx * (y - wall.y1) == dy * (x - wall.x1); };
  auto along = [&](int x, int y) { return dx * (x - wall.x1) + dy * (y - wall.y1); };
  // An opening covers the part of the wall between its ends when both lie on
  // the wall's line.
  std::vector<Span> spans;
  for (const PlanSegment& o : openings) {
    if (!onLine(o.x1, o.y1) || !onLine(o.x2, o.y2)) continue;
    const int64_t a = along(o.x1, o.y1), b = along(o.x2, o.y2);
    const Span s{std::max<int64_t>(0, std::min(a, b)), std::min(length, std::max(a, b))};
    if (s.lo < s.hi) spans.push_back(s);
  }
  if (spans.empty()) return pieces.size() == 1 && pieces[0] == wall ? "" : "the wall is not left whole";

  std::vector<Span> ps;
  for (const PlanSegment& p : pieces) {
    if (!onLine(p.x1, p.y1) || !onLine(p.x2, p.y2)) return "piece " + describe(p) + " off the wall's line";
    const Span s{along(p.x1, p.y1), along(p.x2, p.y2)};
    if (!(0 <= s.lo && s.lo < s.hi && s.hi <= length))
      return "piece " + describe(p) + " outside the wall, empty, or against its way";
    if (!ps.empty() && ps.back().hi >= s.lo) return "piece " + describe(p) + " not after the one before, apart";
    ps.push_back(s);
    for (const Span& o : spans)
      if (std::max(o.lo, s.lo) < std::min(o.hi, s.hi)) return "piece " + describe(p) + " over an opening";
    const bool startsAtAnEnd = s.lo == 0 || std::any_of(spans.begin(), spans.end(), [&](const Span& o) {
                                 return o.hi == s.lo;
                               });
    const bool endsAtAnEnd =
        s.hi == length || std::any_of(spans.begin(), spans.end(), [&](const Span& o) { return o.lo == s.hi; });
    if (!startsAtAnEnd || !endsAtAnEnd) return "piece " + describe(p) + " ends where no opening ends";
  }
  // The openings' spans together, and what the pieces leave of the wall.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  int64_t covered = 0, reach = 0;
  for (const Span& o : spans) {
    covered += std::max<int64_t>(0, o.hi - std::max(o.lo, reach));
    reach = std::max(reach, o.hi);
  }
  int64_t side = 0;
  for (const Span& s : ps) side += s.hi - s.lo;
  if (side + covered != length) return "the pieces and the openings do not make the wall";
  return "";
}

// Hand-picked cases, each of a way the pieces have gone wrong, on walls
// drawn west to east and east to west.
TEST(WallPieces, OpeningsInAnyOrderNestedOrLeavingTheLine) {
  const struct {
    const char* name;
    PlanSegment wall;
    std::vector<PlanSegment> openings;
  } cases[] = {
      {"a door entered before a sash west of it", {0, 0, 1920, 0}, {{1200, 0, 1680, 0}, {240, 0, 720, 0}}},
      {"the same, the wall drawn east to west", {1920, 0, 0, 0}, {{240, 0, 720, 0}, {1200, 0, 1680, 0}}},
      {"a door inside a sash", {0, 0, 1920, 0}, {{240, 0, 1440, 0}, {480, 0, 960, 0}}},
      {"the same, the wall drawn east to west", {1920, 0, 0, 0}, {{1440, 0, 240, 0}, {960, 0, 480, 0}}},
      {"an opening leaving the line at its second end", {0, 0, 1920, 0}, {{480, 0, 1440, 240}}},
      {"an opening leaving the line at its first end", {0, 0, 1920, 0}, {{480, 240, 1440, 0}}},
      {"an opening across a slanted wall", {0, 0, 960, 960}, {{240, 240, 720, 700}, {720, 720, 480, 480}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(faultOf(c.wall, c.openings, cg::piecesBesideOpenings(c.wall, c.openings)), "");
  }
}

// Walls of every direction, drawn either way, with up to six openings each:
// along the wall either way round, past its ends, nested, side by side, at
// an end only, beside the line, or with one end off it.
TEST(WallPieces, GeneratedWallsAndOpeningsKeepEveryRule) {
  const int dirs[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {2, 1}, {-3, 2}, {1, -4}};
  std::mt19937 rng(20261214);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int wrong = 0;
  for (int n = 0; n < 3000; ++n) {
    const int* d = dirs[n % std::size(dirs)];
    const int unit = pick(1, 3) * 30, steps = pick(1, 24);
    const int x0 = pick(-40, 40) * 10, y0 = pick(-40, 40) * 10;
    const PlanSegment wall{x0, y0, x0 + d[0] * unit * steps, y0 + d[1] * unit * steps};
    // A point `t` steps along the wall's line, moved one unit off it.
    auto at = [&](int t, int off) {
      return std::pair<int, int>{x0 + d[0] * unit * t - d[1] * off, y0 + d[1] * unit * t + d[0] * off};
    };
    std::vector<PlanSegment> openings;
    for (int k = pick(0, 6); k > 0; --k) {
      const int t1 = pick(-3, steps + 3), t2 = pick(-3, steps + 3);
      const int how = pick(0, 9);  // 0-6 on the line; then off at the first end, the second, both
      const auto [ax, ay] = at(t1, how == 7 || how == 9 ? 1 : 0);
      const auto [bx, by] = at(t2, how == 8 || how == 9 ? 1 : 0);
      openings.push_back({ax, ay, bx, by});
    }
    const std::vector<PlanSegment> pieces = cg::piecesBesideOpenings(wall, openings);
    const std::string fault = faultOf(wall, openings, pieces);
    if (fault.empty()) continue;
    if (++wrong > 5) continue;
    std::string all;
    for (const PlanSegment& o : openings) all += " " + describe(o);
    ADD_FAILURE() << "wall " << describe(wall) << ", openings" << all << ": " << fault;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace hx
