#include "interpolation/tetrahedron.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pzn {
namespace {

using Axes = std::array<int, 3>;
using Weights = std::array<int32_t, 4>;

struct WalkCase {
  std::string name;
  std::array<int32_t, 3> fraction;
  Axes axes;
  Weights weights;
};

// Cell width 100: the walk steps along the axis of the largest fraction
// first; every weight is the drop from one fraction to the next.
TEST(TetrahedronWalk, StepsAlongFallingFractions) {
  const std::vector<WalkCase> cases = {
      {"x > y > z", {70, 40, 10}, {0, 1, 2}, {30, 30, 30, 10}},
      {"x > z > y", {70, 10, 40}, {0, 2, 1}, {30, 30, 30, 10}},
      {"y > x > z", {40, 70, 10}, {1, 0, 2}, {30, 30, 30, 10}},
      {"y > z > x", {10, 70, 40}, {1, 2, 0}, {30, 30, 30, 10}},
      {"z > x > y", {40, 10, 70}, {2, 0, 1}, {30, 30, 30, 10}},
      {"z > y > x", {10, 40, 70}, {2, 1, 0}, {30, 30, 30, 10}},
      {"uneven drops", {90, 5, 50}, {0, 2, 1}, {10, 40, 45, 5}},
      // Among equal fractions the earlier axis steps first.
      {"x = y > z", {60, 60, 20}, {0, 1, 2}, {40, 0, 40, 20}},
      {"y = z > x", {20, 60, 60}, {1, 2, 0}, {40, 0, 40, 20}},
      {"x = z > y", {60, 20, 60}, {0, 2, 1}, {40, 0, 40, 20}},
      {"z > x = y", {20, 20, 60}, {2, 0, 1}, {40, 40, 0, 20}},
      {"all equal", {30, 30, 30}, {0, 1, 2}, {70, 0, 0, 30}},
      {"lowest corner", {0, 0, 0}, {0, 1, 2}, {100, 0, 0, 0}},
      {"highest corner", {100, 100, 100}, {0, 1, 2}, {0, 0, 0, 100}},
  };
  for (const WalkCase& c : cases) {
    const TetrahedronWalk<int32_t> walk = WalkThroughCell<int32_t>(100, c.fraction.data());
    EXPECT_EQ((Axes{walk.axis[0], walk.axis[1], walk.axis[2]}), c.axes) << c.name;
    EXPECT_EQ((Weights{walk.weight[0], walk.weight[1], walk.weight[2], walk.weight[3]}), c.weights)
        << c.name;
  }
}

// A grid whose values rise linearly along each axis is reproduced exactly
// at every point of the cell: value(i, j, k) = 5i + 3j + 2k per unit of
// cell width.
TEST(TetrahedronWalk, ReproducesALinearGrid) {
  constexpr int64_t kWidth = 8;
  const auto corner = [](const int step[3]) { return 5 * step[0] + 3 * step[1] + 2 * step[2]; };
  for (int64_t x = 0; x <= kWidth; ++x) {
    for (int64_t y = 0; y <= kWidth; ++y) {
      for (int64_t z = 0; z <= kWidth; ++z) {
        const int64_t fraction[3] = {x, y, z};
        const TetrahedronWalk<int64_t> walk = WalkThroughCell(kWidth, fraction);
        int step[3] = {0, 0, 0};
        int64_t sum = walk.weight[0] * corner(step);
        for (int n = 0; n < 3; ++n) {
          ++step[walk.axis[n]];
          sum += walk.weight[n + 1] * corner(step);
        }
        EXPECT_EQ(sum, 5 * x + 3 * y + 2 * z) << x << ", " << y << ", " << z;
      }
    }
  }
}

// Unsigned weights: the same walk, and weights that still add to the width.
TEST(TetrahedronWalk, UnsignedFractions) {
  const uint32_t fraction[3] = {3, 250, 17};
  const TetrahedronWalk<uint32_t> walk = WalkThroughCell(255u, fraction);
  EXPECT_EQ(walk.axis[0], 1);
  EXPECT_EQ(walk.axis[1], 2);
  EXPECT_EQ(walk.axis[2], 0);
  EXPECT_EQ(walk.weight[0], 5u);
  EXPECT_EQ(walk.weight[1], 233u);
  EXPECT_EQ(walk.weight[2], 14u);
  EXPECT_EQ(walk.weight[3], 3u);
}

}  // namespace
}  // namespace pzn
