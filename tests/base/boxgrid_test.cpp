// The box grid answers a point or a box with every entry whose box holds or
// meets it (perhaps with others, which the caller tests), in table order; an
// entry whose box is not finite sits in no cell and never answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/boxgrid.h"

using hx::BoxGrid;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using Entries = std::vector<std::pair<int32_t, BoxGrid::Box>>;

bool finite(const BoxGrid::Box& b) {
  return std::isfinite(b.xmin) && std::isfinite(b.xmax) && std::isfinite(b.zmin) && std::isfinite(b.zmax);
}
bool holds(const BoxGrid::Box& b, double x, double z) { return b.xmin <= x && x <= b.xmax && b.zmin <= z && z <= b.zmax; }
bool meets(const BoxGrid::Box& b, const BoxGrid::Box& q) {
  return b.xmin <= q.xmax && q.xmin <= b.xmax && b.zmin <= q.zmax && q.zmin <= b.zmax;
}

// What the grid answered, checked against the entries: in table order, no
// entry with a box that is not finite, and every finite box that holds the
// point (meets the box) among them. Returns those that hold (meet) it.
std::vector<int32_t> checked(const Entries& entries, const std::vector<int32_t>& answer, auto&& hit) {
  std::vector<int32_t> kept;
  for (size_t k = 0; k < answer.size(); ++k) {
    if (k > 0) {
      EXPECT_LT(answer[k - 1], answer[k]) << "table order, each once";
    }
    for (const auto& [i, b] : entries)
      if (i == answer[k]) {
        EXPECT_TRUE(finite(b)) << "entry " << i << " has no finite box";
        if (hit(b)) kept.push_back(i);
      }
  }
  std::vector<int32_t> expected;
  for (const auto& [i, b] : entries)
    if (finite(b) && hit(b)) expected.push_back(i);
  EXPECT_EQ(kept, expected);
  return kept;
}

}  // namespace

TEST(BoxGrid, AnswersEveryFiniteBoxAndNoOther) {
  const Entries three{{1, {0, 10, 0, 10}}, {2, {20, 30, 0, 10}}, {3, {5, 25, 5, 8}}};
  const struct Case {
    const char* name;
    Entries entries;
    std::vector<std::pair<double, double>> points;
    std::vector<BoxGrid::Box> boxes;
  } cases[] = {
      {"three boxes", three,
       {{5, 5}, {10, 10}, {25, 2}, {15, 6}, {0, 0}, {30, 10}, {-1, 0}, {31, 5}, {15, 11}, {NaN, 3}, {3, Inf}},
       {{0, 1, 0, 1}, {9, 21, 9, 9}, {11, 19, 0, 4}, {-5, 40, -5, 40}, {31, 40, 0, 10}, {NaN, 5, 0, 5}}},
      {"one box", {{7, {-3, -3, 4, 4}}}, {{-3, 4}, {-3, 5}, {0, 0}}, {{-4, -2, 3, 5}, {0, 1, 0, 1}}},
      {"a NaN box after finite ones",
       {{1, {0, 10, 0, 10}}, {2, {NaN, 5, 0, 5}}, {3, {20, 30, 0, 10}}, {4, {1, 2, NaN, NaN}}, {5, {5, 25, 5, 8}}},
       {{1, 1}, {3, 3}, {25, 7}, {1.5, 0}},
       {{0, 30, 0, 10}, {2, 3, 2, 3}}},
      {"an infinite box after finite ones",
       {{1, {0, 10, 0, 10}}, {2, {-Inf, Inf, 0, 5}}, {3, {20, 30, 0, 10}}, {4, {0, 1, 0, Inf}}},
       {{1, 1}, {3, 3}, {25, 7}, {0.5, 20}},
       {{0, 30, 0, 10}, {-100, 100, -100, 100}}},
      {"boxes 1e9 and more apart: one cell",
       {{1, {0, 10, 0, 10}}, {2, {1e9, 1e9 + 10, 0, 10}}, {3, {-1e308, -1e308, 5, 5}}, {4, {NaN, 1, 0, 1}}},
       {{5, 5}, {1e9 + 5, 10}, {20, 5}, {2e9, 0}, {0, 11}},
       {{0, 1, 0, 1}, {-Inf, Inf, -Inf, Inf}, {11, 12, 0, 10}, {2e9, 3e9, 0, 1}}},
      {"no finite box", {{1, {NaN, NaN, NaN, NaN}}, {2, {-Inf, 0, 0, 0}}}, {{0, 0}}, {{-1, 1, -1, 1}}},
      {"no entries", {}, {{0, 0}}, {{-1, 1, -1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxGrid grid;
    grid.build(c.entries);
    for (const auto& point : c.points) {
      const double x = point.first, z = point.second;  // a lambda captures no structured binding in clang 14
      SCOPED_TRACE(testing::Message() << "at " << x << ", " << z);
      const auto cell = grid.at(x, z);
      checked(c.entries, {cell.begin(), cell.end()}, [&](const BoxGrid::Box& b) { return holds(b, x, z); });
    }
    std::vector<int32_t> out;
    for (const BoxGrid::Box& q : c.boxes) {
      SCOPED_TRACE(testing::Message() << "within " << q.xmin << ".." << q.xmax << " x " << q.zmin << ".." << q.zmax);
      grid.within(q, out);
      checked(c.entries, out, [&](const BoxGrid::Box& b) { return meets(b, q); });
    }
    // The corners of every finite box are answered, wherever they fall.
    for (const auto& [i, b] : c.entries) {
      if (!finite(b)) continue;
      for (const double x : {b.xmin, b.xmax})
        for (const double z : {b.zmin, b.zmax}) {
          const auto cell = grid.at(x, z);
          checked(c.entries, {cell.begin(), cell.end()}, [&](const BoxGrid::Box& e) { return holds(e, x, z); });
        }
    }
  }
}

// A grid built again answers for its new entries only: fewer, or none.
TEST(BoxGrid, RebuiltGridForgetsItsOldEntries) {
  BoxGrid grid;
  Entries many;
  for (int32_t i = 1; i <= 40; ++i) many.push_back({i, {double(i), double(i + 3), 0, 2}});
  grid.build(many, 1);
  std::vector<int32_t> out;
  grid.within({0, 100, 0, 100}, out);
  EXPECT_EQ(out.size(), 40u);

  const Entries fewer{{2, {50, 60, 50, 60}}};
  grid.build(fewer);
  EXPECT_TRUE(grid.at(5, 1).empty());
  grid.within({0, 100, 0, 100}, out);
  EXPECT_EQ(out, std::vector<int32_t>{2});

  grid.build({});
  EXPECT_TRUE(grid.at(55, 55).empty());
  grid.within({0, 100, 0, 100}, out);
  EXPECT_TRUE(out.empty());
}
