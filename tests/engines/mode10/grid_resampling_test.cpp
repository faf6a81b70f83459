#include "engines/mode10/setup/grid_resampling.h"

#include <gtest/gtest.h>

#include <random>

#include "engines/mode10/mode10_fixture.h"

namespace pzn::mode10 {
namespace {

using namespace testing;

TEST(Mode10LocateLevel, SegmentsAndRoundedFractions) {
  const uint8_t levels[] = {0, 100, 255};
  struct Case {
    uint8_t level;
    int segment, fraction;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{50, 0, 64}, Case{99, 0, 127}, Case{100, 1, 0},
                        // (77 x 128 + 77) / 155 = 64.08; 255 stays in the last segment.
                        Case{177, 1, 64}, Case{255, 1, 128}}) {
    const AxisPosition p = LocateLevel(levels, 3, c.level);
    EXPECT_EQ(p.segment, c.segment) << int{c.level};
    EXPECT_EQ(p.fraction, c.fraction) << int{c.level};
  }
}

TEST(Mode10Resample, OwnLevelsReproduceTheGrid) {
  OldGrid grid = OldGrid::Filled(EvenLevels(), 0);
  std::mt19937 random(7);
  for (uint8_t& b : grid.data) b = static_cast<uint8_t>(random());
  Bytes out(grid.data.size());
  ResampleNodes(grid.data.data(), grid.levels.data(), 32, EvenLevels().data(), out.data());
  EXPECT_EQ(out, grid.data);
}

TEST(Mode10Resample, LinearAlongOneAxis) {
  // Byte 0 rises with the first axis only: every path through a cube puts
  // weight f1 on its upper face, so each node is (255 f1 + 64) / 128.
  OldGrid grid = OldGrid::Filled({0, 255}, 0);
  for (int b = 0; b < 2; ++b) {
    for (int c = 0; c < 2; ++c) grid.Node(1, b, c)[0] = 255;
  }
  const std::vector<uint8_t> levels = EvenLevels();
  Bytes out(32768 * 4);
  ResampleNodes(grid.data.data(), grid.levels.data(), 2, levels.data(), out.data());
  for (int i : {0, 4, 16, 31}) {
    const int f1 = (levels[i] * 128 + 127) / 255;
    for (int j : {0, 9, 30}) {
      for (int k : {1, 17}) {
        const size_t node = 4 * ((static_cast<size_t>(i) * 32 + j) * 32 + k);
        EXPECT_EQ(out[node], (255 * f1 + 64) / 128) << i << " " << j << " " << k;
        EXPECT_EQ(out[node + 1], 0);
      }
    }
  }
}

TEST(Mode10Resample, TetrahedraFollowTheOrderOfTheFractions) {
  OldGrid grid = OldGrid::Filled({0, 255}, 0);
  // Corner values of byte 2, not linear in the far corner.
  const uint8_t corner[2][2][2] = {{{0, 4}, {20, 24}}, {{100, 104}, {120, 200}}};
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      for (int c = 0; c < 2; ++c) grid.Node(a, b, c)[2] = corner[a][b][c];
    }
  }
  Bytes out(32768 * 4);
  ResampleNodes(grid.data.data(), grid.levels.data(), 2, EvenLevels().data(), out.data());
  auto at = [&](int i, int j, int k) { return out[4 * ((i * 32 + j) * 32 + k) + 2]; };
  // Nodes 16, 8 and 4 lie at levels 131, 65 and 32: fractions 66, 33 and 16.
  // f1 > f2 > f3: (33 x 100 + 17 x 120 + 16 x 200 + 64) / 128 = 67.
  EXPECT_EQ(at(16, 8, 4), 67);
  // f2 > f3 > f1: (33 x 20 + 17 x 24 + 16 x 200 + 64) / 128 = 33.
  EXPECT_EQ(at(4, 16, 8), 33);
  // f3 > f1 > f2: (33 x 4 + 17 x 104 + 16 x 200 + 64) / 128 = 40.
  EXPECT_EQ(at(8, 4, 16), 40);
  // Equal fractions reach the far corner along the diagonal: (62 x 0 + 66 x 200 + 64) / 128.
  EXPECT_EQ(at(16, 16, 16), 103);
  EXPECT_EQ(at(31, 31, 31), 200);
}

}  // namespace
}  // namespace pzn::mode10
